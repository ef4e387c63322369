#pragma once
// The upgrade pad. While the hero stands on it without touching the screen, coins drain from
// the balance into the price of the next upgrade, with a filling ring and the price still to
// pay; what was paid stays in the station. A fully paid price nearly stops the game and opens
// the upgrade panel; the upgrade picked there is applied to its claw, the price moves to the
// next step and, if the hero is still there, the paying goes on.
#include "engine/core/engine.h"
#include "game/core/game_events.h"
#include "game/player/hero_zone.h"

namespace engine {
class ParticleEffect;
class UIImage;
class UIText;
}  // namespace engine

namespace game {

class GrapplerController;
class HapticManager;
class IHud;
class UpgradeableObject;

class UpgradeStation : public HeroZone {
 public:
  // Steps on and off the pad are announced as GameEvents::OnUpgradeStation.
  // The pad's layout: the ring, the outline and the price text are children 0, 1, 2 of the
  // parent's child 0's child 0; the particle is on the station's own child 0.
  static constexpr size_t kRing = 0, kOutline = 1, kPrice = 2;
  // Coins start draining this long after the hero stands still on the pad.
  static constexpr float kFirstPaymentDelay = 0.05f;
  // The particle plays, then the next payment waits this much more.
  static constexpr float kAfterParticle = 0.1f;

  engine::Color activeColor{1, 1, 1, 1};
  engine::Color inactiveColor{1, 1, 1, 0.5f};
  // The HUD, whose first element the pad hides while paying; found at start.
  engine::Ref<IHud> hud;
  float currentUpgradeCount = 30;
  float FillPercent = 0;
  engine::Ref<engine::UIImage> FillingImage;
  engine::Ref<engine::UIImage> OutlineImage;
  engine::Ref<engine::UIText> UpgradeText;
  engine::Ref<engine::ParticleEffect> UpgradeParticle;
  bool canUpgrade = false;
  bool canfirstUpgrade = false;
  bool canContinue = false;
  engine::Ref<GrapplerController> defaultController;
  engine::Ref<GrapplerController> iceController;
  engine::Ref<GrapplerController> magnetController;
  engine::Ref<HapticManager> hapticManager;
  float waitTime = 0.75f;

  void OnStart() override;
  void OnTriggerStay(engine::Collider& other) override;

  void UpgradeCheck(int goldCount);
  engine::Routine UpgradeLoop(int goldCount);
  void ChangeTextCounter(float count);
  void UpdateAllUpgrades();
  // The price of the stored cost step, on a pad that has taken nothing yet this level.
  void ShowStoredPrice();
  // The upgrade panel closed with the price given back: nothing was bought, so the payment that
  // opened the panel ends instead of waiting on for a choice.
  void PriceGivenBack();
  // A paid price waits on the open panel and no upgrade has been chosen for it yet.
  bool AwaitingChoice() const { return waitingForChoice_ && !canContinue; }

  void DefaultSizeUpgrade();
  void IceSizeUpgrade();
  void MagnetSizeUpgrade();
  void DefaultLenghtUpgrade();
  void IceLengthUpgrade();
  void MagnetLengthUpgrade();

  // The hero is on the pad now.
  bool PlayerOnStation() const { return playerOn_; }

  void Describe(engine::Fields& f) override;
  void ValidateReferences(engine::FieldProblems& problems) const override;
  static void Operations(engine::OperationList& ops);

 protected:
  void OnHero(bool inside) override;

 private:
  // One of the six rows: the claw, its card, its pip row, size or reach, its controller.
  struct Upgrade {
    size_t claw;
    bool size;
    engine::Ref<GrapplerController> UpgradeStation::*controller;
    bool closesHint;
  };
  void StartUpgrade(const Upgrade& row);
  engine::Routine DelayUpgrade(Upgrade row);
  void ShowPrice();
  void SetHudElementShown(bool shown);
  bool playerOn_ = false;
  bool paidAnything_ = false;
  // A payment waits for the choice on the panel it opened, and is told when that was refunded.
  bool waitingForChoice_ = false;
  bool givenBack_ = false;
};

}  // namespace game
