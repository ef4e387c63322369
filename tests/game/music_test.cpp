// The music director's choice of layers by game state; the shipped level played with it is in
// tests/scenario/pause_settings_test.cpp.
#include <gtest/gtest.h>

#include "game/ui/music_director.h"

namespace {

using game::GameState;
using game::MusicMix;

TEST(MusicDirector, TheCalmLayerHoldsTheLevelAndTheWaveLayerJoinsWhileAWaveWalks) {
  game::MusicDirector director;
  director.endLevel = 0.4f;
  struct Case {
    GameState state;
    bool walking;
    MusicMix mix;
  };
  const Case cases[] = {
      {GameState::loaded, false, {1, 0}},   // the start panel
      {GameState::loaded, true, {1, 0}},    // a wave left over from the level before
      {GameState::started, false, {1, 0}},  // counting down between waves
      {GameState::started, true, {1, 1}},  {GameState::win, false, {0.4f, 0}},
      {GameState::fail, true, {0.4f, 0}},  // the zombies that took the landmark walk on
  };
  for (const Case& c : cases) {
    const MusicMix mix = director.MixFor(c.state, c.walking);
    EXPECT_EQ(mix, c.mix) << static_cast<int>(c.state) << " walking " << c.walking;
  }
}

}  // namespace
