#include "game/enemies/enemy_grab.h"
#include "game/core/layers.h"

#include <cmath>

#include "engine/motion/tween.h"
#include "game/core/game_events.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_state_machine.h"
#include "game/enemies/grab_manager.h"
#include "game/enemies/rigidbody_controller.h"

namespace game {

namespace {

// Held zombies are drawn in under the claw, each to its own spot on a widening spiral so that a
// bunch of them hangs side by side instead of inside one another.
constexpr float kHangSeconds = 0.3f;
constexpr float kHangDrop = 1.1f;

engine::Vec3 HangingSpot(size_t k) {
  float turn = static_cast<float>(k) * 2.39996f;  // the golden angle, in radians
  float radius = 0.25f + 0.22f * std::sqrt(static_cast<float>(k));
  return {radius * std::sin(turn), -kHangDrop, radius * std::cos(turn)};
}

}  // namespace

void EnemyGrab::HangOn(engine::SceneObject* grabPoint, engine::SceneObject* footing, size_t place) {
  grabPoint_ = grabPoint;
  footing_ = footing;
  place_ = place;
}

void EnemyGrab::EnterState(EnemyStateMachine& machine) {
  GameEvents::Current().OnWaveCleared.Subscribe(this, &EnemyGrab::DestroyOnWaveCleared);
  myMachine = machine;
  machine.object().SetLayer(engine::Layers::ByName(kGrabbedLayerName));
  if (machine.bodyHandler) machine.bodyHandler->ResetBody();
  machine.controller->SpeedMultiplier = 0;
  engine::SceneObject* point = grabPoint_.Get();
  if (!point) return;
  machine.transform().SetParent(&point->transform(), true);
  machine.ClawBase = point;
  engine::Tween::MoveLocal(machine.transform(), HangingSpot(place_), kHangSeconds)
      .SetEase(engine::Ease::OutQuad);
}

void EnemyGrab::UpdateState(EnemyStateMachine&) {}

void EnemyGrab::ExitState(EnemyStateMachine& machine) {
  GameEvents::Current().OnWaveCleared.Unsubscribe(this, &EnemyGrab::DestroyOnWaveCleared);
  // However it leaves (let go, delivered, dead in a wave clear), it is no longer on the claw: a
  // later release must not wake it from the pool.
  if (GrabManager* registry = GrabManager::Instance()) registry->Forget(machine);
  engine::SceneObject* point = grabPoint_.Get();
  if (point && machine.transform().IsChildOf(point->transform())) {
    engine::Tween::Kill(machine.transform());
    // The claw lifted it; put it back on the hero's footing, or a zombie (whose body keeps its
    // height) would walk on in the air.
    if (engine::SceneObject* footing = footing_.Get()) {
      engine::Vec3 p = machine.transform().Position();
      machine.transform().SetPosition({p.x, footing->transform().Position().y, p.z});
    }
    machine.transform().SetParent(nullptr, true);
  }
  machine.ClawBase = nullptr;
  grabPoint_ = nullptr;
  footing_ = nullptr;
  place_ = 0;
}

void EnemyGrab::Collide(EnemyStateMachine&, const engine::Collision&) {}

void EnemyGrab::DestroyOnWaveCleared() {
  if (EnemyStateMachine* m = myMachine.Get()) m->ChangeState(m->died);
}

}  // namespace game
