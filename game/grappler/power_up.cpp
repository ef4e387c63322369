#include "game/grappler/power_up.h"

#include "engine/effects/effect_pool.h"
#include "engine/effects/particle_effect.h"
#include "engine/motion/tween.h"
#include "engine/physics/physics.h"
#include "game/enemies/enemy_controller.h"

namespace game {

namespace {

// The colliders a push finds, kept by the world from push to push: the growth outlives the
// pickup that began it, and its first push comes in the middle of play.
class PushResults : public engine::Service {
 public:
  explicit PushResults(engine::World&) {}
  std::vector<engine::Collider*> found;
};

// What the growth needs after the pickup is gone: it keeps its own copies.
struct Push {
  engine::Ref<engine::SceneObject> center;
  float force;
  uint32_t mask;
  void operator()() const {
    engine::SceneObject* c = center.Get();
    if (!c) return;
    engine::Vec3 at = c->transform().Position();
    std::vector<engine::Collider*>& found =
        engine::World::Require().GetService<PushResults>().found;
    engine::Physics::OverlapSphere(at, PowerUp::kPushRadius, mask, found);
    for (engine::Collider* collider : found) {
      engine::Body* body = collider->AttachedBody();
      if (!body) continue;
      engine::Vec3 blow = force * (collider->transform().Position() - at);
      body->AddForce(blow, engine::ForceMode::VelocityChange);
      // A walking enemy sets its own velocity each step: it takes the blow on in its walk.
      if (auto* walker = body->object().Get<EnemyController>()) walker->Push(blow);
    }
  }
};

}  // namespace

void PowerUp::OnCreate() {
  // Its burst is ready from the level start, not copied at the pickup in the middle of play.
  if (particle) world()->GetService<engine::EffectPool>().Prepare(particle, 1);
}

void PowerUp::OnStart() {
  // Once the level has made its room (its pools size the physics as they are made), the push
  // list takes as much.
  engine::Physics::ReserveQueryResults(world()->GetService<PushResults>().found);
}

void PowerUp::OnTriggerEnter(engine::Collider& other) {
  if (other.object().tag != kClawTag) return;
  engine::SceneObject* grown = claw.Get();
  if (!grown) return;
  for (auto& effect : clawParticles)
    if (effect) effect->Play();
  std::vector<engine::Ref<engine::ParticleEffect>> effects = clawParticles;
  float s = sizeIncreaseAmount;
  engine::Tween::Scale(grown->transform(), engine::Vec3(s, s, s), scaleDuration)
      .SetEase(scaleEase)
      .OnUpdate(Push{clawCenter, force, 1u << static_cast<uint32_t>(enemyLayer)})
      .OnComplete([effects] {
        for (const auto& effect : effects)
          if (effect) effect->Stop();
      });
  // Through the effect pool: the burst goes back there when it is done, for the next pickup.
  if (particle)
    engine::ShowEffect(particle, transform().Position(), particle.root->transform().Rotation());
  engine::Destroy(object());
}

void PowerUp::Describe(engine::Fields& f) {
  f("sizeIncreaseAmount", sizeIncreaseAmount);
  f("scaleDuration", scaleDuration);
  f("scaleEase", scaleEase);
  f("claw", claw);
  f("clawCenter", clawCenter);
  f("particle", particle);
  f("clawParticles", clawParticles);
  f("force", force);
  f("enemyLayer", enemyLayer);
}

void PowerUp::Validate(engine::FieldProblems& problems) const {
  if (enemyLayer < 0 || enemyLayer > 31) problems.push_back({"enemyLayer", "a layer is 0..31"});
  if (scaleDuration < 0) problems.push_back({"scaleDuration", "cannot be negative"});
}

}  // namespace game
