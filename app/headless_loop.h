#pragma once
#include "app/options.h"
#include "engine/core/world.h"

namespace app {

// Runs frames at a fixed 1/60 s without drawing until the level is won or lost or the frames
// run out; prints the outcome ("win", "fail" or "unfinished"). Returns the exit code.
int RunHeadless(const Options& options, engine::World& world);

}  // namespace app
