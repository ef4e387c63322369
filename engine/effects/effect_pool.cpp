/*
 * Recycles effect copies by switching them off and on, matching each to its template by the
 * address of the template's root. Show reuses a parked copy or makes one, Prepare stocks parked
 * ones ahead, and Park marks a copy free for a later Show.
 */
#include "engine/effects/effect_pool.h"

#include <algorithm>

#include "engine/effects/particle_effect.h"

namespace engine {

SceneObject& EffectPool::Show(const TemplateRef& effect, const Vec3& position,
                              const Quat& rotation) {
  // Copies whose scene went away are forgotten here, so the list keeps to the live ones.
  std::erase_if(copies_, [](const Copy& c) { return !c.object; });
  for (Copy& c : copies_) {
    if (!c.parked || c.source != effect.root) continue;
    SceneObject& o = *c.object;
    // Flag and place are set before activation, so whatever runs on switching on sees the new
    // place, and a nested Show cannot take this copy.
    c.parked = false;
    o.transform().SetPositionAndRotation(position, rotation);
    o.SetActive(true);
    return o;
  }
  SceneObject& o = world_.CreateCopy(*effect.root, nullptr, &position, &rotation);
  copies_.push_back({Ref<SceneObject>(o), effect.root, false});
  return o;
}

void EffectPool::Prepare(const TemplateRef& effect, int count) {
  if (!effect) return;
  // Dead entries must go first, or they would count below and leave too few copies.
  std::erase_if(copies_, [](const Copy& c) { return !c.object; });
  int have = static_cast<int>(std::count_if(
      copies_.begin(), copies_.end(), [&](const Copy& c) { return c.source == effect.root; }));
  // With count 5, 2 shown and 1 parked, two more are made.
  for (; have < count; ++have) {
    // Made switched off, so that making it plays nothing.
    std::unique_ptr<SceneObject> copy = CopyTree(*effect.root);
    if (auto* particles = copy->Get<ParticleEffect>()) particles->ReserveParticles();
    copy->SetActive(false);
    SceneObject& o = world_.Adopt(std::move(copy));
    copies_.push_back({Ref<SceneObject>(o), effect.root, true});
  }
}

bool EffectPool::Owns(const SceneObject& object) const {
  return std::any_of(copies_.begin(), copies_.end(),
                     [&](const Copy& c) { return c.object.Get() == &object; });
}

void EffectPool::Park(SceneObject& object) {
  for (Copy& c : copies_) {
    // An object the pool does not hold matches no entry and stays as it was.
    if (c.object.Get() != &object) continue;
    c.parked = true;
    object.SetActive(false);
    return;
  }
}

size_t EffectPool::ParkedCount() const {
  return static_cast<size_t>(
      std::count_if(copies_.begin(), copies_.end(), [](const Copy& c) { return c.parked; }));
}

SceneObject& ShowEffect(const TemplateRef& effect, const Vec3& position, const Quat& rotation) {
  return World::Require().GetService<EffectPool>().Show(effect, position, rotation);
}

}  // namespace engine
