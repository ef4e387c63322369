/*
 * Turns the hero's stay on the pad into payments and the chosen upgrades into claw changes. OnHero
 * arms the pad, OnTriggerStay starts the first payment, and UpgradeLoop drains coins frame by
 * frame, then calls UpgradeCheck to begin the next round. At a full price UpgradeLoop opens the
 * panel and sleeps until DelayUpgrade sets canContinue or PriceGivenBack sets givenBack_. Those
 * flags are the only link between the two routines, so their order of setting and clearing
 * matters.
 */
#include "game/upgrades/upgrade_station.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio.h"
#include "engine/effects/particle_effect.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/core/game_events.h"
#include "game/core/game_manager.h"
#include "game/core/haptic_manager.h"
#include "game/core/hud.h"
#include "game/core/sound_names.h"
#include "game/grappler/grappler_controller.h"
#include "game/upgrades/claw_upgrade_manager.h"
#include "game/upgrades/coin_manager.h"

namespace game {

namespace {

// Each frame of a payment moves the balance, the price and the ring this much (times the frame
// time) of the way to where the payment ends: about half a second per payment.
constexpr float kPaymentPace = 2;
constexpr int kFirstLevelScene = 1;

// Passes null through and returns null for an index out of range, so nested lookups need just one
// check at the end.
engine::Transform* ChildAt(engine::Transform* t, size_t i) {
  return t && i < t->ChildCount() ? &t->Child(i) : nullptr;
}

template <class T>
T* ComponentAt(engine::Transform* t) {
  return t ? t->object().Get<T>() : nullptr;
}

// Rounds toward zero: 18.7 becomes 18 and 0.9 becomes 0, which is why a rest below one coin counts
// as paid in UpgradeLoop.
int Truncated(float v) {
  return static_cast<int>(std::trunc(v));
}

}  // namespace

void UpgradeStation::OnStart() {
  hapticManager = engine::Scene::FindFirst<HapticManager>();
  hud = engine::Scene::FindFirst<IHud>();
  UpgradeParticle = ComponentAt<engine::ParticleEffect>(ChildAt(&transform(), 0));
  engine::Transform* parent = transform().Parent();
  engine::Transform* layout = ChildAt(ChildAt(parent, 0), 0);
  FillingImage = ComponentAt<engine::UIImage>(ChildAt(layout, kRing));
  if (FillingImage) FillingImage->SetFillAmount(0);
  OutlineImage = ComponentAt<engine::UIImage>(ChildAt(layout, kOutline));
  if (OutlineImage) OutlineImage->SetColor(inactiveColor);
  UpgradeText = ComponentAt<engine::UIText>(ChildAt(layout, kPrice));
  ShowStoredPrice();
}

// Once a payment has begun, currentUpgradeCount holds what is still owed, and reloading the
// catalogue's price would wipe out the coins already put in.
void UpgradeStation::ShowStoredPrice() {
  if (paidAnything_) return;
  ClawUpgradeManager* catalogue = ClawUpgradeManager::Instance();
  if (catalogue) currentUpgradeCount = static_cast<float>(catalogue->GetUpgradeCost());
  ShowPrice();
}

void UpgradeStation::ShowPrice() {
  if (!UpgradeText) return;
  int shown = Truncated(currentUpgradeCount);
  UpgradeText->SetText(currentUpgradeCount <= 0 || shown <= 0 ? "0" : std::to_string(shown));
}

void UpgradeStation::OnHero(bool inside) {
  if (inside) {
    canUpgrade = true;
    // Each step onto the pad allows one start from OnTriggerStay; later rounds are chained by
    // UpgradeLoop itself.
    canfirstUpgrade = true;
    playerOn_ = true;
    GameEvents::Current().OnUpgradeStation.Raise(true);
    if (OutlineImage) OutlineImage->SetColor(activeColor);
  } else {
    canUpgrade = false;
    playerOn_ = false;
    GameEvents::Current().OnUpgradeStation.Raise(false);
    if (OutlineImage) OutlineImage->SetColor(inactiveColor);
  }
}

void UpgradeStation::OnTriggerStay(engine::Collider&) {
  // A held pointer does not use up the start, so letting go while still on the pad begins the
  // payment.
  if (engine::Pointer::Held() || !canUpgrade || !canfirstUpgrade) return;
  // Used up even if UpgradeCheck then refuses, for example at a zero balance; the next start from
  // here needs a new step onto the pad.
  canfirstUpgrade = false;
  CoinManager* coins = CoinManager::Instance();
  UpgradeCheck(coins ? coins->TruncatedBalance() : 0);
}

void UpgradeStation::UpgradeCheck(int goldCount) {
  // A won or lost level has nothing left to buy for: a pad neither starts nor finishes a payment.
  if (GameManager::LevelEnded()) return;
  // With every upgrade on offer at its top the panel would open with nothing to press: the
  // coins stay with the player.
  const ClawUpgradeManager* catalogue = ClawUpgradeManager::Instance();
  if (catalogue && !catalogue->AnyUpgradeOnOffer()) return;
  if (goldCount > 0) StartRoutine(UpgradeLoop(goldCount));
}

void UpgradeStation::SetHudElementShown(bool shown) {
  IHud* shownHud = hud.Get();
  if (!shownHud) return;
  engine::Transform* element = ChildAt(ChildAt(&shownHud->HudRoot(), 0), 0);
  if (element) element->object().SetActive(shown);
}

engine::Routine UpgradeStation::UpgradeLoop(int goldCount) {
  // Stepping off during the delay makes OnHero clear this flag, and the routine ends before any
  // coin moves.
  canUpgrade = true;
  co_await engine::Wait::Seconds(kFirstPaymentDelay);
  if (!canUpgrade) co_return;
  CoinManager* coins = CoinManager::Instance();
  ClawUpgradeManager* catalogue = ClawUpgradeManager::Instance();
  if (!coins || !catalogue) co_return;
  SetHudElementShown(false);
  canUpgrade = false;
  paidAnything_ = true;
  // At least 1, since the ring's fill divides by it.
  float price = static_cast<float>(std::max(catalogue->GetUpgradeCost(), 1));
  // The interpolation below already moves the whole payment; taking a further coin every frame
  // (the whole quotient 1 / price, which is 1 for a price of 1) would charge a one-coin upgrade
  // many times over. Each frame's counter call is a refresh only.
  FillPercent = 0;
  // The ring's fill before this payment: partial payments add up from here, and it is restored if
  // the level ends midway.
  float f0 = FillingImage ? FillingImage->FillAmount() : 0;
  float t = 0;
  bool paid = false;
  float balance = coins->mainCurrentCoin;
  float targetBalance = 0, targetCount = 0;
  // With 50 coins and a price of 30 the targets are 20 coins and nothing owed. With 12 coins they
  // are 0 coins and 18 owed, which stays on the pad for the next payment.
  if (balance > currentUpgradeCount) {
    targetBalance = balance - currentUpgradeCount;
    targetCount = 0;
  } else {
    targetBalance = 0;
    targetCount = currentUpgradeCount - static_cast<float>(goldCount);
  }
  const float priceBefore = currentUpgradeCount;
  while (t <= 1) {
    if (GameManager::LevelEnded()) {
      // The level ended while the coins were flowing in: what was taken goes back.
      coins->mainCurrentCoin = balance;
      coins->ShowBalance();
      currentUpgradeCount = priceBefore;
      ShowPrice();
      if (FillingImage) FillingImage->SetFillAmount(f0);
      SetHudElementShown(true);
      co_return;
    }
    // The share of the remaining distance covered this frame. It grows with t, from 0 on the first
    // frame to nearly 1 at the end, so the coins start slowly and then rush in.
    float k = std::clamp(t, 0.f, 1.f);
    coins->mainCurrentCoin += (targetBalance - coins->mainCurrentCoin) * k;
    coins->ShowBalance();
    currentUpgradeCount += (targetCount - currentUpgradeCount) * k;
    ShowPrice();
    if (engine::UIImage* ring = FillingImage.Get()) {
      float fill = ring->FillAmount();
      // The target is the old fill plus the coins' share of the price: 12 coins toward 30 add 0.4.
      ring->SetFillAmount(fill + (f0 + static_cast<float>(goldCount) / price - fill) * k);
    }
    ChangeTextCounter(FillPercent);
    t += kPaymentPace * engine::Time::FrameTime();
    // A full payment ends here, before the count reaches exactly zero. With 50 coins against 30, a
    // rest of 0.9 leaves a balance of 20.9, so the balance is set to its target of 20.
    if (Truncated(currentUpgradeCount) <= 0) {
      paid = true;
      coins->mainCurrentCoin = targetBalance;
      coins->ShowBalance();
      GameEvents::Current().OnOpenUpgradePanel.Raise();
      givenBack_ = false;
      waitingForChoice_ = true;
      // There is no time limit: the payment sleeps until an upgrade is chosen or the price is
      // given back.
      co_await engine::Wait::Until([this] { return canContinue || givenBack_; });
      waitingForChoice_ = false;
      if (givenBack_) {
        // The panel's close button gave the price back and reset the pad; there is nothing to
        // apply and no reason to start paying again.
        givenBack_ = false;
        co_return;
      }
      break;
    }
    co_await engine::Wait::NextFrame();
  }
  if (paid) {
    // Cleared so that the next full payment waits for its own choice instead of passing straight
    // through on this one.
    canContinue = false;
    // Read only after the choice, when the catalogue can give the price of the next step.
    currentUpgradeCount = static_cast<float>(catalogue->GetUpgradeCost());
    if (FillingImage) FillingImage->SetFillAmount(0);
    ChangeTextCounter(0);
    co_await engine::Wait::NextFrame();
  }
  SetHudElementShown(true);
  // Partial and full payments both come through here before another round may start.
  co_await engine::Wait::Seconds(waitTime);
  if (UpgradeParticle) UpgradeParticle->Play();
  co_await engine::Wait::Seconds(kAfterParticle);
  // Only a hero still standing on the pad pays on; one who walked off pays again on coming back.
  if (!engine::Pointer::Held() && playerOn_) UpgradeCheck(coins->TruncatedBalance());
}

// Leaves a mark only while a payment is waiting, so a call at another time cannot end a later one.
void UpgradeStation::PriceGivenBack() {
  canContinue = false;
  if (waitingForChoice_) givenBack_ = true;
}

// Takes the same count from the price and the balance; with 0 it only refreshes both displays.
void UpgradeStation::ChangeTextCounter(float count) {
  currentUpgradeCount -= count;
  ShowPrice();
  if (CoinManager* coins = CoinManager::Instance()) {
    coins->mainCurrentCoin -= count;
    coins->ShowBalance();
  }
}

void UpgradeStation::UpdateAllUpgrades() {
  for (auto* c : {&defaultController, &iceController, &magnetController})
    if (GrapplerController* g = c->Get()) g->ChangeSize();
  for (auto* c : {&defaultController, &iceController, &magnetController})
    if (GrapplerController* g = c->Get()) g->ChangeLength();
}

void UpgradeStation::StartUpgrade(const Upgrade& row) {
  StartRoutine(DelayUpgrade(row));
}

// The row is taken by value because the routine goes on after StartUpgrade has returned, when the
// caller's temporary row is gone.
engine::Routine UpgradeStation::DelayUpgrade(Upgrade row) {
  ClawUpgradeManager* catalogue = ClawUpgradeManager::Instance();
  UpgradeableObject* claw = catalogue ? catalogue->Claw(row.claw) : nullptr;
  if (claw) {
    engine::Audio::Play(sounds::kUpgradeBought);
    if (row.size) {
      claw->SizeUpgrade();
    } else {
      claw->LengthUpgrade();
    }
    // The pip of the new level shows as earned.
    engine::SceneObject* panel = catalogue->UpgradePanel.Get();
    engine::Transform* card =
        ChildAt(panel ? &panel->transform() : nullptr, ClawUpgradeManager::kFirstCard + row.claw);
    engine::Transform* pips =
        ChildAt(card, row.size ? ClawUpgradeManager::kSizePips : ClawUpgradeManager::kReachPips);
    // Read after the upgrade call, so it is the new level: at level 2 the pip at index 2 is used,
    // and its child 0 is hidden.
    int level = row.size ? claw->currentSizeLevel : claw->currentLengthLevel;
    if (engine::Transform* unearned = ChildAt(ChildAt(pips, static_cast<size_t>(level)), 0))
      unearned->object().SetActive(false);
  }
  // Wakes UpgradeLoop, so the claw must be upgraded before this. It is set even if no claw was
  // found, or the payment would wait on.
  canContinue = true;
  if (catalogue) catalogue->MaxUpgradeCheck();
  co_await engine::Wait::Seconds(waitTime);
  // The row names a member of the station, so one routine serves all three controllers; an unset
  // one is skipped.
  if (GrapplerController* controller = (this->*row.controller).Get()) {
    if (row.size) {
      controller->ChangeSize();
    } else {
      controller->ChangeLength();
    }
  }
  if (HapticManager* haptics = hapticManager.Get()) haptics->PlayLightHaptic();
  if (row.closesHint && engine::Scenes::ActiveIndex() == kFirstLevelScene)
    GameEvents::Current().OnCloseUpgradeHint.Raise();
}

// The first number picks both the claw in the catalogue and its card on the panel: 0 default, 1
// ice, 2 magnet. The last flag lets only the default claw's rows close the hint.
void UpgradeStation::DefaultSizeUpgrade() {
  StartUpgrade({0, true, &UpgradeStation::defaultController, true});
}
void UpgradeStation::IceSizeUpgrade() {
  StartUpgrade({1, true, &UpgradeStation::iceController, false});
}
void UpgradeStation::MagnetSizeUpgrade() {
  StartUpgrade({2, true, &UpgradeStation::magnetController, false});
}
void UpgradeStation::DefaultLenghtUpgrade() {
  StartUpgrade({0, false, &UpgradeStation::defaultController, true});
}
void UpgradeStation::IceLengthUpgrade() {
  StartUpgrade({1, false, &UpgradeStation::iceController, false});
}
void UpgradeStation::MagnetLengthUpgrade() {
  StartUpgrade({2, false, &UpgradeStation::magnetController, false});
}

void UpgradeStation::Describe(engine::Fields& f) {
  f("activeColor", activeColor);
  f("inactiveColor", inactiveColor);
  f("currentUpgradeCount", currentUpgradeCount);
  f("defaultController", defaultController);
  f("iceController", iceController);
  f("magnetController", magnetController);
  f("waitTime", waitTime);
}

// Checks the same child paths that OnStart looks up, so a change of layout must be made in both. A
// pad without a parent is reported too, as the lookups yield null.
void UpgradeStation::ValidateReferences(engine::FieldProblems& problems) const {
  engine::Transform& own = transform();
  if (own.ChildCount() < 1 || !own.Child(0).object().Get<engine::ParticleEffect>())
    problems.push_back({"", "the pad needs its particle effect on child 0"});
  engine::Transform* layout = ChildAt(ChildAt(own.Parent(), 0), 0);
  if (!ComponentAt<engine::UIImage>(ChildAt(layout, kRing)) ||
      !ComponentAt<engine::UIImage>(ChildAt(layout, kOutline)) ||
      !ComponentAt<engine::UIText>(ChildAt(layout, kPrice)))
    problems.push_back({"",
                        "the pad's parent needs, at child 0 / 0, the ring image, the outline "
                        "image and the price text as children 0, 1 and 2"});
}

void UpgradeStation::Operations(engine::OperationList& ops) {
  ops.Add("DefaultSizeUpgrade", &UpgradeStation::DefaultSizeUpgrade);
  ops.Add("IceSizeUpgrade", &UpgradeStation::IceSizeUpgrade);
  ops.Add("MagnetSizeUpgrade", &UpgradeStation::MagnetSizeUpgrade);
  ops.Add("DefaultLenghtUpgrade", &UpgradeStation::DefaultLenghtUpgrade);
  ops.Add("IceLengthUpgrade", &UpgradeStation::IceLengthUpgrade);
  ops.Add("MagnetLengthUpgrade", &UpgradeStation::MagnetLengthUpgrade);
}

}  // namespace game
