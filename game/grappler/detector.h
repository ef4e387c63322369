#pragma once
// A trigger-based collector of the enemies around the grab point. The claw's cycle finds its
// zombies by a sphere query instead; this stays for content that wants a look for one frame.
#include <vector>

#include "engine/core/engine.h"

namespace engine {
class SphereCollider;
}

namespace game {

class EnemyStateMachine;

class Detector : public engine::Component {
 public:
  std::vector<engine::Ref<EnemyStateMachine>> Enemies;
  engine::Ref<engine::SphereCollider> collider;

  // Opens the collector for one frame; returns the list as it stands then (new and empty).
  const std::vector<engine::Ref<EnemyStateMachine>>& GetGrabbedEnemies();
  engine::Routine DetectEnemies();

  void OnCreate() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
};

}  // namespace game
