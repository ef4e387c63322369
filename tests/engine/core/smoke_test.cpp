/*
 * Runs three frames of an empty world and checks their count.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"

TEST(World, RunsEmptyFrames) {
  engine::World world;
  for (int i = 0; i < 3; ++i) world.Frame(1.f / 60.f);
  EXPECT_EQ(engine::Time::FrameCount(), 3u);
}
