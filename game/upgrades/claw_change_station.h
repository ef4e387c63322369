#pragma once
// The claw change pad. A quarter of a second after the hero comes to rest on it, the
// claw-change panel opens and the game stops while the player picks Default, Ice or Magnet;
// walking off before then cancels it. Once per entry.
#include "engine/core/engine.h"
#include "game/core/game_events.h"
#include "game/player/hero_zone.h"

namespace engine {
class UIImage;
}

namespace game {

class HapticManager;

class ClawChangeStation : public HeroZone {
 public:
  // Steps on and off the pad are announced as GameEvents::OnClawChangeStation.
  // How long the hero stands still on the pad before the panel opens.
  static constexpr float kRestSeconds = 0.25f;
  // The outline is on child 1 of child 1 of child 0 of the pad's parent.
  static constexpr size_t kOutlinePath[] = {0, 1, 1};

  engine::Color activeColor{1, 1, 1, 1};
  engine::Color inactiveColor{1, 1, 1, 0.5f};
  engine::Ref<engine::UIImage> OutlineImage;
  bool canChange = false;
  engine::Ref<HapticManager> hapticManager;

  void OnStart() override;
  void OnTriggerStay(engine::Collider& other) override;

  void ClawChangeCheck();
  engine::Routine ClawChangeDelay();
  void ChooseRegular();
  void ChooseIce();
  void ChooseMagnet();

  void Describe(engine::Fields& f) override;
  void ValidateReferences(engine::FieldProblems& problems) const override;
  static void Operations(engine::OperationList& ops);

 protected:
  void OnHero(bool inside) override;

 private:
  void Choose(int type);
  engine::UIImage* FindOutline() const;
  engine::RoutineHandle waiting_;  // the quarter-second wait under way, if any
};

}  // namespace game
