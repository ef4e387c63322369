/*
 * Gathers enemies by switching a trigger sphere on until the end of a frame. The routine clears
 * the list and enables the sphere, then the trigger callbacks add and drop enemies. Callers get a
 * reference to that same list, so the catch shows up in it after the call returns.
 */
#include "game/grappler/detector.h"

#include <algorithm>

#include "engine/physics/physics.h"
#include "game/enemies/enemy_state_machine.h"

namespace game {

void Detector::OnCreate() {
  engine::SphereCollider& sphere = object().Add<engine::SphereCollider>();
  sphere.isTrigger = true;
  // Off between looks, so passing enemies are not listed.
  sphere.SetEnabled(false);
  collider = &sphere;
}

const std::vector<engine::Ref<EnemyStateMachine>>& Detector::GetGrabbedEnemies() {
  StartRoutine(DetectEnemies());
  return Enemies;
}

engine::Routine Detector::DetectEnemies() {
  Enemies.clear();
  if (collider) collider->SetEnabled(true);
  co_await engine::Wait::EndOfFrame();
  if (collider) collider->SetEnabled(false);
  co_await engine::Wait::EndOfFrame();
}

void Detector::OnTriggerEnter(engine::Collider& other) {
  if (EnemyStateMachine* enemy = other.object().Get<EnemyStateMachine>()) Enemies.push_back(enemy);
}

void Detector::OnTriggerExit(engine::Collider& other) {
  EnemyStateMachine* enemy = other.object().Get<EnemyStateMachine>();
  if (!enemy) return;
  auto it = std::find_if(Enemies.begin(), Enemies.end(),
                         [&](const engine::Ref<EnemyStateMachine>& e) { return e.Get() == enemy; });
  if (it != Enemies.end()) Enemies.erase(it);
}

}  // namespace game
