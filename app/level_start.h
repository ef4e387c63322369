#pragma once
// Starting a level as a player does: the level is entered (through the loading scene, as the
// game starts, or straight into its scene), it plays for half a second while the player looks
// at it, and then the player taps the start panel in the middle of the screen. The headless and
// offscreen runs, the tests and the benchmarks all start their levels here, so they all start
// them the same way.
#include "engine/core/world.h"

namespace app {

// Frames a level plays, once its scene is in play, before the start tap.
inline constexpr int kSettleFrames = 30;
// Frames an offscreen run goes on after the level is won or lost: the win panel opens 1.5 s
// after the win, and its unlock display fills after that.
inline constexpr int kEndPanelFrames = 240;
// Frames the loading scene may take to bring a level in (its wait is 3 s) before a synchronous
// start gives up.
inline constexpr int kLoadingFrames = 600;

enum class LevelEntry {
  // Through the loading scene (build index 0): its level manager loads the level after its wait,
  // at a later frame, and stays for the whole run.
  ThroughLoadingScene,
  // Straight into the level's scene, now, with the one object of the loading scene that a level
  // needs brought along and kept across loads: the tuning. No level manager comes along.
  Direct,
};

// Sends `world`, whose scene source is the game's content, into level `level`. Through the
// loading scene, 0 or less means the saved level; the level becomes the level override (the
// command line's --level), which only the loading scene reads. The game state is set back to
// `loaded`, as at launch, so that in a process that has played before (tests, benchmarks) a
// level starts as the first one of a run does.
void EnterLevel(engine::World& world, int level,
                LevelEntry entry = LevelEntry::ThroughLoadingScene);

// The start tap: a press and release in the middle of the screen, taken by the next frame.
void TapStartPanel(engine::World& world);

// The player's start, one frame at a time, for loops that run the frames themselves: call
// BeforeFrame() before every frame. Once a level scene is in play it counts kSettleFrames frames
// and then taps the start panel.
class LevelStart {
 public:
  explicit LevelStart(engine::World& world) : world_(world) {}
  // Feeds this frame's input.
  void BeforeFrame();
  bool Tapped() const { return tapped_; }
  // Frames run since the level's scene came into play (not counting the one about to run).
  int FramesInLevel() const { return framesInLevel_; }

 private:
  engine::World& world_;
  int framesInLevel_ = 0;
  bool tapped_ = false;
};

// EnterLevel, then frames of 1/60 s until `level` is the scene in play. False when it is not
// within kLoadingFrames. The level override is cleared on return: the loading scene has made
// its choice.
bool LoadLevel(engine::World& world, int level, LevelEntry entry = LevelEntry::ThroughLoadingScene);

// LoadLevel, then LevelStart's settling frames and its tap, then one more frame, so that the
// start panel has gone and play has begun when it returns. False when the level did not load.
bool StartLevel(engine::World& world, int level,
                LevelEntry entry = LevelEntry::ThroughLoadingScene);

}  // namespace app
