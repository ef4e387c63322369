#pragma once
// The player's saved progress: integers under keys, in one JSON file in the data directory,
//   {"version": 1, "values": {"Coin": 120, "level": 3}}
// SetInt writes through at once (the game stores a handful of values at the end of a level), each
// write atomic and durable: a temporary file beside it, written, synced, read back, renamed over
// the old one, the directory synced. A failed write keeps the old file and the value in memory,
// and warns once until a write succeeds again; Save() retries.
//
// Loading: a missing file gives defaults quietly. A damaged file gives defaults for what cannot
// be read, one warning, and is kept aside as save.json.corrupt first. A file from a newer version
// of the game is left alone: defaults, one warning, and nothing is ever written over it.
#include <map>
#include <memory>
#include <string>

#include "engine/save/file_system.h"

namespace engine {

class SaveStore {
 public:
  static constexpr int kVersion = 1;
  static constexpr const char* kFileName = "save.json";

  // Kept in memory only: nothing is read or written.
  SaveStore();
  // Loads `directory`/save.json at once.
  explicit SaveStore(std::string directory, FileSystem& fs = FileSystem::Real());

  int GetInt(const std::string& key, int defaultValue = 0) const;
  void SetInt(const std::string& key, int value);
  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  // Writes what is not yet on disk. True when the file holds every value.
  bool Save();

  const std::map<std::string, int>& Values() const { return values_; }
  const std::string& Path() const { return path_; }
  // False for a memory-only store and when the file on disk must not be replaced.
  bool Writable() const { return !path_.empty() && !readOnly_; }

  // The store game code uses. A memory-only store until one is installed.
  static SaveStore& Current();
  // Replaces the current store (null = back to a fresh memory-only one).
  static void Install(std::unique_ptr<SaveStore> store);

 private:
  void Load();
  void KeepAside(const std::string& reason);
  FsStatus WriteFile(const std::string& text);
  void WarnOnce(const std::string& line);

  FileSystem* fs_ = nullptr;
  std::string directory_;
  std::string path_;
  std::map<std::string, int> values_;
  bool dirty_ = false;     // memory holds values the file does not
  bool readOnly_ = false;  // the file must not be replaced
  bool warned_ = false;    // a failure streak has been reported
};

}  // namespace engine
