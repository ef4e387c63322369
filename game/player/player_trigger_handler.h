#pragma once
// On the hero: passes its trigger contacts to the first ITriggerPlayer on the other object, so a
// pickup need not know which of the hero's colliders touched it.
#include "engine/core/engine.h"

namespace game {

class PlayerTriggerHandler : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void OnTriggerStay(engine::Collider& other) override;
};

}  // namespace game
