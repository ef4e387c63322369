#pragma once
// The handle by which the rest of the game holds an enemy. One object plays every role an enemy
// has (walking zombie, held, frozen, magnetised, ally, bystander); the machine owns one state
// object per role, created once with the component and reused across all pool cycles, so
// entering a state allocates nothing but its event subscription.
#include "engine/core/engine.h"
#include "game/enemies/enemy_died.h"
#include "game/enemies/enemy_fallen.h"
#include "game/enemies/enemy_frozen.h"
#include "game/enemies/enemy_grab.h"
#include "game/enemies/enemy_healed.h"
#include "game/enemies/enemy_idle.h"
#include "game/enemies/enemy_magnetizing.h"
#include "game/enemies/enemy_walking.h"

namespace engine {
class AnimationController;
class ParticleEffect;
class MeshRenderer;
}  // namespace engine

namespace game {

class EnemyController;
class EnemyControlSettings;
class EnemyIceEffect;
class RigidbodyController;

class EnemyStateMachine : public engine::Component {
 public:
  static constexpr const char* kRunTrigger = "Run";
  static constexpr const char* kIdleBool = "Idle";

  float coinValue = 1;

  // The states, created once with the machine; callers pass these
  // (enemy.ChangeState(enemy.frozen)).
  EnemyIdle idle;
  EnemyHealed healed;
  EnemyWalking walking;
  EnemyFallen fallen;
  EnemyGrab grabbed;
  EnemyFrozen frozen;
  EnemyMagnetizing magnetizing;
  EnemyDied died;

  engine::Ref<engine::AnimationController> enemyAnimator;
  engine::Ref<EnemyController> controller;
  const EnemyControlSettings* settings = nullptr;
  // The grab point the zombie hangs on while held (set by the grabbed state), else null.
  engine::Ref<engine::SceneObject> ClawBase;
  engine::Ref<RigidbodyController> bodyHandler;
  bool isZombie = false;
  // Waiting in the hospital's queue to be healed: still a walking zombie, but no longer the
  // claw's or its effects' to take (the hospital sets and clears it).
  bool patient = false;
  engine::Ref<engine::ParticleEffect> normalToZombieParticle;
  engine::Ref<engine::MeshRenderer> rend;
  // The figure's other parts (head, arms): they take the role's colour too, each darker by its
  // shade, so that an ally reads as an ally from head to hands and not as a zombie in a blue
  // shirt.
  struct TintedPart {
    engine::Ref<engine::MeshRenderer> renderer;
    float shade = 1;
    void Describe(engine::Fields& f);
  };
  std::vector<TintedPart> tintedParts;
  engine::Color zombieColor{0.35f, 0.6f, 0.25f, 1};
  engine::Color allyColor{0.25f, 0.45f, 0.9f, 1};
  engine::Color normalColor{0.9f, 0.75f, 0.6f, 1};
  engine::TemplateRef bloodParticle;
  EnemyBaseState* currentState = nullptr;
  engine::Ref<EnemyIceEffect> iceEffectHandler;

  // Leaves the state in force (if any) and enters `state`, even when it is the same one.
  void ChangeState(EnemyBaseState& state);

  void BackToWalkingStateDelayed(float duration);
  engine::Routine BackToWalkingStateDelaying(float duration);
  // Stops the pending thaw; with IceCondition the ice melts away.
  void BackToWalkingState(bool IceCondition);
  // Starts the thaw timer; the frozen state keeps its handle here so a re-freeze can stop it.
  void StartUnfreeze(float duration);

  // The role-dependent look and speed, written by the states.
  void SetBodyColor(const engine::Color& color);
  void SetAnimationSpeed(float speed);
  void SetAnimationTrigger(const char* name);
  void PlayNormalToZombieParticle();
  // The scene object on the other side of a contact.
  static engine::SceneObject* OtherObject(const engine::Collision& collision);

  void Describe(engine::Fields& f) override;
  void Validate(engine::FieldProblems& problems) const override;
  void ValidateReferences(engine::FieldProblems& problems) const override;
  void OnEnable() override;
  void OnDisable() override;
  void OnPhysicsStep() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

 private:
  engine::RoutineHandle unfreezeCoroutine;
};

}  // namespace game
