#pragma once
// A label that shows how often the last object hit has been hit ("CubeHit 3 times").
#include "engine/core/engine.h"
#include "game/library/observer_event.h"

namespace engine {
class UIText;
}

namespace game {

class UIHitCounter : public engine::Component,
                     public kit::observer::IGameEventListener<engine::SceneObject*> {
 public:
  void Describe(engine::Fields& f) override;
  void Validate(engine::FieldProblems& problems) const override;
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnEventRaised(engine::SceneObject* item) override;

 private:
  kit::observer::GameObjectEvent* eventSO = nullptr;
  engine::UIText* scoreText = nullptr;
};

}  // namespace game
