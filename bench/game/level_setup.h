#pragma once
// Levels in the benchmarks start as they do in play: the tuning object that the loading scene
// keeps across loads is there before the level's own objects.
#include <memory>

#include "engine/content/content_library.h"
#include "engine/core/world.h"

namespace bench {

inline void LoadLevelAsInPlay(engine::World& world, engine::ContentLibrary& library, int level) {
  for (auto& root : library.BuildScene(0)) {
    if (root->name != "SETTINGS") continue;
    engine::SceneObject& kept = world.Adopt(std::move(root));
    world.KeepAcrossLoads(kept);
  }
  world.LoadSceneNow(level);
}

}  // namespace bench
