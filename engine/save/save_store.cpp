#include "engine/save/save_store.h"

#include <cerrno>
#include <climits>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "engine/core/log.h"
#include "engine/save/save_text.h"

namespace engine {
namespace {

using nlohmann::json;

std::unique_ptr<SaveStore>& Installed() {
  static std::unique_ptr<SaveStore> store;
  return store;
}

// Only whole numbers that fit an int are values; anything else (text, fractions, booleans,
// numbers too big) cannot be read back as what the game stored.
bool ReadInt(const json& v, int& out) {
  if (v.is_number_unsigned()) {
    const uint64_t u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(INT_MAX)) return false;
    out = static_cast<int>(u);
    return true;
  }
  if (!v.is_number_integer()) return false;
  const int64_t i = v.get<int64_t>();
  if (i < INT_MIN || i > INT_MAX) return false;
  out = static_cast<int>(i);
  return true;
}

}  // namespace

SaveStore::SaveStore() {
  KeepEntries();
}

SaveStore::SaveStore(std::string directory, FileSystem& fs)
    : fs_(&fs), directory_(std::move(directory)), path_(directory_ + "/" + kFileName) {
  KeepEntries();
  Load();
  KeepWriteRoom();
  // Values saved from a damaged file go back to disk now, not only at the next level end.
  if (dirty_) Save();
}

void SaveStore::KeepWriteRoom() {
  WriteSaveText(text_, kVersion, values_);
  const size_t bytes = text_.size() + kKeptEntries * SaveTextBytesFor(kKeptKeyRoom);
  text_.reserve(bytes);
  replaceRoom_.Reserve(path_, bytes);
}

void SaveStore::KeepEntries() {
  keptEntries_.reserve(kKeptEntries);
  std::map<std::string, int> made;
  for (size_t i = 0; i < kKeptEntries; ++i) {
    std::string key;
    key.reserve(kKeptKeyRoom);
    key = std::to_string(i);
    made.emplace(std::move(key), 0);
  }
  while (!made.empty()) keptEntries_.push_back(made.extract(made.begin()));
}

void SaveStore::Put(const std::string& key, int value) {
  auto it = values_.find(key);
  if (it != values_.end()) {
    it->second = value;
    return;
  }
  if (keptEntries_.empty() || key.size() > keptEntries_.back().key().capacity()) {
    values_.emplace(key, value);
    return;
  }
  Entry entry = std::move(keptEntries_.back());
  keptEntries_.pop_back();
  entry.key().assign(key);
  entry.mapped() = value;
  values_.insert(std::move(entry));
}

int SaveStore::GetInt(const std::string& key, int defaultValue) const {
  auto it = values_.find(key);
  return it == values_.end() ? defaultValue : it->second;
}

bool SaveStore::HasKey(const std::string& key) const {
  return values_.count(key) != 0;
}

void SaveStore::SetInt(const std::string& key, int value) {
  auto it = values_.find(key);
  if (it != values_.end() && it->second == value && !dirty_) return;
  Put(key, value);
  if (!path_.empty()) dirty_ = true;
  if (batches_ == 0) Save();
}

void SaveStore::DeleteKey(const std::string& key) {
  Entry gone = values_.extract(key);
  if (gone.empty()) return;
  if (keptEntries_.size() < keptEntries_.capacity()) keptEntries_.push_back(std::move(gone));
  if (!path_.empty()) dirty_ = true;
  if (batches_ == 0) Save();
}

SaveStore::Batch::Batch(SaveStore& store) : store_(store) {
  ++store_.batches_;
}

SaveStore::Batch::~Batch() {
  if (--store_.batches_ == 0) store_.Save();
}

bool SaveStore::Save() {
  if (!dirty_) return true;
  if (readOnly_) {
    WarnOnce("progress is not saved this run: " + path_ + " is left as it was found");
    return false;
  }
  WriteSaveText(text_, kVersion, values_);
  const FsStatus status = WriteFile(path_, text_);
  if (!status.ok()) {
    WarnOnce("could not save progress to " + path_ + " (" + status.message +
             "); the game goes on with the values in memory");
    return false;
  }
  dirty_ = false;
  warned_ = false;
  // One line a commit, so that --verbose shows every state the save file has held.
  if (Log::DebugWanted()) Log::Debug("saved ", path_, ": ", json(values_).dump());
  return true;
}

