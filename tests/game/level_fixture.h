#pragma once
// A headless world with a build of scenes made in code, for the level-flow tests of the game
// core and the waves: each scene is a function that builds its root objects.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/save/save_store.h"
#include "engine/save/tracking.h"
#include "game/core/game_manager.h"
#include "game/core/level_manager.h"

namespace gametest {

constexpr float kFrame = 1.f / 60.f;

using Roots = std::vector<std::unique_ptr<engine::SceneObject>>;

class BuildScenes : public engine::SceneSource {
 public:
  std::vector<std::function<Roots()>> scenes;

  // `count` scenes that hold nothing but an object named after their index.
  static BuildScenes Empty(int count) {
    BuildScenes b;
    for (int i = 0; i < count; ++i) {
      b.scenes.push_back([i] {
        Roots r;
        r.push_back(engine::SceneObject::CreateDetached("Scene " + std::to_string(i)));
        return r;
      });
    }
    return b;
  }
  int SceneCount() const override { return static_cast<int>(scenes.size()); }
  Roots BuildScene(int index) override { return scenes[static_cast<size_t>(index)](); }
};

// A fresh world with a memory-only save store, empty analytics and a captured log; the game
// state and the asked-for level come fresh with the world.
class LevelWorld {
 public:
  explicit LevelWorld(BuildScenes build = BuildScenes::Empty(4)) : scenes(std::move(build)) {
    engine::SaveStore::Install(nullptr);
    engine::Tracking::Reset();
    engine::Log::StartCapture();
    world.SetSceneSource(&scenes);
  }
  ~LevelWorld() { engine::Log::StopCapture(); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(kFrame);
  }
  // Frames until `seconds` of game time have passed.
  void Run(float seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5f)); }
  // Captured log lines that contain `fragment`.
  int LogLines(std::string_view fragment) const {
    int n = 0;
    for (const std::string& line : engine::Log::Captured())
      if (line.find(fragment) != std::string::npos) ++n;
    return n;
  }

  BuildScenes scenes;
  engine::World world;
};

}  // namespace gametest
