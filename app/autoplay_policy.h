#pragma once
// The autoplayer's policy in one place: where it throws from, which claw it takes into a level,
// what it buys and when. Everything here is a decision a strong player makes from what the level
// shows; the autoplayer (app/autoplayer.h) only carries the decisions out with the pointer.
#include "engine/core/math.h"
#include "game/core/claw_type.h"

namespace game {
class UpgradeableObject;
}

namespace app {

// Where the claw closes, measured on the shipped throw: 6 m ahead of the hero at the first reach
// level and 0.5 m more for each level above it (the arm runs at 10 m/s, its checkpoints are
// 0.05 s apart, and it slows to a stop over half a second after the one it stops at), a little to
// the right of the hero (the shoulder). A claw pickup's growth scales all of it.
struct ClawThrow {
  float reach;    // metres ahead of the hero
  float side;     // metres to its right
  float seconds;  // from the release to the grab
};
ClawThrow ThrowAt(int reachLevel, float scale);

// Where a cluster that moves at `velocity` will be once a throw released now closes on it.
engine::Vec2 Lead(engine::Vec2 centre, engine::Vec2 velocity, const ClawThrow& t);

// What a level brings, as the autoplayer reads it from the scene before it chooses a claw.
struct LevelTraits {
  bool grabless = false;  // the claw grabs nobody here
  int spawnPoints = 0;
  // The spawn points spread over this share of the ring round the landmark (0..1): a handful
  // of points close together send their zombies in streams, points all round make a crowd.
  float spread = 0;
  int largestWave = 0;
  int claws = 1;  // how many claws the level offers (Default, then Ice, then Magnet)
};
game::ClawType ChooseClaw(const LevelTraits& level);

// The upgrade to buy next for `claw`: true for its size, false for its reach; none when both are
// at their top (`any` false).
struct UpgradeChoice {
  bool any = false;
  bool size = false;
};
UpgradeChoice NextUpgrade(const game::UpgradeableObject& claw, game::ClawType type);

}  // namespace app
