#pragma once
// What the command line asks of this run.
#include <cstdint>
#include <string>

namespace app {

struct Options {
  std::string contentDir;  // empty: found beside the binary (app/player_setup.h)
  std::string dataDir;     // empty: the user's data directory
  std::string configDir;   // empty: the user's config directory
  bool mute = false;
  std::string recordAudio;  // a WAV of the mixed sound, written at the end
  uint32_t seed = 1;
  bool headless = false;
  bool offscreen = false;
  bool checkContent = false;
  bool verbose = false;
  bool fullscreen = false;
  bool autoThrow = false;
  bool autoplay = false;            // the autoplayer plays (app/autoplayer.h)
  bool autoplayNoUpgrades = false;  // ... without the upgrade and claw change pads
  bool campaign = false;            // ... on through the next-level button to the last level
  int frames = -1;                  // -1: until the game ends (windowed) or forever
  int level = 0;                    // 0: the saved level
  bool levelGiven = false;          // --level was on the command line (checked against the build)
  std::string scene;  // a named scene outside the level order ("practice"); empty: a level
  int width = 540;
  int height = 960;
  std::string screenshot;
  int screenshotEvery = 0;
  std::string screenshotDir;
  std::string recordPath;  // --record: write the run's replay here
  std::string replayPath;  // --replay: play this replay instead of a player
  std::string stateOut;    // --state-out: the end-of-run snapshot
  std::string reportPath;  // --report: the per-level run report
};

}  // namespace app