void SaveStore::Load() {
  std::string text;
  const FsStatus read = fs_->ReadFile(path_, text, kMaxFileBytes);
  if (read.code == ENOENT) return;  // first run
  if (!read.ok()) {
    // Not a sign of damage: a file we may not read, a device error, or something that is no save
    // at all (a pipe, a device, a huge file) may still hold the player's progress, or belong to
    // someone else. Replacing it could lose that, so this run keeps its progress in memory.
    readOnly_ = true;
    Log::Warning("save file ", path_, " cannot be read (", read.message,
                 "); starting from defaults, and progress will not be saved this run");
    return;
  }

  json doc;
  // The parser keeps the last of a key given twice; which one the player meant cannot be known,
  // so such a key is damage, not a value.
  std::vector<std::set<std::string>> keysAtDepth;
  std::set<std::string> givenTwice;
  auto noteKeys = [&](int depth, json::parse_event_t event, json& parsed) {
    const size_t d = static_cast<size_t>(depth);
    if (event == json::parse_event_t::object_start && keysAtDepth.size() <= d)
      keysAtDepth.resize(d + 1);
    if (event == json::parse_event_t::object_start) keysAtDepth[d].clear();
    if (event == json::parse_event_t::key && d >= 1 && d <= keysAtDepth.size() &&
        !keysAtDepth[d - 1].insert(parsed.get<std::string>()).second)
      givenTwice.insert(parsed.get<std::string>());
    return true;
  };
  try {
    doc = json::parse(text, noteKeys);
  } catch (const json::exception& e) {
    return KeepAside(std::string("not valid JSON: ") + e.what(), text);
  }
  const json* version = doc.is_object() && doc.contains("version") ? &doc["version"] : nullptr;
  if (!version || !version->is_number_integer()) {
    return KeepAside("no whole-number \"version\" at the top", text);
  }
  if (version->is_number_unsigned() ? version->get<uint64_t>() > kVersion
                                    : version->get<int64_t>() > kVersion) {
    // A newer game wrote it; replacing it would lose progress this build cannot even see.
    readOnly_ = true;
    Log::Warning("save file ", path_, " has format version ", version->dump(),
                 ", newer than this game reads (", kVersion,
                 "); starting from defaults and leaving the file untouched");
    return;
  }
  if (version->get<int64_t>() < 1)
    return KeepAside("unknown format version " + version->dump(), text);
  auto values = doc.find("values");
  if (values == doc.end() || !values->is_object())
    return KeepAside("\"values\" is not an object", text);

  std::string unreadable;
  for (auto& [key, value] : values->items()) {
    int v;
    if (givenTwice.count(key)) continue;
    if (ReadInt(value, v)) {
      values_[key] = v;
    } else {
      unreadable += (unreadable.empty() ? "" : ", ") + key;
    }
  }
  std::string reason;
  if (!unreadable.empty()) reason = "not whole numbers in the int range: " + unreadable;
  for (const std::string& key : givenTwice)
    reason += (reason.empty() ? "given twice: " : "; given twice: ") + key;
  if (!reason.empty()) KeepAside(reason, text);
}

void SaveStore::KeepAside(const std::string& reason, const std::string& text) {
  // A copy, not a move: the damaged file stays where it is until a durable replacement is
  // renamed over it, so a crash or a full disk at any moment leaves save.json with the old bytes
  // or the new values, never without a save.json.
  const std::string kept = path_ + ".corrupt";
  const FsStatus copied = WriteFile(kept, text);
  if (!copied.ok()) {
    // Without a copy the damaged file is the only record of the player's progress: keep it.
    readOnly_ = true;
    Log::Warning("save file ", path_, " is damaged (", reason, ") and could not be kept aside (",
                 copied.message, "); progress will not be saved this run");
    return;
  }
  // Rewritten even when nothing could be read, so the next start finds a sound file.
  dirty_ = true;
  Log::Warning(
      "save file ", path_, " is damaged (", reason, "); kept a copy as ", kept,
      values_.empty() ? " and started from defaults" : " and kept the values that could be read");
}

FsStatus SaveStore::WriteFile(const std::string& target, const std::string& text) {
  return ReplaceFile(*fs_, directory_, target, text, replaceRoom_);
}

void SaveStore::WarnOnce(const std::string& line) {
  if (warned_) return;
  warned_ = true;
  Log::Warning(line);
}

SaveStore& SaveStore::Current() {
  std::unique_ptr<SaveStore>& store = Installed();
  if (!store) store = std::make_unique<SaveStore>();
  return *store;
}

void SaveStore::Install(std::unique_ptr<SaveStore> store) {
  Installed() = std::move(store);
}

}  // namespace engine
