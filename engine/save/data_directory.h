#pragma once
// Where the save file and the analytics log live: --data-dir when given, else
// $XDG_DATA_HOME/clawward, else $HOME/.local/share/clawward.
#include <string>

#include "engine/save/file_system.h"

namespace engine {

struct DataDirectoryResult {
  std::string path;
  std::string error;  // empty on success; otherwise a line for the player

  bool ok() const { return error.empty(); }
};

// Picks the directory from the override and the two environment values (null = unset).
// XDG_DATA_HOME counts only when absolute, as the XDG rules say.
DataDirectoryResult ResolveDataDirectory(const std::string& overrideDir, const char* xdgDataHome,
                                         const char* home);

// Resolves from the environment and creates the directory with its parents.
DataDirectoryResult DataDirectory(const std::string& overrideDir,
                                  FileSystem& fs = FileSystem::Real());

}  // namespace engine
