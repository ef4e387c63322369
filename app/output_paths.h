#pragma once
// The files a run is asked to write (--state-out, --report, --record, --screenshot,
// --record-audio) must not be the player's own: a snapshot written over save.json would lose
// the progress at the next start.
#include <string>

#include "app/options.h"

namespace app {

// The player's files this run could touch: the save and the analytics log in the data folder
// (--data-dir or the user's), the settings in the config folder. Resolved without creating
// anything.
struct PlayerFiles {
  std::string save, analytics, settings;
};
PlayerFiles PlayerFilesOf(const Options& options);

// True when both paths name one file: the same file when both exist (through links, other
// spellings or hard links), otherwise the same place once links and dots are resolved.
bool SameFile(const std::string& a, const std::string& b);

// One line for the first output flag that names a player's file, naming both; empty when none
// does.
std::string OutputOverPlayerFile(const Options& options, const PlayerFiles& files);

}  // namespace app
