#pragma once
// The player's settings, apart from the progress: one small JSON file in the user's config
// directory ($XDG_CONFIG_HOME/clawward/settings.json, else ~/.config/clawward/settings.json),
//   {"version": 1, "sound": true, "volume": 80, "musicVolume": 80, "effectsVolume": 100,
//    "vibration": true, "shadows": true, "frameTimeOverlay": false, "reduceMotion": false}
// A missing file gives the defaults. A damaged one gives the defaults for what cannot be read and
// one warning, and is copied to settings.json.corrupt before the next change replaces it. A file
// from a newer version, one that cannot be read and anything that is not a small regular file
// are left alone: what can be read, one warning, and changes last for this run only. Every
// change is written at once, atomically (engine/save/replace_file.h).
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/save/data_directory.h"
#include "engine/save/file_system.h"

namespace engine {

struct UserSettings {
  bool sound = true;
  int volume = 80;          // 0..100, over everything
  int musicVolume = 80;     // 0..100, the music under the master volume
  int effectsVolume = 100;  // 0..100, the sound effects under the master volume
  bool vibration = true;
  bool shadows = true;
  bool frameTimeOverlay = false;
  // No shake, flash or rising text: every effect that moves or flashes the screen stays still.
  bool reduceMotion = false;

  bool operator==(const UserSettings&) const = default;
};

// --config-dir when given, else $XDG_CONFIG_HOME/clawward (when absolute), else
// $HOME/.config/clawward.
DataDirectoryResult ResolveConfigDirectory(const std::string& overrideDir,
                                           const char* xdgConfigHome, const char* home);
// Resolves from the environment and creates the directory.
DataDirectoryResult ConfigDirectory(const std::string& overrideDir,
                                    FileSystem& fs = FileSystem::Real());

class SettingsStore {
 public:
  static constexpr int kVersion = 1;
  static constexpr const char* kFileName = "settings.json";
  using Listener = std::function<void(const UserSettings&)>;

  // Kept in memory only.
  SettingsStore() = default;
  // Loads `directory`/settings.json at once.
  explicit SettingsStore(std::string directory, FileSystem& fs = FileSystem::Real());

  const UserSettings& Get() const { return settings_; }
  // Keeps the new settings, writes them and tells the listener. False when the file could not
  // be written (the settings still hold for this run; one warning).
  bool Set(const UserSettings& settings);
  // Called with the settings on every Set, and once at once when installed.
  void SetListener(Listener listener);
  const std::string& Path() const { return path_; }

  // The store the game uses: memory-only defaults until one is installed.
  static SettingsStore& Current();
  static void Install(std::unique_ptr<SettingsStore> store);

 private:
  void Load();
  // The known keys of `doc` into the settings; the keys that held no usable value, listed.
  std::string ReadValues(const nlohmann::json& doc);
  void KeepAside(const std::string& reason, const std::string& text);

  FileSystem* fs_ = nullptr;
  std::string directory_;
  std::string path_;
  UserSettings settings_;
  Listener listener_;
  bool readOnly_ = false;  // the file must not be replaced this run
};

}  // namespace engine
