#pragma once
// Levels in the benchmarks start as they do in play: the tuning object that the loading scene
// keeps across loads is there before the level's own objects.
#include <filesystem>
#include <memory>

#include "app/bootstrap.h"
#include "engine/content/content_library.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/save/save_store.h"

namespace bench {

inline constexpr float kFrame = 1.f / 60.f;
inline constexpr int kLevelScene = 3;

// The shipped content, loaded once for the whole run and never freed: it must outlive every
// world made from it, down to the process exit.
inline engine::ContentLibrary& GameContent() {
  static engine::ContentLibrary* library = [] {
    app::RegisterAllTypes();
    engine::Log::SetVerbose(false);
    engine::SaveStore::Install(nullptr);
    return new engine::ContentLibrary(std::filesystem::path(CLAWWARD_SOURCE_DIR) / "content");
  }();
  return *library;
}

inline void LoadLevelAsInPlay(engine::World& world, engine::ContentLibrary& library, int level) {
  for (auto& root : library.BuildScene(0)) {
    if (root->name != "SETTINGS") continue;
    engine::SceneObject& kept = world.Adopt(std::move(root));
    world.KeepAcrossLoads(kept);
  }
  world.LoadSceneNow(level);
}

}  // namespace bench
