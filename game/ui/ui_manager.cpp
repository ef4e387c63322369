/*
 * Runs the screen of a level by answering game events. OnCreate finds the components it works with
 * and puts gauges and panels into their starting state; the handlers subscribed in OnEnable then
 * show the end panels, move the gauges and open or close the two station panels. Both station
 * panels share one slide: opening ends by slowing or stopping game time, and closing first kills
 * that slide, then sets time back to 1. The upgrade panel also stands for a price already paid,
 * which goes back to the balance when the panel is left without a choice or cannot open.
 */
#include "game/ui/ui_manager.h"

#include <cmath>
#include <initializer_list>
#include <string>

#include "engine/audio/audio.h"
#include "engine/effects/particle_effect.h"
#include "engine/input/input.h"
#include "engine/motion/animation_controller.h"
#include "engine/motion/tween.h"
#include "engine/save/tracking.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "game/core/event_manager.h"
#include "game/core/game_events.h"
#include "game/core/game_manager.h"
#include "game/core/level_manager.h"
#include "game/core/levels.h"
#include "game/core/sound_names.h"
#include "game/landmark/durability.h"
#include "game/ui/button_manager.h"
#include "game/ui/unlock_controller.h"
#include "game/upgrades/claw_upgrade_manager.h"
#include "game/upgrades/coin_manager.h"
#include "game/upgrades/upgrade_station.h"
#include "game/waves/spawn_manager.h"

