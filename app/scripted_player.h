#pragma once
// Plays the game a little where no person does (headless and offscreen runs): it taps the
// start panel once a level has loaded, and reports how the level ended.
#include "app/options.h"
#include "engine/core/world.h"

namespace app {

class ScriptedPlayer {
 public:
  ScriptedPlayer(engine::World& world, const Options& options);
  // Feeds this frame's input.
  void BeforeFrame();
  // The level was won or lost.
  bool Finished() const;
  // "win", "fail" or "unfinished".
  const char* Outcome() const;

 private:
  engine::World& world_;
  Options options_;
  int levelFrames_ = 0;
  bool tapped_ = false;
};

}  // namespace app
