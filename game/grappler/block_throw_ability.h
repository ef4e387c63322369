#pragma once
// A zone in which the hero may not throw: the claw shows as cooling while the hero is inside,
// and stepping out makes it ready at once.
#include <vector>

#include "engine/core/engine.h"

namespace game {

class GrapplerController;

class BlockThrowAbility : public engine::Component {
 public:
  static constexpr const char* kPlayerTag = "Player";

  std::vector<engine::Ref<GrapplerController>> controllers;

  void OnTriggerEnter(engine::Collider& other) override;
  // Every step, so a permission another zone or event gave meanwhile does not last inside.
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void Describe(engine::Fields& f) override { f("controllers", controllers); }
};

}  // namespace game
