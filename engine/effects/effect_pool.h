#pragma once
// EffectPool (World::GetService<EffectPool>()): one-shot effects shown again and again, such as
// a blood splash at every death, come from here instead of being copied from their template and
// destroyed each time. A copy that has finished playing is switched off and kept; the next
// showing of the same template switches it on again at its new place. Copies belong to the
// scene like any other root object and go with it when a level loads. It is the engine's
// template pool keyed by template, keeping its copies: a copy is free once parked back here.
#include "engine/core/engine.h"
#include "engine/core/template_pool.h"

namespace engine {

class EffectPool : public Service {
 public:
  explicit EffectPool(World& world) : world_(world) {}

  // A copy of `effect` at `position` and `rotation`, switched on: a parked one when there is
  // one, otherwise a new copy.
  SceneObject& Show(const TemplateRef& effect, const Vec3& position, const Quat& rotation);
  // Makes parked copies of `effect` up to `count` in all (shown or parked), so that as many
  // showings at once need no copying; a level start calls this for its frequent effects.
  void Prepare(const TemplateRef& effect, int count);
  // Whether `object` is a copy this pool handed out (and takes back when it is done).
  bool Owns(const SceneObject& object) const;
  // Switches a copy this pool handed out off and keeps it for the next showing.
  void Park(SceneObject& object);
  size_t ParkedCount() const;

 private:
  using Copies = TemplatePool<const SceneObject*>;
  World& world_;
  Copies copies_{Copies::Reuse::Kept, /*parked back here*/ nullptr, /*grows=*/true};
};

// Shows a one-shot effect through the current world's pool.
SceneObject& ShowEffect(const TemplateRef& effect, const Vec3& position, const Quat& rotation);

}  // namespace engine
