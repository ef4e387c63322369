#include "engine/effects/effect_pool.h"

#include "engine/effects/particle_effect.h"

namespace engine {

SceneObject& EffectPool::Show(const TemplateRef& effect, const Vec3& position,
                              const Quat& rotation) {
  // Copies whose scene went away are forgotten here, so the list keeps to the live ones.
  copies_.ForgetGone();
  if (SceneObject* parked = copies_.TakeFree(effect.root)) {
    parked->transform().SetPositionAndRotation(position, rotation);
    parked->SetActive(true);
    return *parked;
  }
  // Made where it shows and switched on at once, so it plays from its first frame.
  SceneObject& o = world_.CreateCopy(*effect.root, nullptr, &position, &rotation);
  copies_.Keep(effect.root, o);
  return o;
}

void EffectPool::Prepare(const TemplateRef& effect, int count) {
  if (!effect) return;
  copies_.ForgetGone();
  for (int have = static_cast<int>(copies_.KeptCount(effect.root)); have < count; ++have) {
    // Made switched off, so that making it plays nothing.
    SceneObject* o =
        copies_.MakeCopy(effect.root, *effect.root, world_, nullptr, [](SceneObject& copy) {
          if (auto* particles = copy.Get<ParticleEffect>()) particles->ReserveParticles();
        });
    copies_.ParkKept(*o);
  }
}

bool EffectPool::Owns(const SceneObject& object) const {
  return copies_.Keeps(object);
}

void EffectPool::Park(SceneObject& object) {
  if (copies_.ParkKept(object)) object.SetActive(false);
}

size_t EffectPool::ParkedCount() const {
  return copies_.ParkedKeptCount();
}

SceneObject& ShowEffect(const TemplateRef& effect, const Vec3& position, const Quat& rotation) {
  return World::Require().GetService<EffectPool>().Show(effect, position, rotation);
}

}  // namespace engine
