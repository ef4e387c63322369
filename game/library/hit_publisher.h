#pragma once
// Something that gets hit (the practice target): each trigger volume that touches it (the claw)
// counts one hit and raises the hit event with this object, so a counter and an effect can
// answer without knowing it.
#include <string>

#include "engine/core/engine.h"
#include "game/library/observer_event.h"

namespace game {

class HitPublisher : public engine::Component {
 public:
  // Where an effect for a hit plays.
  engine::Ref<engine::SceneObject> particlePos;

  const std::string& SFX() const { return sfx; }
  int HitCounter() const { return hitCounter; }

  void Describe(engine::Fields& f) override;
  void Validate(engine::FieldProblems& problems) const override;
  void OnCreate() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  kit::observer::GameObjectEvent* eventSO = nullptr;
  // The name of a sound for a hit; kept for the content, nothing plays it yet.
  std::string sfx;
  int hitCounter = 0;
};

}  // namespace game
