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
#include "game/core/world_handles.h"

namespace game {

template <class T>
class MonoSingleton : public engine::Component {
 public:
  // The kept manager, or the first active T in the loaded scenes; null when there is none
  // (and the next read searches again).
  static T* Instance() { return FindKept<T>(); }
};

}  // namespace game
