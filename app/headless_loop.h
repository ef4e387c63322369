#pragma once
#include "app/options.h"
#include "engine/core/world.h"

namespace app {

class ReplayFeeder;
class ReplayRecorder;
class RunReport;

// What watches or drives a run besides the player: each may be null.
struct RunHooks {
  // Plays the replay's input instead of the scripted player, for exactly its frames.
  ReplayFeeder* replay = nullptr;
  ReplayRecorder* recorder = nullptr;
  RunReport* report = nullptr;
};

// Runs frames at a fixed 1/60 s without drawing until the level is won or lost or the frames
// run out (a replay: its own frames at their own times); prints the outcome ("win", "fail" or
// "unfinished"). Returns the exit code.
int RunHeadless(const Options& options, engine::World& world, const RunHooks& hooks = {});

// The autoplayer's options from the command line's.
struct AutoplayOptions;
AutoplayOptions AutoplayOptionsOf(const Options& options);

// "win", "fail" or "unfinished", from the game state as it is.
const char* GameOutcome();

}  // namespace app
