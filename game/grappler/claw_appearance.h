#pragma once
// Shows the claw of the type in use and hides the other two; a hidden claw's grappler is off
// with it, so only the claw in use answers the finger.
#include "engine/core/engine.h"
#include "game/core/claw_type.h"

namespace game {

class ClawAppearance : public engine::Component {
 public:
  // Where the three claws sit under this object; child 0 is the shoulder they hang from.
  static constexpr size_t kDefaultChild = 1, kIceChild = 2, kMagnetChild = 3;

  engine::Ref<engine::SceneObject> DefaultClaw;
  engine::Ref<engine::SceneObject> IceClaw;
  engine::Ref<engine::SceneObject> MagnetClaw;

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void ChangeClaw(ClawType clawType);

  void ValidateReferences(engine::FieldProblems& problems) const override;
};

}  // namespace game
