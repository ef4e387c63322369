#pragma once
// MonoSingleton<T>: how components reach the one scene-wide manager of a kind.
//
//   SpawnManager::Instance()->CountAndSpawnNextWave();
//
// The manager is looked for in the world that asks (the one whose frame this is, else the
// newest) and kept in that world's WorldHandles, so two worlds never see each other's. The kept
// handle empties itself when its object dies (a level load, say), and the next read searches
// the loaded scenes again, so a manager of the new level is found without any reset. Nothing is
// ever created here and duplicates are not removed: the first active one wins.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "game/core/world_handles.h"

namespace game {

template <class T>
class MonoSingleton : public engine::Component {
 public:
  // The kept manager, or the first active T in the loaded scenes; null when there is none
  // (and the next read searches again).
  static T* Instance() {
    engine::World* world = engine::World::Current();
    if (!world) return nullptr;
    WorldHandles& handles = world->GetService<WorldHandles>();
    if (engine::Object* kept = handles.Get(typeid(T))) return static_cast<T*>(kept);
    T* found = world->template FindFirst<T>();
    handles.Set(typeid(T), found);
    return found;
  }
};

}  // namespace game
