#pragma once
// The pause after each throw, shown as a circle that fills up and changes colour when the claw
// is ready again.
#include <cstdint>

#include "engine/core/engine.h"

namespace engine {
class UIImage;
}

namespace game {

class GrapplerCoolDownHandler : public engine::Component {
 public:
  float CoolDown = 2;
  engine::Ref<engine::UIImage> coolDownCircle;
  bool onCoolDown = false;
  engine::Color32 onCDColor{230, 80, 60, 255};
  engine::Color32 CDCompletedColor{90, 210, 110, 255};
  float passedDuration = 0;

  // Starts a cooldown from zero. One cooldown runs at a time: a new one replaces the one under
  // way, so a second start can never make the claw ready sooner.
  void StartCoolDownProcess();
  engine::Routine CoolingDown();
  // Cooling with no time limit (the hero stands where it may not throw), and its end.
  void EnterCD();
  void ExitCD();
  // A cooldown cut short by switching the claw off is over: its routine ends with the object.
  void OnDisable() override;

  void Describe(engine::Fields& f) override;
  void Validate(engine::FieldProblems& problems) const override;

 private:
  void SetCircleColor(const engine::Color32& color);
  engine::RoutineHandle running;
  bool cooling_ = false;  // the cooldown routine is under way
};

}  // namespace game
