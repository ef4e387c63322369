/*
 * Chooses the directory for saved data, then creates it. The choice depends only on the arguments
 * passed in; the wrapper below supplies the environment values and does the disk work.
 */
#include "engine/save/data_directory.h"

#include <cstdlib>

namespace engine {

DataDirectoryResult ResolveDataDirectory(const std::string& overrideDir, const char* xdgDataHome,
                                         const char* home) {
  if (!overrideDir.empty()) return {overrideDir, ""};
  // An empty or relative value, such as "data", falls through to the home directory.
  if (xdgDataHome && xdgDataHome[0] == '/') return {std::string(xdgDataHome) + "/clawward", ""};
  if (home && home[0] != '\0') return {std::string(home) + "/.local/share/clawward", ""};
  return {"", "no place for saved progress: HOME is not set; give one with --data-dir"};
}

DataDirectoryResult DataDirectory(const std::string& overrideDir, FileSystem& fs) {
  DataDirectoryResult result =
      ResolveDataDirectory(overrideDir, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  if (!result.ok()) return result;
  const FsStatus made = fs.MakeDirectories(result.path);
  // The path stays filled in beside the error, so callers must test ok() rather than look for an
  // empty path.
  if (!made.ok()) result.error = "cannot use data directory (" + made.message + ")";
  return result;
}

}  // namespace engine