namespace game {

namespace {
// The gauge reads "<durability>/<full durability>" and fills in proportion.
std::string GaugeText(float durability) {
  // The fraction is cut off, not rounded: 41.9 reads 41, and anything below 1 reads 0 while the
  // bar may still show a sliver.
  return std::to_string(static_cast<int>(std::trunc(durability))) + "/" +
         std::to_string(static_cast<int>(kFullDurability));
}

void SetAnchoredY(engine::SceneObject* panel, float y) {
  if (!panel) return;
  // This also sets x to 0. SlidePanel later keeps the x it finds and moves only y.
  if (auto* rect = panel->Get<engine::UIRect>()) rect->anchoredPosition = engine::Vec2(0, y);
}
}  // namespace

// The strings are the keys content uses, so they must stay as they are even if a member is
// renamed. unlockController, buttonManager, upgradeStation and ButonAnims are not listed because
// OnCreate fills them by lookup.
void UIManager::Describe(engine::Fields& f) {
  f("winPanelGameObject", winPanelGameObject);
  f("losePanelGameObject", losePanelGameObject);
  f("startPanelGameObject", startPanelGameObject);
  f("upgradePanelGameObject", upgradePanelGameObject);
  f("clawChangePanelGameObject", clawChangePanelGameObject);
  // Three keys keep their old spelling in content (content/README.md); the members do not.
  f("confetiParticle", confettiParticle);
  f("levelText", levelText);
  f("LevelProgresImage", LevelProgressImage);
  f("DurabiltyImage", DurabilityImage);
  f("DurabilityText", DurabilityText);
  f("Building", Building);
  f("LandmarkSprites", LandmarkSprites);
  f("gradient", gradient);
  f("losePanelDelay", losePanelDelay);
}

void UIManager::Validate(engine::FieldProblems& problems) const {
  // One picture for each place in the three-level cycle of landmarks.
  if (LandmarkSprites.size() < 3)
    problems.push_back({"LandmarkSprites", "needs at least 3 landmark pictures"});
  gradient.Validate("gradient", problems);
}

namespace {
// The child path below `t`, or null where a step is missing.
const engine::Transform* Path(const engine::Transform* t, std::initializer_list<size_t> path) {
  // A null start and an index past the last child both give null, so callers need no check of
  // their own at each step. For example {3, 1, 0} goes to child 3, then its child 1, then that
  // one's child 0.
  for (size_t i : path) {
    if (!t || i >= t->ChildCount()) return nullptr;
    t = &t->Child(i);
  }
  return t;
}
}  // namespace

void UIManager::ValidateReferences(engine::FieldProblems& problems) const {
  if (!startPanelGameObject)
    problems.push_back({"startPanelGameObject", "without a start panel play never begins"});
  if (!winPanelGameObject)
    problems.push_back({"winPanelGameObject", "a won level needs its win panel"});
  if (!losePanelGameObject)
    problems.push_back({"losePanelGameObject", "a lost level needs its lose panel"});
  if (const engine::SceneObject* panel = upgradePanelGameObject.Get()) {
    const engine::Transform* t = &panel->transform();
    // The cards are children 1 to 3 of the panel; child 0 is not one of them.
    for (size_t card = 1; card <= 3; ++card)
      for (auto path : {std::initializer_list<size_t>{card, 0, 0},
                        {card, 1, 0},
                        {card, 2, 0},
                        {card, 3, 0},
                        {card, 3, 1}})
        if (!Path(t, path)) {
          problems.push_back({"upgradePanelGameObject",
                              "card " + std::to_string(card) +
                                  " needs its background, two pip rows with a first pip, its "
                                  "outline and its picture"});
          // Only the first gap is reported. The return also skips the checks further down, the
          // claw panel's included.
          return;
        }
    // With a first button of 4 and a count of 6 this covers children 4 to 9.
    for (size_t i = kFirstUpgradeButton; i < kFirstUpgradeButton + kUpgradeButtonCount; ++i)
      if (!Path(t, {i, 1}) || !Path(t, {i, 1})->object().Get<engine::AnimationController>()) {
        problems.push_back({"upgradePanelGameObject", "child " + std::to_string(i) +
                                                          " needs an attention animation on "
                                                          "its child 1"});
        return;
      }
    // Positions run from 0 to 13: child 0, cards at 1 to 3, buttons at 4 to 9, and four more for
    // the overlays and closing buttons.
    if (t->ChildCount() < 14)
      problems.push_back({"upgradePanelGameObject",
                          "needs 14 children (cards, six buttons, two "
                          "overlays, two closing buttons)"});
  }
  if (const engine::SceneObject* panel = clawChangePanelGameObject.Get())
    for (size_t i = 1; i <= 3; ++i)
      if (!Path(&panel->transform(), {i, 0})) {
        problems.push_back({"clawChangePanelGameObject",
                            "choice " + std::to_string(i) + " needs its outline as child 0"});
        return;
      }
}

void UIManager::Operations(engine::OperationList& ops) {
  // Each string is the name its method is registered under, so a method can be renamed in code as
  // long as its string stays.
  ops.Add("OpenUpgradePanel", &UIManager::OpenUpgradePanel);
  ops.Add("CloseUpgradePanel", &UIManager::CloseUpgradePanel);
  ops.Add("CloseButtonUpgrade", &UIManager::CloseButtonUpgrade);
  ops.Add("OpenClawChangePanel", &UIManager::OpenClawChangePanel);
  ops.Add("CloseClawChangePanel", &UIManager::CloseClawChangePanel);
}

size_t UIManager::LandmarkSpriteIndex(int buildIndex) {
  // In C++ the remainder of a negative number is negative, so 3 is added and the remainder taken
  // again to land in 0 to 2. Build index 4 gives 1 and picture 0, index 3 gives 0 and picture 2,
  // and index -1 gives 2 and picture 1.
  switch (((buildIndex % 3) + 3) % 3) {
    case 1:
      return 0;
    case 2:
      return 1;
    default:
      return 2;
  }
}

void UIManager::OnCreate() {
  // Emptied first, so that a second run could not list the same buttons twice.
  ButonAnims.clear();
  if (engine::SceneObject* panel = upgradePanelGameObject.Get()) {
    engine::Transform& t = panel->transform();
    for (size_t i = kFirstUpgradeButton;
         i < kFirstUpgradeButton + kUpgradeButtonCount && i < t.ChildCount(); ++i) {
      engine::Transform& button = t.Child(i);
      // A button with no second child is left out, while one whose child 1 lacks the animation
      // adds an empty reference. That is why the loops over ButonAnims test each entry.
      if (button.ChildCount() > 1)
        ButonAnims.push_back(button.Child(1).object().Get<engine::AnimationController>());
    }
  }
  // This may find nothing. The methods that need the station search again when the reference is
  // empty.
  upgradeStation = engine::Scene::FindFirst<UpgradeStation>();
  buttonManager = object().Get<ButtonManager>();
  unlockController = object().Get<UnlockController>();
  StartedGame = false;

  // Both panels must be parked before their first opening, because a slide starts from wherever
  // the panel currently is.
  SetAnchoredY(upgradePanelGameObject.Get(), kUpgradePanelParkedY);
  SetAnchoredY(clawChangePanelGameObject.Get(), kClawPanelParkedY);

  // IncreaseLevelProgress adds to the present fill, so the bar has to start from 0 here.
  if (LevelProgressImage) LevelProgressImage->SetFillAmount(0);
  if (DurabilityImage) {
    DurabilityImage->SetFillAmount(1);
    DurabilityImage->SetColor(gradient.Evaluate(1));
  }
  if (DurabilityText) DurabilityText->SetText(GaugeText(kFullDurability));

  size_t sprite = LandmarkSpriteIndex(engine::Scenes::ActiveIndex());
  if (Building && sprite < LandmarkSprites.size()) Building->SetPicture(LandmarkSprites[sprite]);
}

void UIManager::OnEnable() {
  GameEvents& events = GameEvents::Current();
  // This list and the one in OnDisable must match entry for entry. A handler added here but not
  // removed there would still be called after the component is disabled.
  events.OnChangeWinPanelCondition.Subscribe(this, &UIManager::SetWinPanel);
  events.OnChangeLosePanelCondition.Subscribe(this, &UIManager::SetLosePanel);
  events.OnChangeStartPanelCondition.Subscribe(this, &UIManager::SetStartPanel);
  events.OnLevelProgres.Subscribe(this, &UIManager::IncreaseLevelProgress);
  events.OnLandmarkDamaged.Subscribe(this, &UIManager::GetDamageDurability);
  events.OnOpenUpgradePanel.Subscribe(this, &UIManager::OpenUpgradePanel);
  events.OnOpenClawChangePanel.Subscribe(this, &UIManager::OpenClawChangePanel);
  events.OnGameStateChange.Subscribe(this, &UIManager::StateChanged);
}

void UIManager::OnDisable() {
  GameEvents& events = GameEvents::Current();
  events.OnChangeWinPanelCondition.Unsubscribe(this, &UIManager::SetWinPanel);
  events.OnChangeLosePanelCondition.Unsubscribe(this, &UIManager::SetLosePanel);
  events.OnChangeStartPanelCondition.Unsubscribe(this, &UIManager::SetStartPanel);
  events.OnLevelProgres.Unsubscribe(this, &UIManager::IncreaseLevelProgress);
  events.OnLandmarkDamaged.Unsubscribe(this, &UIManager::GetDamageDurability);
  events.OnOpenUpgradePanel.Unsubscribe(this, &UIManager::OpenUpgradePanel);
  events.OnOpenClawChangePanel.Unsubscribe(this, &UIManager::OpenClawChangePanel);
  events.OnGameStateChange.Unsubscribe(this, &UIManager::StateChanged);
}

void UIManager::OnStart() {
  RefreshLevelText();
  engine::Tracking::TrackLevelStart(LevelNumber(), "", "");
}

int UIManager::LevelNumber() const {
  LevelManager* levels = LevelManager::Instance();
  // Without a level manager the number is 0, and tracking still sends its events with that value.
  return levels ? levels->level() : 0;
}

void UIManager::RefreshLevelText() {
  if (!levelText) return;
  // The practice and other named scenes are no level of the order: the saved level's number
  // would name a level that is not being played, so the bar names none.
  if (IsOutsideTheLevelOrder(engine::Scenes::ActiveIndex(), engine::Scenes::Count())) {
    levelText->SetText("");
    return;
  }
  LevelManager* levels = LevelManager::Instance();
  // Without a level manager the text is left as it was.
  if (levels) levelText->SetText("LEVEL " + std::to_string(levels->level()));
}

void UIManager::OnFrameUpdate() {
  engine::SceneObject* start = startPanelGameObject.Get();
  // The start panel's own active flag arms this check. While the panel is hidden, presses are
  // ignored here; SetStartPanel(true) arms it again.
  if (!start || !start->ActiveSelf() || !engine::Pointer::Pressed()) return;
  // Hiding the panel comes first and disarms the check above, so the next press does not start the
  // game a second time.
  start->SetActive(false);
  if (ButtonManager* buttons = buttonManager.Get()) buttons->StartGameButtonClicked();
}

void UIManager::SetStartPanel(bool condition) {
  if (startPanelGameObject) startPanelGameObject->SetActive(condition);
}

void UIManager::SetLosePanel(bool condition) {
  // The landmark crumbles first (LandmarkFeedback); the panel follows once it has fallen.
  if (condition && losePanelDelay > 0)
    StartRoutine(OpenLosePanelAfterTheFall());
  else if (losePanelGameObject)
    losePanelGameObject->SetActive(condition);
  // With false the call has only hidden the panel and ends here. With true the sound and the
  // tracking go out at once and do not wait for a delayed panel.
  if (!condition) return;
  engine::Audio::Play(sounds::kLose);
  int level = LevelNumber();
  engine::Tracking::TrackLevelFail(level, "", "");
  SpawnManager* spawner = SpawnManager::Instance();
  int wave = spawner ? spawner->currentWaveIndex : 0;
  engine::Tracking::TrackEvent("Level :" + std::to_string(level), "Wave :" + std::to_string(wave),
                               "", "Failed");
}

void UIManager::SetWinPanel(bool condition) {
  // The panel changes only after kWinPanelDelay, for hiding as well as showing. The sound, the
  // confetti and the unlock display below do not wait for it.
  StartRoutine(OpenWinPanelWithConfetti(condition));
  if (!condition) return;
  engine::Audio::Play(sounds::kWin);
  if (confettiParticle) confettiParticle->Play();
  if (unlockController) unlockController->PlaceUnlockImages();
  engine::Tracking::TrackLevelComplete(LevelNumber(), "", "");
}

engine::Routine UIManager::OpenLosePanelAfterTheFall() {
  co_await engine::Wait::Seconds(losePanelDelay);
  // Tested after the wait, since the panel may have gone in the meantime.
  if (losePanelGameObject) losePanelGameObject->SetActive(true);
}

engine::Routine UIManager::OpenWinPanelWithConfetti(bool condition) {
  co_await engine::Wait::Seconds(kWinPanelDelay);
  if (winPanelGameObject) winPanelGameObject->SetActive(condition);
}

// CurrentHealth is the health before the hit. With 30 left and a damage of 45 the result is -15,
// which is held at 0, so both the bar and the number show empty.
void UIManager::GetDamageDurability(float damage, float CurrentHealth) {
  // A fallen landmark reads 0, not a debt.
  float v = std::max(CurrentHealth - damage, 0.f);
  float fraction = v / kFullDurability;
  if (DurabilityImage) {
    DurabilityImage->SetFillAmount(fraction);
    DurabilityImage->SetColor(gradient.Evaluate(fraction));
  }
  if (DurabilityText) DurabilityText->SetText(GaugeText(v));
}

void UIManager::IncreaseLevelProgress() {
  SpawnManager* spawner = SpawnManager::Instance();
  int total = spawner ? spawner->LevelProgressAmount() : 0;
  // A level without zombies has no progress to show.
  if (total <= 0 || !LevelProgressImage) return;
  // Each call adds an equal share: with a total of 20 a call adds 0.05, and 20 calls fill the bar.
  // The float 1 matters, because an integer division would give 0 for any total above 1.
  LevelProgressImage->SetFillAmount(LevelProgressImage->FillAmount() + 1.f / total);
}

void UIManager::SetPanelCatchesPointer(engine::SceneObject* panel, bool catches) {
  if (!panel) return;
  // Only the panel's own image is switched, not those of its children. The upgrade buttons are
  // shut separately through CloseAllButtons.
  if (auto* image = panel->Get<engine::UIImage>()) image->SetCatchesPointer(catches);
}

void UIManager::StateChanged(game::GameState state) {
  if (state != game::GameState::win && state != game::GameState::fail) return;
  engine::SceneObject* upgrade = upgradePanelGameObject.Get();
  // The test for an open panel matters because CloseButtonUpgrade gives the price back without
  // asking. Run for a panel that is not up, it would add coins nobody had paid.
  if (upgrade && upgrade->ActiveSelf()) CloseButtonUpgrade();
  engine::SceneObject* change = clawChangePanelGameObject.Get();
  if (change && change->ActiveSelf()) CloseClawChangePanel();
}

void UIManager::OpenUpgradePanel() {
  if (GameManager::LevelEnded()) {
    // The pad took its price for a panel that will not open now: it goes back.
    if (!upgradeStation) upgradeStation = engine::Scene::FindFirst<UpgradeStation>();
    if (UpgradeStation* station = upgradeStation.Get(); station && station->AwaitingChoice())
      GivePriceBack();
    return;
  }
  for (auto& anim : ButonAnims)
    if (anim) anim->SetEnabled(true);
  engine::SceneObject* panel = upgradePanelGameObject.Get();
  if (!panel) return;
  panel->SetActive(true);
  if (ClawUpgradeManager* claws = ClawUpgradeManager::Instance()) claws->MaxUpgradeCheck();
  SetPanelCatchesPointer(panel, true);
  // Time slows only when the slide has ended, so the panel comes in at the speed the game had
  // before.
  SlidePanel(panel, kUpgradePanelShownY, false, kUpgradeTimeScale);
}

void UIManager::CloseUpgradePanel() {
  // Leaving the panel without a choice buys nothing: the price goes back as with BACK, rather
  // than staying in the pad as a paid "0" that no later choice may ever take.
  if (!upgradeStation) upgradeStation = engine::Scene::FindFirst<UpgradeStation>();
  // The price goes back only while the station still awaits a choice; otherwise it stays spent.
  // CloseButtonUpgrade makes no such test.
  if (UpgradeStation* station = upgradeStation.Get(); station && station->AwaitingChoice())
    GivePriceBack();
  StartRoutine(DelayUpgradeClosing());
}

engine::Routine UIManager::DelayUpgradeClosing() {
  for (auto& anim : ButonAnims)
    if (anim) anim->SetEnabled(false);
  // The slide must be stopped before time is reset. If the opening were still running, its end
  // would set the scale to 0.01 again after the next line had put it back to 1.
  StopSlide(upgradePanelGameObject.Get());
  engine::Time::SetScale(1);
  if (ClawUpgradeManager* claws = ClawUpgradeManager::Instance()) claws->CloseAllButtons();
  SetPanelCatchesPointer(upgradePanelGameObject.Get(), false);
  // The panel stays in view for this half second but no longer catches the pointer.
  co_await engine::Wait::Seconds(0.5f);
  // The -1 means that the end of this slide leaves game time alone; 0 would stop it.
  SlidePanel(upgradePanelGameObject.Get(), kUpgradePanelParkedY, true, -1);
  if (SpawnManager* spawner = SpawnManager::Instance()) spawner->isUpgraded = true;
}

// Differs from DelayUpgradeClosing in that the panel slides away at once, the button animations
// are not switched off and the spawner's isUpgraded is not touched.
void UIManager::CloseButtonUpgrade() {
  StopSlide(upgradePanelGameObject.Get());
  engine::Time::SetScale(1);
  SetPanelCatchesPointer(upgradePanelGameObject.Get(), false);
  SlidePanel(upgradePanelGameObject.Get(), kUpgradePanelParkedY, true, -1);
  // The price just paid comes back: closing this way buys nothing, so no button may take a tap
  // while the panel is still sliding away.
  if (ClawUpgradeManager* claws = ClawUpgradeManager::Instance()) claws->CloseAllButtons();
  GivePriceBack();
}

void UIManager::GivePriceBack() {
  ClawUpgradeManager* claws = ClawUpgradeManager::Instance();
  CoinManager* coins = CoinManager::Instance();
  // The sum is the catalogue's cost at this moment, not a remembered payment, so this must run
  // before anything changes that cost. If either manager is absent no coins are added.
  if (claws && coins) coins->mainCurrentCoin += static_cast<float>(claws->GetUpgradeCost());
  if (!upgradeStation) upgradeStation = engine::Scene::FindFirst<UpgradeStation>();
  if (UpgradeStation* station = upgradeStation.Get(); station && claws) {
    // The pad's count goes back to the full cost and its fill to empty, so that the next payment
    // starts from the beginning.
    station->currentUpgradeCount = static_cast<float>(claws->GetUpgradeCost());
    station->ChangeTextCounter(0);
    if (station->FillingImage) station->FillingImage->SetFillAmount(0);
    station->PriceGivenBack();
  }
  // This reaches the top bar by position, the same element that UnlockController hides in
  // CloseUnlockPanels. Moving it in the layout means changing both places.
  if (transform().ChildCount() > 0 && transform().Child(0).ChildCount() > 0)
    transform().Child(0).Child(0).object().SetActive(true);
}

void UIManager::OpenClawChangePanel() {
  // No price is involved here, so unlike OpenUpgradePanel an ended level has nothing to give back.
  if (GameManager::LevelEnded()) return;
  engine::SceneObject* panel = clawChangePanelGameObject.Get();
  if (!panel) return;
  panel->SetActive(true);
  SetPanelCatchesPointer(panel, true);
  SlidePanel(panel, kClawPanelShownY, false, kClawChangeTimeScale);
}

void UIManager::CloseClawChangePanel() {
  // The order is the same as for the upgrade panel: stop the slide, then reset time, or the end of
  // an opening slide could freeze the game again.
  StopSlide(clawChangePanelGameObject.Get());
  engine::Time::SetScale(1);
  SetPanelCatchesPointer(clawChangePanelGameObject.Get(), false);
  SlidePanel(clawChangePanelGameObject.Get(), kClawPanelParkedY, true, -1);
  if (SpawnManager* spawner = SpawnManager::Instance()) spawner->isUpgraded = true;
}

void UIManager::StopSlide(engine::SceneObject* panel) {
  // A panel closed while it is still sliding in must not get the slowed time of its opening
  // once that slide would have ended.
  if (engine::UIRect* rect = panel ? panel->Get<engine::UIRect>() : nullptr)
    engine::Tween::Kill(*rect);
}

void UIManager::SlidePanel(engine::SceneObject* panel, float y, bool deactivateAtEnd,
                           float timeScaleAtEnd) {
  if (!panel) return;
  engine::UIRect* rect = panel->Get<engine::UIRect>();
  // Without a rect there is no slide and so no end of one: an opened panel would not change game
  // time, and a closed one would stay active.
  if (!rect) return;
  // Ends a slide still under way, so that two of them never pull the same panel in different
  // directions.
  StopSlide(panel);
  // The callbacks below run after this method has returned, so they hold references they can test
  // instead of plain pointers that might dangle.
  engine::Ref<engine::UIRect> target = rect;
  engine::Ref<engine::SceneObject> slid = panel;
  engine::Tween::Vector2(
      *rect, [target] { return target ? target->anchoredPosition : engine::Vec2(0); },
      [target](engine::Vec2 p) {
        if (target) target->anchoredPosition = p;
      },
      engine::Vec2(rect->anchoredPosition.x, y), kSlideSeconds)
      .OnComplete([slid, deactivateAtEnd, timeScaleAtEnd] {
        if (deactivateAtEnd && slid) slid->SetActive(false);
        // Zero is a real scale, the one the claw panel uses, so only negative values mean no
        // change.
        if (timeScaleAtEnd >= 0) engine::Time::SetScale(timeScaleAtEnd);
      });
}

}  // namespace game
