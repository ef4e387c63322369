/*
 * Keeps the claw in use, the upgrade levels and the shared price step, moves them to and from the
 * save store, and makes the two station panels agree with them. At start the panels are found by
 * child position, the save is read into the claw assets, and pips, pictures and buttons are set
 * from the result. The active scene's index decides how many claws are offered. Panel parts that
 * are not there are skipped, so a changed layout shows up as a button or picture that no longer
 * follows the state.
 */
#include "game/upgrades/claw_upgrade_manager.h"

#include <algorithm>

#include "engine/motion/animation_controller.h"
#include "engine/save/save_store.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "game/core/game_events.h"
#include "game/core/hud.h"
#include "game/grappler/ice_claw.h"
#include "game/grappler/magnet_claw.h"
#include "game/upgrades/upgrade_station.h"

namespace game {

namespace {

// Kept as strings: a wave's end stores them all, and a key too long for a short string would
// otherwise be copied onto the heap for every store.
const std::string kSizeKeys[] = {"DefaultSizeLevel", "IceSizeLevel", "MagnetSizeLevel"};
// Both key lists follow the order of ClawList, as one index picks the key and the claw. Stored
// levels are found by these words: a renamed key would read as its default, 0.
const std::string kLengthKeys[] = {"DefaultLengthLevel", "IceLengthLevel", "MagnetLengthLevel"};
constexpr const char* kUpgradeIndexKey = "UpgradeIndex";
constexpr const char* kClawTypeKey = "clawType";

void SetActive(engine::Ref<engine::SceneObject>& outline, bool active) {
  if (engine::SceneObject* o = outline.Get()) o->SetActive(active);
}

int LevelOf(const UpgradeableObject* claw, bool size) {
  if (!claw) return 0;
  return size ? claw->currentSizeLevel : claw->currentLengthLevel;
}

// Null in gives null out, so calls can be nested along a path and only the final result needs a
// check.
engine::Transform* ChildAt(engine::Transform* t, size_t i) {
  return t && i < t->ChildCount() ? &t->Child(i) : nullptr;
}
engine::Transform* ChildAt(engine::SceneObject* o, size_t i) {
  return o ? ChildAt(&o->transform(), i) : nullptr;
}

// A value read from the save, brought inside 0..count − 1; the key is noted when it had to be.
int Clamped(int value, int count, const char* key, std::string& noted) {
  // An empty ladder still has 0 as its top, which keeps std::clamp's bounds in order. With 5
  // levels the top is 4, so a stored 6 becomes 4 and the key is noted with the 6.
  int top = std::max(count - 1, 0);
  if (value >= 0 && value <= top) return value;
  noted += (noted.empty() ? "" : ", ") + std::string(key) + " " + std::to_string(value);
  return std::clamp(value, 0, top);
}

// A button and the attention animation on its child 1, on or off together. The animated arrow
// there says the upgrade can be bought, so a button that cannot be pressed does not show it.
void SetButton(engine::Transform* button, bool on) {
  if (!button) return;
  if (auto* b = button->object().Get<engine::UIButton>()) b->SetInteractable(on);
  if (engine::Transform* anim = ChildAt(button, 1)) {
    if (auto* a = anim->object().Get<engine::AnimationController>()) a->SetEnabled(on);
    if (auto* arrow = anim->object().Get<engine::UIImage>()) arrow->SetEnabled(on);
  }
}

// Unlike SetButton this leaves the arrow on child 1 alone, and it suits buttons that have none.
void SetInteractable(engine::Transform* t, bool on) {
  if (!t) return;
  if (auto* b = t->object().Get<engine::UIButton>()) b->SetInteractable(on);
}

void SetPicture(engine::Transform* t, const std::vector<std::string>& pictures, size_t index) {
  // A place beyond the list leaves the picture as it is, which is why an empty ClawImages is
  // accepted by Validate.
  if (!t || index >= pictures.size()) return;
  if (auto* image = t->object().Get<engine::UIImage>()) image->SetPicture(pictures[index]);
}

void SetPicture(engine::Transform* t, const std::string& picture) {
  if (!t) return;
  if (auto* image = t->object().Get<engine::UIImage>()) image->SetPicture(picture);
}

void SetShown(engine::Transform* t, bool shown) {
  if (t) t->object().SetActive(shown);
}

}  // namespace

int ClawUpgradeManager::GetUpgradeCost() const {
  if (UpgradeCosts.empty()) return 0;
  // The step is held to the ladder here as well, since the field is public and can be set from
  // content. With prices 10, 15, 25 a step of 5 costs 25.
  size_t step = static_cast<size_t>(
      std::clamp(currentUpgradeLevelIndex, 0, static_cast<int>(UpgradeCosts.size()) - 1));
  return UpgradeCosts[step];
}

void ClawUpgradeManager::ClawTypeChange(ClawType clawType) {
  int index = static_cast<int>(clawType);
  if (index >= 0 && index <= 2) {
    // The type, the current claw and the outlines are all changed before the event goes out, so a
    // listener that asks CurrentClaw() gets the new one.
    _clawType = clawType;
    currentClawScript = Claw(static_cast<size_t>(index));
    SetActive(DefaultOutline, clawType == ClawType::Default);
    SetActive(DefaultOutlineUpgrade, clawType == ClawType::Default);
    SetActive(IceOutline, clawType == ClawType::Ice);
    SetActive(IceOutlineUpgrade, clawType == ClawType::Ice);
    SetActive(MagnetOutline, clawType == ClawType::Magnet);
    SetActive(MagnetOutlineUpgrade, clawType == ClawType::Magnet);
  }
  GameEvents::Current().OnClawChanged.Raise(clawType);
}

// Writes the eight values that LoadUpgradeValues reads. A claw missing from the list is stored as
// level 0.
void ClawUpgradeManager::SaveUpgradeValues() const {
  engine::SaveStore& store = engine::SaveStore::Current();
  for (size_t i = 0; i < 3; ++i) store.SetInt(kSizeKeys[i], LevelOf(Claw(i), true));
  for (size_t i = 0; i < 3; ++i) store.SetInt(kLengthKeys[i], LevelOf(Claw(i), false));
  store.SetInt(kUpgradeIndexKey, currentUpgradeLevelIndex);
  store.SetInt(kClawTypeKey, static_cast<int>(_clawType));
}

void ClawUpgradeManager::LoadUpgradeValues() {
  engine::SaveStore& store = engine::SaveStore::Current();
  // Collects every value that had to be moved, so that one warning covers them all.
  std::string noted;
  for (size_t i = 0; i < 3; ++i) {
    int level = store.GetInt(kSizeKeys[i], 0);
    if (UpgradeableObject* claw = Claw(i))
      claw->currentSizeLevel =
          Clamped(level, static_cast<int>(claw->SizeList.size()), kSizeKeys[i].c_str(), noted);
  }
  for (size_t i = 0; i < 3; ++i) {
    int level = store.GetInt(kLengthKeys[i], 0);
    if (UpgradeableObject* claw = Claw(i))
      claw->currentLengthLevel =
          Clamped(level, static_cast<int>(claw->LengthList.size()), kLengthKeys[i].c_str(), noted);
  }
  currentUpgradeLevelIndex =
      Clamped(store.GetInt(kUpgradeIndexKey, 0), static_cast<int>(UpgradeCosts.size()),
              kUpgradeIndexKey, noted);
  // A claw type the game does not have would leave no claw asset in use at all.
  int type = Clamped(store.GetInt(kClawTypeKey, 0), 3, kClawTypeKey, noted);
  // Clamping alone would turn a stored 7 into 2, the Magnet claw. A type that had to be moved
  // falls back to 0, Default, instead.
  if (type != store.GetInt(kClawTypeKey, 0)) type = 0;
  if (!noted.empty())
    engine::Log::Warning("save: claw values outside this game's ladders were brought inside them (",
                         noted, ")");
  // Goes through ClawTypeChange rather than setting the field, so the current claw, the outlines
  // and the listeners follow the loaded type. The outlines must have been found by then.
  ClawTypeChange(static_cast<ClawType>(type));
}

void ClawUpgradeManager::MoveCostLadder() {
  // The size is made an int before 1 is taken off: an empty ladder gives -1 and the step stays
  // put, where an unsigned size would wrap to a huge number. With 3 prices the step stops at 2.
  if (currentUpgradeLevelIndex < static_cast<int>(UpgradeCosts.size()) - 1)
    ++currentUpgradeLevelIndex;
}

void ClawUpgradeManager::FindPanels() {
  IHud* hud = engine::Scene::FindFirst<IHud>();
  engine::SceneObject* root = hud ? &hud->HudRoot().object() : nullptr;
  // Both panels are looked up under this one child, so the two paths must keep the same first
  // step; only the second step of the claw change path is read.
  engine::Transform* panels = ChildAt(root, kUpgradePanelPath[0]);
  if (engine::Transform* t = ChildAt(panels, kUpgradePanelPath[1])) UpgradePanel = t->object();
  if (engine::Transform* t = ChildAt(panels, kClawChangePanelPath[1]))
    ClawChangePanel = t->object();
  // An outline is child 0 of its holder. The holder is the claw's button in the change panel, and
  // the claw picture's parent on the card in the upgrade panel. A missing one becomes an empty
  // reference, which SetActive skips.
  auto outline = [](engine::Transform* holder) -> engine::Ref<engine::SceneObject> {
    engine::Transform* t = ChildAt(holder, 0);
    return t ? engine::Ref<engine::SceneObject>(t->object()) : engine::Ref<engine::SceneObject>();
  };
  engine::SceneObject* change = ClawChangePanel.Get();
  DefaultOutline = outline(ChildAt(change, 1));
  IceOutline = outline(ChildAt(change, 2));
  MagnetOutline = outline(ChildAt(change, 3));
  engine::SceneObject* upgrade = UpgradePanel.Get();
  DefaultOutlineUpgrade = outline(ChildAt(ChildAt(upgrade, 1), kCardClaw));
  IceOutlineUpgrade = outline(ChildAt(ChildAt(upgrade, 2), kCardClaw));
  MagnetOutlineUpgrade = outline(ChildAt(ChildAt(upgrade, 3), kCardClaw));
}

// The order matters. Loading lights the outlines, so the panels come first; the pips and buttons
// read the levels, so they come after loading. MaxUpgradeCheck goes last because
// CheckForClawChange switches on the buttons of every offered claw, including those already at the
// top.
void ClawUpgradeManager::OnStart() {
  upgradeStation = engine::Scene::FindFirst<UpgradeStation>();
  FindPanels();
  LoadUpgradeValues();
  if (UpgradeStation* station = upgradeStation.Get()) {
    station->UpdateAllUpgrades();
    // Whichever of the two starts first, the pad shows the price of the stored step.
    station->ShowStoredPrice();
  }
  AddUIPieces();
  CheckForClawChange();
  MaxUpgradeCheck();
}

// Fills each card's two pip rows up to the length of their ladders. Each call adds a new set of
// copies, so it belongs once after loading, not after every purchase.
void ClawUpgradeManager::AddUIPieces() {
  if (!UIPiece) return;
  for (size_t k = 0; k < ClawList.size() && k < 3; ++k) {
    UpgradeableObject* claw = ClawList[k];
    engine::Transform* card = ChildAt(UpgradePanel.Get(), kFirstCard + k);
    if (!claw || !card) continue;
    struct Row {
      size_t child;
      int levels;
      int current;
    };
    for (Row row :
         {Row{kSizePips, static_cast<int>(claw->SizeList.size()), claw->currentSizeLevel},
          Row{kReachPips, static_cast<int>(claw->LengthList.size()), claw->currentLengthLevel}}) {
      engine::Transform* pips = ChildAt(card, row.child);
      // The panel already holds the first pip, so the copies start at 1: a ladder of 5 levels adds
      // 4. The first one also gives the row its origin.
      engine::Transform* first = ChildAt(pips, 0);
      if (!first) continue;
      auto* firstRect = first->object().Get<engine::UIRect>();
      engine::Vec2 origin = firstRect ? firstRect->anchoredPosition : engine::Vec2(0);
      for (int i = 1; i < row.levels; ++i) {
        engine::SceneObject& pip = engine::CreateCopy(UIPiece, pips);
        if (auto* rect = pip.Get<engine::UIRect>())
          rect->anchoredPosition =
              origin + engine::Vec2(kPipSpacing * static_cast<float>(i + 1), 0);
        // Hiding a copy's child 0 marks that level as earned. At level 2 of 5, copies 1 and 2 are
        // marked and 3 and 4 are not.
        if (i <= row.current)
          if (engine::Transform* unearned = ChildAt(&pip.transform(), 0))
            unearned->object().SetActive(false);
      }
    }
  }
}

void ClawUpgradeManager::CheckForClawChange() {
  int b = engine::Scenes::ActiveIndex();
  // Scene index 0 or 1 offers one claw, 2 offers two, and 3 or more offers all three.
  // UpgradeOnOffer spells out the same rule by itself, so the two must be changed together.
  int offered = b <= 1 ? 1 : (b == 2 ? 2 : 3);  // Default, then Ice, then Magnet
  engine::SceneObject* change = ClawChangePanel.Get();
  for (size_t k = 0; k < 3; ++k)
    SetInteractable(ChildAt(change, 1 + k), static_cast<int>(k) < offered);
  engine::SceneObject* upgrade = UpgradePanel.Get();
  const size_t offeredImage[] = {kDefaultImage, kIceImage, kMagnetImage};
  // Default has no locked picture because it is offered in every level; its usual one fills the
  // place.
  const size_t lockedImage[] = {kDefaultImage, kIceLockedImage, kMagnetLockedImage};
  for (size_t k = 0; k < 3; ++k) {
    engine::Transform* card = ChildAt(upgrade, kFirstCard + k);
    bool on = static_cast<int>(k) < offered;
    SetPicture(ChildAt(ChildAt(card, kCardClaw), 1), ClawImages,
               on ? offeredImage[k] : lockedImage[k]);
    SetPicture(ChildAt(ChildAt(card, 0), 0), on ? WhiteBG : InactiveBG);
    // The Default card is left as it is, since it is never locked. For the other two, the card and
    // its overlay below take turns: at scene index 2 the Ice card is shown and the Magnet overlay
    // stands in for its card.
    if (k > 0) SetShown(card, on);
  }
  SetShown(ChildAt(upgrade, kIceLocked), offered < 2);
  SetShown(ChildAt(upgrade, kMagnetLocked), offered < 3);
  for (size_t k = 0; k < 3; ++k) {
    bool on = static_cast<int>(k) < offered;
    // This looks only at whether the claw is offered. MaxUpgradeCheck must follow to switch off
    // the ladders that are finished.
    SetButton(ChildAt(upgrade, kFirstSizeButton + k), on);
    SetButton(ChildAt(upgrade, kFirstReachButton + k), on);
  }
}

bool ClawUpgradeManager::UpgradeOnOffer(size_t k, bool size) const {
  const UpgradeableObject* claw = Claw(k);
  if (!claw) return false;
  int b = engine::Scenes::ActiveIndex();
  if ((b <= 1 && k >= 1) || (b == 2 && k == 2)) return false;
  int levels = static_cast<int>(size ? claw->SizeList.size() : claw->LengthList.size());
  // The last level has nothing after it: with 5 levels, 3 can still be raised and 4 cannot. An
  // empty ladder gives 0 < -1, so it is not on offer either.
  return LevelOf(claw, size) < levels - 1;
}

bool ClawUpgradeManager::AnyUpgradeOnOffer() const {
  for (size_t k = 0; k < 3; ++k)
    if (UpgradeOnOffer(k, true) || UpgradeOnOffer(k, false)) return true;
  return false;
}

// Sets all six upgrade buttons afresh from the current levels and puts the two closing buttons
// back on, so it also undoes CloseAllButtons.
void ClawUpgradeManager::MaxUpgradeCheck() {
  engine::SceneObject* upgrade = UpgradePanel.Get();
  SetInteractable(ChildAt(upgrade, kDoneButton), true);
  SetInteractable(ChildAt(upgrade, kBackButton), true);
  for (size_t k = 0; k < 3; ++k) {
    SetButton(ChildAt(upgrade, kFirstSizeButton + k), UpgradeOnOffer(k, true));
    SetButton(ChildAt(upgrade, kFirstReachButton + k), UpgradeOnOffer(k, false));
  }
}

void ClawUpgradeManager::CloseAllButtons() {
  engine::SceneObject* upgrade = UpgradePanel.Get();
  // Relies on the size and reach buttons being neighbours, children 4 to 6 and 7 to 9. The arrows
  // are not touched and keep their state while the buttons are closed.
  for (size_t i = kFirstSizeButton; i < kFirstSizeButton + 6; ++i)
    SetInteractable(ChildAt(upgrade, i), false);
  SetInteractable(ChildAt(upgrade, kDoneButton), false);
  SetInteractable(ChildAt(upgrade, kBackButton), false);
}

// The panels and the current claw are not listed because OnStart works them out: the panels from
// the UI tree, the claw from the loaded type.
void ClawUpgradeManager::Describe(engine::Fields& f) {
  f("_clawType", _clawType);
  f("ClawList", ClawList);
  f("UpgradeCosts", UpgradeCosts);
  f("currentUpgradeLevelIndex", currentUpgradeLevelIndex);
  f("DefaultOutline", DefaultOutline);
  f("IceOutline", IceOutline);
  f("MagnetOutline", MagnetOutline);
  f("DefaultOutlineUpgrade", DefaultOutlineUpgrade);
  f("IceOutlineUpgrade", IceOutlineUpgrade);
  f("MagnetOutlineUpgrade", MagnetOutlineUpgrade);
  f("UIPiece", UIPiece);
  f("ClawImages", ClawImages);
  f("WhiteBG", WhiteBG);
  f("InactiveBG", InactiveBG);
}

void ClawUpgradeManager::Validate(engine::FieldProblems& problems) const {
  // The claws are checked one by one only when there are exactly three, which keeps the indexing
  // below in range.
  if (ClawList.size() != 3) {
    problems.push_back({"ClawList", "needs the Default, Ice and Magnet claws, in that order"});
  } else {
    const UpgradeableObject* d = ClawList[0];
    if (!d || dynamic_cast<const IceClaw*>(d) || dynamic_cast<const MagnetClaw*>(d))
      problems.push_back({"ClawList/0", "must be a plain UpgradeableObject (the Default claw)"});
    // The cast gives null for a null entry as well as for another kind of claw, so both are
    // reported. The order matters because save keys, cards and ClawType values all use the place
    // in this list.
    if (!dynamic_cast<const IceClaw*>(ClawList[1]))
      problems.push_back({"ClawList/1", "must be an IceClaw"});
    if (!dynamic_cast<const MagnetClaw*>(ClawList[2]))
      problems.push_back({"ClawList/2", "must be a MagnetClaw"});
  }
  if (UpgradeCosts.empty()) problems.push_back({"UpgradeCosts", "needs at least one price"});
  for (size_t i = 0; i < UpgradeCosts.size(); ++i)
    if (UpgradeCosts[i] < 1)
      problems.push_back({"UpgradeCosts/" + std::to_string(i), "a price is at least 1 coin"});
  // The highest place used is 5, so a list that is not empty needs six entries even though place 0
  // is not read.
  if (!ClawImages.empty() && ClawImages.size() < 6)
    problems.push_back({"ClawImages", "needs six pictures (1 to 5 are used)"});
}

}  // namespace game
