/*
 * Works out where the player's own files lie and compares the paths a run would write with them.
 * PlayerFilesOf resolves the folders, SameFile decides whether two paths meet, and
 * OutputOverPlayerFile tries the pairs and words the refusal. The check has to run before any
 * output is opened, since opening a file for writing may already empty it.
 */
#include "app/output_paths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/save/data_directory.h"
#include "engine/save/save_store.h"
#include "engine/save/tracking.h"
#include "engine/save/user_settings.h"

namespace app {

PlayerFiles PlayerFilesOf(const Options& options) {
  PlayerFiles files;
  engine::DataDirectoryResult data = engine::ResolveDataDirectory(
      options.dataDir, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  // A folder that cannot be resolved leaves its paths empty, and an empty path matches nothing.
  if (data.ok()) {
    files.save = data.path + "/" + engine::SaveStore::kFileName;
    files.analytics = data.path + "/" + engine::Tracking::kFileName;
  }
  engine::DataDirectoryResult config = engine::ResolveConfigDirectory(
      options.configDir, std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  if (config.ok()) files.settings = config.path + "/" + engine::SettingsStore::kFileName;
  return files;
}

bool SameFile(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  std::error_code ec;
  // equivalent() needs existing files, so it sees hard links but cannot judge a file yet to be
  // made.
  if (std::filesystem::exists(a, ec) && std::filesystem::exists(b, ec))
    return std::filesystem::equivalent(a, b, ec) && !ec;
  // Resolves the part that exists and tidies the rest: with /d present, /d/x/../save.json becomes
  // /d/save.json.
  const std::filesystem::path ca = std::filesystem::weakly_canonical(a, ec);
  if (ec) return false;
  const std::filesystem::path cb = std::filesystem::weakly_canonical(b, ec);
  return !ec && ca == cb;
}

std::string OutputOverPlayerFile(const Options& options, const PlayerFiles& files) {
  const struct {
    const char* flag;
    const std::string& path;
  } outputs[] = {{"--state-out", options.stateOut},
                 {"--report", options.reportPath},
                 {"--record", options.recordPath},
                 {"--screenshot", options.screenshot},
                 {"--record-audio", options.recordAudio}};
  const struct {
    const char* what;
    const std::string& path;
  } owned[] = {{"the save file", files.save},
               {"the analytics log", files.analytics},
               {"the settings file", files.settings}};
  // The first match in table order is the one reported.
  for (const auto& out : outputs) {
    for (const auto& file : owned) {
      if (!SameFile(out.path, file.path)) continue;
      return std::string(out.flag) + " " + out.path + " is " + file.what + " " + file.path +
             ": writing there would lose it; give another path";
    }
  }
  return {};
}

}  // namespace app
