#pragma once
// An effect that plays where the last hit object wants it (its HitPublisher's particlePos).
// One effect serves every target: a hit while it plays moves it without restarting it.
#include "engine/core/engine.h"
#include "game/library/observer_event.h"

namespace engine {
class ParticleEffect;
}

namespace game {

class CubeParticles : public engine::Component,
                      public kit::observer::IGameEventListener<engine::SceneObject*> {
 public:
  void Describe(engine::Fields& f) override;
  void Validate(engine::FieldProblems& problems) const override;
  void OnEnable() override;
  void OnDisable() override;
  void OnEventRaised(engine::SceneObject* item) override;

 private:
  kit::observer::GameObjectEvent* eventSO = nullptr;
  engine::Ref<engine::ParticleEffect> particleFX;
};

}  // namespace game
