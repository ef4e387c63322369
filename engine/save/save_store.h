#pragma once
// The player's saved progress: integers under keys, in one JSON file in the data directory,
//   {"version": 1, "values": {"Coin": 120, "level": 3}}
// SetInt writes through at once, atomic and durable (engine/save/replace_file.h). What one action
// of the player changes (a level won, a restart, a reset) is set inside a Batch, so all of it
// reaches the disk in one replace or none of it does: a kill between two values cannot leave
// coins spent on upgrades that were never stored. A failed write keeps the old file and the value
// in memory, and warns once until a write succeeds again; Save() retries.
//
// Loading: a missing file gives defaults quietly. A damaged file gives defaults for what cannot
// be read, one warning, and a copy kept as save.json.corrupt before the file is rewritten (at no
// moment is there no save.json). A file from a newer version of the game, one that cannot be read
// (no permission, a device error) and anything that is not a small regular file are left alone:
// defaults, one warning, and nothing is written over them this run.
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/save/file_system.h"
#include "engine/save/replace_file.h"

namespace engine {

class SaveStore {
 public:
  static constexpr int kVersion = 1;
  static constexpr const char* kFileName = "save.json";
  // A save is a few hundred bytes; anything much larger is not one.
  static constexpr size_t kMaxFileBytes = 1 << 20;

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

  // While one lives, SetInt and DeleteKey change memory only; the last one to end writes every
  // change in one replace. Batches nest.
  class Batch {
   public:
    explicit Batch(SaveStore& store);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    SaveStore& store_;
  };

  const std::map<std::string, int>& Values() const { return values_; }
  // False for a memory-only store and when the file on disk must not be replaced.
  bool Writable() const { return !path_.empty() && !readOnly_; }

  // The store game code uses. A memory-only store until one is installed.
  static SaveStore& Current();
  // Replaces the current store (null = back to a fresh memory-only one).
  static void Install(std::unique_ptr<SaveStore> store);

 private:
  void Load();
  void KeepAside(const std::string& reason, const std::string& text);
  // Replaces `target` atomically and durably with `text`.
  FsStatus WriteFile(const std::string& target, const std::string& text);
  void WarnOnce(const std::string& line);

  // A key set for the first time takes one of these kept entries (a level's first win stores
  // its stars under a new key), so a commit in the middle of play takes nothing from the heap;
  // a deleted key's entry is kept for the next.
  static constexpr size_t kKeptEntries = 64;
  static constexpr size_t kKeptKeyRoom = 32;
  using Entry = std::map<std::string, int>::node_type;
  void KeepEntries();
  void Put(const std::string& key, int value);
  std::vector<Entry> keptEntries_;
  // A commit writes the file's text into a kept buffer and replaces the file through kept room,
  // both made when the store loads, with room for every kept entry in use: a commit in the
  // middle of play (a level's win) takes nothing from the heap.
  void KeepWriteRoom();
  std::string text_;
  ReplaceRoom replaceRoom_;

  FileSystem* fs_ = nullptr;
  std::string directory_;
  std::string path_;
  std::map<std::string, int> values_;
  bool dirty_ = false;     // memory holds values the file does not
  bool readOnly_ = false;  // the file must not be replaced
  bool warned_ = false;    // a failure streak has been reported
  int batches_ = 0;        // open batches: writes wait for the last to end
};

}  // namespace engine
