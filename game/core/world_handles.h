#pragma once
// WorldHandles: the handles the game keeps to its one-of-a-kind objects (the scene-wide
// managers MonoSingleton finds, the level manager, the practice pool), one set per world
// (World::GetService<WorldHandles>()). A handle kept in a static would be shared by every world
// of the process and could hand one world another's manager.
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/service.h"
#include "engine/core/world.h"

namespace game {

class WorldHandles : public engine::Service {
 public:
  explicit WorldHandles(engine::World&) {}

  // The object kept for T, or null (never kept, or destroyed since). By the type's number:
  // asked for many times a frame.
  template <class T>
  T* Get() const {
    const size_t slot = engine::TypeSlot<T>();
    return slot < kept_.size() ? engine::Ref<T>::FromObject(kept_[slot].Target()) : nullptr;
  }
  template <class T>
  void Set(T* target) {
    const size_t slot = engine::TypeSlot<T>();
    if (slot >= kept_.size()) kept_.resize(slot + 1);
    kept_[slot].Reset(engine::Ref<T>::ToObject(target));
  }

 private:
  std::vector<engine::RefBase> kept_;
};

// The first active T (a component type, or an interface one implements) in the running world's
// loaded scenes, kept in its WorldHandles until that object dies; null when there is none (and
// the next call searches again). MonoSingleton's Instance(), and how a folder finds a part of a
// folder above it through an interface kept below both.
template <class T>
T* FindKept() {
  engine::World* world = engine::World::Current();
  if (!world) return nullptr;
  WorldHandles& handles = world->GetService<WorldHandles>();
  if (T* kept = handles.Get<T>()) return kept;
  T* found = world->template FindFirst<T>();
  handles.Set<T>(found);
  return found;
}

}  // namespace game
