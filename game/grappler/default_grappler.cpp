#include "game/grappler/default_grappler.h"

#include <algorithm>

#include "engine/audio/audio.h"
#include "engine/effects/particle_effect.h"
#include "engine/motion/animation_controller.h"
#include "engine/motion/tween.h"
#include "engine/physics/physics.h"
#include "game/core/game_manager.h"
#include "game/core/sound_names.h"
#include "game/enemies/enemy_state_machine.h"
#include "game/enemies/grab_manager.h"
#include "game/grappler/grappler_controller.h"
#include "game/grappler/grappler_cool_down_handler.h"
#include "game/grappler/overlap_sphere_enemy_detector.h"
#include "game/player/player_controller.h"

namespace game {

engine::Transform* DefaultGrappler::Detector() const {
  engine::SceneObject* d = detector.Get();
  return d ? &d->transform() : nullptr;
}

engine::SceneObject* DefaultGrappler::Footing() const {
  PlayerController* hero = playerController.Get();
  return hero ? &hero->object() : nullptr;
}

engine::AnimationController* DefaultGrappler::ClawAnimator() const {
  engine::SceneObject* head = claw.Get();
  return head ? head->Get<engine::AnimationController>() : nullptr;
}

bool DefaultGrappler::GrabDisabledLevel() const {
  GameManager* game = GameManager::Instance();
  return game && game->GameType == GameType::GrabDisabled;
}

void DefaultGrappler::Throw() {
  GrapplerCoolDownHandler* cd = cdRespond.Get();
  if (cd && cd->onCoolDown) return;
  throwed = true;
  pulling = false;
  engine::Audio::Play(sounds::kClawThrow);
  // Refuses further throws at once; the circle keeps its colour until the cooldown proper.
  if (cd) cd->onCoolDown = true;
  StartRoutine(StartThrowing());
}

void DefaultGrappler::Pull(bool) {
  // One pull-back per throw: a second request (the slow-down ending after an animation already
  // asked) would otherwise run the cooldown and the hero's release twice.
  if (!throwed || pulling) return;
  pulling = true;
  StartRoutine(PullBackRoutine(kPullBackSeconds));
}

void DefaultGrappler::Release() {
  if (engine::AnimationController* a = ClawAnimator()) a->SetTrigger(clawReleaseTrigger);
  // Each zombie walks again; leaving its grabbed state sets it down on the hero's footing.
  if (GrabManager* registry = GrabManager::Instance()) registry->ResetGrabList();
}

void DefaultGrappler::Grab() {
  if (engine::AnimationController* a = ClawAnimator()) a->SetTrigger(clawGrabTrigger);
}

void DefaultGrappler::ForceRelease() {
  engine::AnimationController* a = ClawAnimator();
  if (a && a->IsInState(0, kClawClosedState)) Release();
}

void DefaultGrappler::FreezeGrappler() {
  if (!GrabDisabledLevel()) Grab();
  engine::AnimationController* arm = grapplerAnimator.Get();
  if (!arm) {
    Pull();
    return;
  }
  engine::Ref<engine::AnimationController> armRef = arm;
  engine::Tween::Float(
      *arm, [armRef]() { return armRef ? armRef->speed : 0.f; },
      [armRef](float v) {
        if (armRef) armRef->speed = v;
      },
      0.f, slowDownDuration)
      .SetEase(engine::Ease::Linear)
      .OnComplete([this]() { Pull(); });
}

const EnemyList& DefaultGrappler::FindEnemiesInReach() {
  engine::Transform* point = Detector();
  float scale = grapplerController ? grapplerController->scaleLevel : 1.f;
  if (point) {
    OverlapSphereEnemyDetector::GetEnemies(grabRadius * scale, point->Position(), caught);
  } else {
    caught.clear();
  }
  // A throw made while zombies hang on the claw lets them go; they still stand in reach of the
  // claw it throws, and caught again at once they would never leave it (the wave they belong to
  // would never clear for a player who does not bring them in).
  if (!letGo.empty()) {
    caught.erase(std::remove_if(caught.begin(), caught.end(),
                                [this](const engine::Ref<EnemyStateMachine>& e) {
                                  return std::find(letGo.begin(), letGo.end(), e) != letGo.end();
                                }),
                 caught.end());
  }
  return caught;
}

void DefaultGrappler::HandleGrabbedEnemies() {
  if (caught.empty())
    Release();
  else
    // The bigger the catch, the higher the grab sounds (its steps are in the sound bank).
    engine::Audio::PlayStep(sounds::kZombieGrab, static_cast<int>(caught.size()) - 1);
  StartRoutine(EnableMovement());
  if (GrapplerCoolDownHandler* cd = cdRespond.Get()) cd->StartCoolDownProcess();
}

engine::Routine DefaultGrappler::StartThrowing() {
  letGo.clear();
  if (GrabManager* registry = GrabManager::Instance())
    letGo.assign(registry->GrabbedEnemies->begin(), registry->GrabbedEnemies->end());
  ForceRelease();
  if (PlayerController* hero = playerController.Get()) hero->DisableMovementAbility();
  for (auto& ref : Colliders) {
    engine::SceneObject* o = ref.Get();
    if (!o) continue;
    engine::Body& body = o->Add<engine::Body>();
    body.isKinematic = true;
    body.collisionDetection = engine::CollisionDetection::Continuous;
    colliderBodies.push_back(&body);
  }
  co_await engine::Wait::EndOfFrame();
  if (engine::AnimationController* arm = grapplerAnimator.Get()) {
    arm->SetEnabled(true);
    arm->SetTrigger(grapplerThrowTrigger);
  }
}

engine::Routine DefaultGrappler::PullBackRoutine(float waitTime) {
  if (engine::ParticleEffect* p = Particle.Get()) p->Play();
  if (GrabDisabledLevel() && grapplerController) grapplerController->GrabEnemiesInReach();
  if (engine::AnimationController* arm = grapplerAnimator.Get())
    arm->SetTrigger(grapplerIdleTrigger);
  co_await engine::Wait::EndOfFrame();
  if (engine::AnimationController* arm = grapplerAnimator.Get()) arm->speed = 1;
  co_await engine::Wait::Seconds(waitTime);
  HandleGrabbedEnemies();
  letGo.clear();
  throwed = false;
  pulling = false;
}

engine::Routine DefaultGrappler::EnableMovement() {
  for (auto& ref : colliderBodies)
    if (engine::Body* b = ref.Get()) engine::Destroy(*b);
  colliderBodies.clear();
  if (engine::AnimationController* arm = grapplerAnimator.Get()) arm->SetEnabled(false);
  co_await engine::Wait::EndOfFrame();
  if (PlayerController* hero = playerController.Get()) hero->EnableMovementAbility();
}

void DefaultGrappler::OnCreate() {
  // Room for a big catch from the start, rather than growing with the first ones in play.
  caught.reserve(64);
  letGo.reserve(64);
}

void DefaultGrappler::OnDisable() {
  // The zombies on a claw that is switched off (the claw changed) would go dark with it, still
  // listed in their wave, which then never clears: they are let go as when the claw opens.
  // Not when the whole hero goes (a level load), with the registry beside it.
  GrabManager* registry = GrabManager::Instance();
  if (registry && registry->IsActiveAndEnabled() && !registry->GrabbedEnemies->empty()) Release();
  // Switched off in the middle of a throw: its routines are gone, so give the hero back and
  // leave the claw ready for when it is switched on again.
  if (!throwed) return;
  throwed = false;
  pulling = false;
  engine::Tween::Kill(object());
  if (engine::AnimationController* arm = grapplerAnimator.Get()) {
    engine::Tween::Kill(*arm);
    arm->speed = 1;
  }
  for (auto& ref : colliderBodies)
    if (engine::Body* b = ref.Get()) engine::Destroy(*b);
  colliderBodies.clear();
  if (GrapplerCoolDownHandler* cd = cdRespond.Get()) cd->onCoolDown = false;
  if (PlayerController* hero = playerController.Get()) hero->EnableMovementAbility();
}

void DefaultGrappler::Describe(engine::Fields& f) {
  f("grabRadius", grabRadius);
  f("claw", claw);
  f("grapplerAnimator", grapplerAnimator);
  f("playerController", playerController);
  f("detector", detector);
  f("grapplerThrowTrigger", grapplerThrowTrigger);
  f("grapplerIdleTrigger", grapplerIdleTrigger);
  f("clawReleaseTrigger", clawReleaseTrigger);
  f("clawGrabTrigger", clawGrabTrigger);
  f("cdRespond", cdRespond);
  f("grapplerController", grapplerController);
  f("slowDownDuration", slowDownDuration);
  f("Colliders", Colliders);
  f("Particle", Particle);
}

}  // namespace game
