/*
 * Moves one shared effect to the spot the hit object names, then starts it if it is idle. The
 * event asset keeps raw listener pointers and outlives the level, so the registration made on
 * enable has to be undone on disable.
 */
#include "game/library/cube_particles.h"

#include "engine/effects/particle_effect.h"
#include "game/library/hit_publisher.h"

namespace game {

void CubeParticles::Describe(engine::Fields& f) {
  f("eventSO", eventSO);
  f("particleFX", particleFX);
}

void CubeParticles::Validate(engine::FieldProblems& problems) const {
  if (!eventSO) problems.push_back({"eventSO", "hit particles need the hit event they answer"});
}

void CubeParticles::OnEnable() {
  if (eventSO) eventSO->RegisterListener(this);
}

void CubeParticles::OnDisable() {
  if (eventSO) eventSO->UnregisterListener(this);
}

void CubeParticles::OnEventRaised(engine::SceneObject* item) {
  HitPublisher* publisher = item ? item->Get<HitPublisher>() : nullptr;
  engine::ParticleEffect* fx = particleFX.Get();
  if (!publisher || !fx) return;
  // With no particlePos the effect stays where it was and can still play.
  if (engine::SceneObject* at = publisher->particlePos.Get())
    fx->transform().SetPosition(at->transform().Position());
  if (!fx->IsPlaying()) fx->Play();
}

}  // namespace game
