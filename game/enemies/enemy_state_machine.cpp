/*
 * Hands an enemy's physics steps and contacts to the one state in force and switches between
 * states. Enabling the object starts it walking and disabling it enters the dead state, so each
 * pool cycle passes through ChangeState at both ends. The states call back into the machine for
 * colour, animation and further switches. A thaw timer runs beside them and switches to walking by
 * itself when its time is up.
 */
#include "game/enemies/enemy_state_machine.h"

#include "engine/effects/mesh_renderer.h"
#include "engine/effects/particle_effect.h"
#include "engine/motion/animation_controller.h"
#include "engine/physics/physics.h"
#include "game/enemies/enemy_control_settings.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_ice_effect.h"
#include "game/enemies/rigidbody_controller.h"

namespace game {

void EnemyStateMachine::TintedPart::Describe(engine::Fields& f) {
  f("renderer", renderer);
  f("shade", shade);
}

void EnemyStateMachine::Describe(engine::Fields& f) {
  f("coinValue", coinValue);
  f("enemyAnimator", enemyAnimator);
  f("controller", controller);
  f("settings", settings);
  f("bodyHandler", bodyHandler);
  f("normalToZombieParticle", normalToZombieParticle);
  f("rend", rend);
  f("tintedParts", tintedParts);
  f("zombieColor", zombieColor);
  f("allyColor", allyColor);
  f("normalColor", normalColor);
  f("bloodParticle", bloodParticle);
  f("iceEffectHandler", iceEffectHandler);
}

void EnemyStateMachine::Validate(engine::FieldProblems& problems) const {
  // Written as a negated comparison so that NaN, which fails every comparison, is reported too.
  if (!(coinValue >= 0)) problems.push_back({"coinValue", "an enemy's worth cannot be negative"});
  for (const TintedPart& part : tintedParts) {
    if (!(part.shade >= 0 && part.shade <= 1)) {
      problems.push_back({"tintedParts", "a part's shade is a share of the colour, 0 to 1"});
      // One report covers the whole list, however many parts are out of range.
      break;
    }
  }
}

void EnemyStateMachine::ValidateReferences(engine::FieldProblems& problems) const {
  // Every role but the dead one steers through the controller.
  if (!controller) problems.push_back({"controller", "an enemy needs its EnemyController"});
}

void EnemyStateMachine::ChangeState(EnemyBaseState& state) {
  // Leaving a state can change the state itself: a held zombie set down at the root is active
  // again and starts to walk. Whatever was entered meanwhile is left as well (and the state being
  // left is left once), so no state stays entered behind the one that follows.
  while (EnemyBaseState* leaving = currentState) {
    // Cleared before the exit call, so a nested ChangeState does not leave the same state twice.
    // From grabbed to died, if the exit starts walking, the loop runs again for walking and only
    // then enters died.
    currentState = nullptr;
    leaving->ExitState(*this);
  }
  // Set before the entry call, so a switch made from inside EnterState finds this state in force
  // and leaves it properly.
  currentState = &state;
  state.EnterState(*this);
}

void EnemyStateMachine::BackToWalkingStateDelayed(float duration) {
  StartUnfreeze(duration);
}

// Keeps one handle and does not stop an earlier timer; call BackToWalkingState first when one may
// be pending.
void EnemyStateMachine::StartUnfreeze(float duration) {
  unfreezeCoroutine = StartRoutine(BackToWalkingStateDelaying(duration));
}

engine::Routine EnemyStateMachine::BackToWalkingStateDelaying(float duration) {
  co_await engine::Wait::Seconds(duration);
  // The timer does not look at the state in force, so an enemy that leaves the ice early must have
  // it stopped, or it would be sent walking out of its new role.
  ChangeState(walking);
}

// Despite the name, this changes no state; the caller or the timer does that.
void EnemyStateMachine::BackToWalkingState(bool IceCondition) {
  StopRoutine(unfreezeCoroutine);
  unfreezeCoroutine = {};
  if (IceCondition) {
    if (EnemyIceEffect* ice = iceEffectHandler.Get()) ice->RemoveIceEffect();
  }
}

void EnemyStateMachine::SetBodyColor(const engine::Color& color) {
  if (engine::MeshRenderer* r = rend.Get()) r->color = color;
  for (const TintedPart& part : tintedParts) {
    engine::MeshRenderer* r = part.renderer.Get();
    if (!r) continue;
    // Shade scales the colour but not the alpha: green 0.6 at shade 0.5 becomes 0.3.
    r->color = {color.r * part.shade, color.g * part.shade, color.b * part.shade, color.a};
  }
}

void EnemyStateMachine::SetAnimationSpeed(float speed) {
  if (engine::AnimationController* a = enemyAnimator.Get()) a->speed = speed;
}

void EnemyStateMachine::SetAnimationTrigger(const char* name) {
  if (engine::AnimationController* a = enemyAnimator.Get()) a->SetTrigger(name);
}

void EnemyStateMachine::PlayNormalToZombieParticle() {
  if (engine::ParticleEffect* p = normalToZombieParticle.Get()) p->Play();
}

engine::SceneObject* EnemyStateMachine::OtherObject(const engine::Collision& collision) {
  return collision.other ? &collision.other->object() : nullptr;
}

void EnemyStateMachine::OnEnable() {
  iceEffectHandler = object().Get<EnemyIceEffect>();
  bodyHandler = object().Get<RigidbodyController>();
  // Out of the pool nothing holds it any more, and no queue waits for it.
  ClawBase = nullptr;
  patient = false;
  // Last, so that the state entered finds the handles above already looked up.
  ChangeState(walking);
}

void EnemyStateMachine::OnDisable() {
  // Makes the state in force run its exit and drop its wave subscription, even when something
  // other than a death disabled the object.
  ChangeState(died);
  if (EnemyIceEffect* ice = iceEffectHandler.Get()) ice->ResetBlendShapes();
}

void EnemyStateMachine::OnPhysicsStep() {
  if (currentState) currentState->UpdateState(*this);
}

void EnemyStateMachine::OnCollisionEnter(const engine::Collision& collision) {
  // The state is read per contact: once a zombie has died on a landmark, a further contact reaches
  // EnemyDied, which ignores it.
  if (currentState) currentState->Collide(*this, collision);
}

}  // namespace game
