#pragma once
// A claw pickup: the first claw that touches it grows to `sizeIncreaseAmount` over
// `scaleDuration`, blowing the zombies around the claw away while it grows. The pickup is gone at
// once, leaving its effect behind; the growth carries on without it.
#include <vector>

#include "engine/core/engine.h"
#include "engine/motion/ease.h"

namespace engine {
class ParticleEffect;
}

namespace game {

class PowerUp : public engine::Component {
 public:
  static constexpr const char* kClawTag = "Claw";
  // Zombies this far from the claw's centre are blown away while it grows.
  static constexpr float kPushRadius = 8;

  float sizeIncreaseAmount = 1.5f;
  float scaleDuration = 0.5f;
  engine::Ease scaleEase = engine::Ease::Linear;
  engine::Ref<engine::SceneObject> claw;
  engine::Ref<engine::SceneObject> clawCenter;
  engine::TemplateRef particle;
  std::vector<engine::Ref<engine::ParticleEffect>> clawParticles;
  float force = 1;
  int enemyLayer = 6;

  void OnCreate() override;
  void OnStart() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void Describe(engine::Fields& f) override;
  void Validate(engine::FieldProblems& problems) const override;
};

}  // namespace game
