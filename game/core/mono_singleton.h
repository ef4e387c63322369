#pragma once
// MonoSingleton<T>: how components reach the one scene-wide manager of a kind.
//
//   SpawnManager::Instance()->CountAndSpawnNextWave();
//
// The cached handle empties itself when its object dies (a level load, say), and the next read
// searches the loaded scenes again, so a manager of the new level is found without any reset.
// Nothing is ever created here and duplicates are not removed: the first active one wins.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"

namespace game {

template <class T>
class MonoSingleton : public engine::Component {
 public:
  // The cached manager, or the first active T in the loaded scenes; null when there is none
  // (and the next read searches again).
  static T* Instance() {
    if (T* cached = instance.Get()) return cached;
    engine::World* world = engine::World::Current();
    T* found = world ? world->template FindFirst<T>() : nullptr;
    instance = found;
    return found;
  }

 protected:
  static inline engine::Ref<T> instance;
};

}  // namespace game
