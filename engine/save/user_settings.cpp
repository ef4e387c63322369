/*
 * Keeps one set of player settings in memory and mirrors it to a JSON file. Load runs once, from
 * the constructor, and decides whether the file may be replaced later; Set then changes memory
 * first, rewrites the whole file if that is allowed, and tells the listener last. A store without
 * a file system skips the disk but otherwise behaves the same. The directory comes from
 * ConfigDirectory, which has to succeed before a store is built on its path.
 */
#include "engine/save/user_settings.h"

#include <cerrno>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/save/replace_file.h"

namespace engine {

namespace {

using json = nlohmann::json;

// A settings file is a few lines; anything bigger is not one of ours.
constexpr size_t kMaxFileBytes = 64 * 1024;

// The first call builds a memory-only store and Install puts one back for null, so the pointer is
// not null when Current dereferences it.
std::unique_ptr<SettingsStore>& Installed() {
  static std::unique_ptr<SettingsStore> store = std::make_unique<SettingsStore>();
  return store;
}

}  // namespace

DataDirectoryResult ResolveConfigDirectory(const std::string& overrideDir,
                                           const char* xdgConfigHome, const char* home) {
  // An override is taken as it stands, with no clawward folder added.
  if (!overrideDir.empty()) return {overrideDir, ""};
  // A relative value is passed over, not reported: "conf" with a home of "/home/p" gives
  // "/home/p/.config/clawward".
  if (xdgConfigHome && xdgConfigHome[0] == '/')
    return {std::string(xdgConfigHome) + "/clawward", ""};
  if (home && home[0] != '\0') return {std::string(home) + "/.config/clawward", ""};
  return {"", "no place for settings: HOME is not set; give one with --config-dir"};
}

DataDirectoryResult ConfigDirectory(const std::string& overrideDir, FileSystem& fs) {
  DataDirectoryResult result =
      ResolveConfigDirectory(overrideDir, std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  if (!result.ok()) return result;
  const FsStatus made = fs.MakeDirectories(result.path);
  // The path stays filled in beside the error, so callers must test the result before using it.
  if (!made.ok()) result.error = "cannot use config directory (" + made.message + ")";
  return result;
}

// path_ is built from the member, since the parameter has been moved from by then; this needs
// directory_ declared before path_. The file system is kept by pointer and must outlive the store.
SettingsStore::SettingsStore(std::string directory, FileSystem& fs)
    : fs_(&fs), directory_(std::move(directory)), path_(directory_ + "/" + kFileName) {
  Load();
}

void SettingsStore::Load() {
  std::string text;
  const FsStatus read = fs_->ReadFile(path_, text, kMaxFileBytes);
  // Of the failed reads, only a missing file leaves the store writable, so the first Set creates
  // it.
  if (read.code == ENOENT) {
    Log::Debug("first run: no settings saved at ", path_, " yet; using the defaults");
    return;
  }
  if (!read.ok()) {
    // A file we may not read, or something that is no settings file at all (a pipe, a huge
    // file), may still be the player's: it is left as it is.
    readOnly_ = true;
    Log::Warning("settings file ", path_, " cannot be read (", read.message,
                 "); using the defaults, and changes last for this run only");
    return;
  }
  // With exceptions off, a syntax error gives a discarded value, which is not an object, so broken
  // JSON and a valid array such as [1] both end here.
  json doc = json::parse(text, nullptr, false);
  if (!doc.is_object()) return KeepAside("not a JSON object", text);
  // A file with no version is still read. One with a version of the wrong type is given up before
  // ReadValues, so every setting keeps its default.
  if (auto version = doc.find("version"); version != doc.end()) {
    if (!version->is_number_integer()) return KeepAside("no whole-number \"version\"", text);
    if (version->get<int64_t>() > kVersion) {
      // A newer game wrote it: its keys this build does not know would be dropped by a rewrite.
      readOnly_ = true;
      Log::Warning("settings file ", path_, " has format version ", version->dump(),
                   ", newer than this game reads (", kVersion,
                   "); using what it can read, and changes last for this run only");
      // The list of bad keys is dropped on purpose: a newer format may store a key differently,
      // which is not damage, and the file stays untouched anyway.
      ReadValues(doc);
      return;
    }
  }
  // Good keys have already been applied here, so one bad value costs only its own setting.
  if (std::string bad = ReadValues(doc); !bad.empty()) KeepAside(bad + " unreadable", text);
}

void SettingsStore::KeepAside(const std::string& reason, const std::string& text) {
  // A copy, not a move: settings.json stays until its whole replacement is renamed over it.
  const std::string kept = path_ + ".corrupt";
  const FsStatus copied = ReplaceFile(*fs_, directory_, kept, text);
  if (!copied.ok()) {
    // Without a copy, the damaged file is the only record of what the player had, so Set must not
    // replace it.
    readOnly_ = true;
    Log::Warning("settings file ", path_, " is damaged (", reason,
                 ") and could not be kept aside (", copied.message,
                 "); using the defaults for what cannot be read, and changes last for this run "
                 "only");
    return;
  }
  Log::Warning("settings file ", path_, " is damaged (", reason, "); kept a copy as ", kept,
               " and using the defaults for what cannot be read");
}

// A missing key is not an error; a key of the wrong type leaves its setting alone and joins the
// list. With "sound": 1 and "volume": 101, sound stays true, volume stays 80 and the result is
// "sound, volume".
std::string SettingsStore::ReadValues(const nlohmann::json& doc) {
  std::string bad;
  auto flag = [&](const char* key, bool& value) {
    auto it = doc.find(key);
    if (it == doc.end()) return;
    if (it->is_boolean())
      value = it->get<bool>();
    else
      bad += bad.empty() ? key : std::string(", ") + key;
  };
  flag("sound", settings_.sound);
  flag("vibration", settings_.vibration);
  flag("shadows", settings_.shadows);
  flag("frameTimeOverlay", settings_.frameTimeOverlay);
  flag("reduceMotion", settings_.reduceMotion);
  // A file from before a key existed simply lacks it: the default stands, with no warning.
  auto percent = [&](const char* key, int& value) {
    auto it = doc.find(key);
    if (it == doc.end()) return;
    // The type is tested before the range, so 80.0 or "80" is refused, not converted.
    if (it->is_number_integer() && it->get<int64_t>() >= 0 && it->get<int64_t>() <= 100)
      value = it->get<int>();
    else
      bad += bad.empty() ? key : std::string(", ") + key;
  };
  percent("volume", settings_.volume);
  percent("musicVolume", settings_.musicVolume);
  percent("effectsVolume", settings_.effectsVolume);
  return bad;
}

bool SettingsStore::Set(const UserSettings& settings) {
  settings_ = settings;
  // A memory-only store reports success, while a read-only one returns false without a new
  // warning, since loading already gave one.
  bool ok = !readOnly_;
  if (fs_ && !readOnly_) {
    // The document is built from scratch, so a key that is not listed here is lost on the first
    // Set; a new setting needs a line both here and in ReadValues.
    json doc = {{"version", kVersion},
                {"sound", settings_.sound},
                {"volume", settings_.volume},
                {"musicVolume", settings_.musicVolume},
                {"effectsVolume", settings_.effectsVolume},
                {"vibration", settings_.vibration},
                {"shadows", settings_.shadows},
                {"frameTimeOverlay", settings_.frameTimeOverlay},
                {"reduceMotion", settings_.reduceMotion}};
    const FsStatus status = ReplaceFile(*fs_, directory_, path_, doc.dump(2) + "\n");
    if (!status.ok()) {
      Log::Warning("could not save settings to ", path_, " (", status.message, ")");
      ok = false;
    }
  }
  // The listener runs even after a failed write, because the new settings hold in memory either
  // way.
  if (listener_) listener_(settings_);
  return ok;
}

void SettingsStore::SetListener(Listener listener) {
  listener_ = std::move(listener);
  if (listener_) listener_(settings_);
}

SettingsStore& SettingsStore::Current() {
  return *Installed();
}

// The old store is destroyed along with its listener, so references obtained from Current end here
// and a listener must be set again on the new store.
void SettingsStore::Install(std::unique_ptr<SettingsStore> store) {
  Installed() = store ? std::move(store) : std::make_unique<SettingsStore>();
}

}  // namespace engine
