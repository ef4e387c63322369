#pragma once
// WorldHandles: the handles the game keeps to its one-of-a-kind objects (the scene-wide
// managers MonoSingleton finds, the level manager, the practice pool), one set per world
// (World::GetService<WorldHandles>()). A handle kept in a static would be shared by every world
// of the process and could hand one world another's manager.
#include <typeinfo>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/service.h"
#include "engine/core/world.h"

namespace game {

class WorldHandles : public engine::Service {
 public:
  explicit WorldHandles(engine::World&) {}

  // The object kept for this type, or null (never kept, or destroyed since).
  engine::Object* Get(const std::type_info& type) const {
    const Entry* e = Find(type);
    return e ? e->ref.Target() : nullptr;
  }
  void Set(const std::type_info& type, engine::Object* target) {
    if (Entry* e = Find(type)) {
      e->ref.Reset(target);
      return;
    }
    entries_.push_back({&type, engine::RefBase(target)});
  }

 private:
  struct Entry {
    const std::type_info* type;
    engine::RefBase ref;
  };
  // A handful of kinds, asked for many times a frame: a short walk comparing the type's record
  // first, as World::FindService does, and by name only where one type has two records.
  Entry* Find(const std::type_info& type) const {
    for (const Entry& e : entries_)
      if (e.type == &type) return const_cast<Entry*>(&e);
    for (const Entry& e : entries_)
      if (*e.type == type) return const_cast<Entry*>(&e);
    return nullptr;
  }

  std::vector<Entry> entries_;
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
  if (engine::Object* kept = handles.Get(typeid(T))) return engine::Ref<T>::FromObject(kept);
  T* found = world->template FindFirst<T>();
  handles.Set(typeid(T), engine::Ref<T>::ToObject(found));
  return found;
}

}  // namespace game
