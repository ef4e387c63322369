#pragma once
// What the game benchmarks share: the shipped content and the level they play. Their levels are
// entered straight into the level's scene (app::EnterLevel's Direct), with the tuning the
// loading scene keeps, so that a level start measures the level and not the loading scene.
#include <filesystem>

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

}  // namespace bench
