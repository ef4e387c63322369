#pragma once
// What the fuzz targets share: a scratch folder on a memory file system (saves fsync), the
// game's types, and a quiet log.
#include <filesystem>
#include <string>

namespace fuzz {

// A fresh folder for this process, emptied by Reset() before each input. On /dev/shm when
// there is one, so that writes and syncs cost no disk.
class Scratch {
 public:
  explicit Scratch(const std::string& name);
  ~Scratch();
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  const std::filesystem::path& path() const { return path_; }
  void Reset() const;
  // Writes `text` at `relative` inside the folder, making its parents.
  void Write(const std::string& relative, const std::string& text) const;
  // Whether `p`, links followed, lies inside the folder.
  bool Holds(const std::filesystem::path& p) const;

 private:
  std::filesystem::path path_;
};

// Registers every type content may name (once) and keeps the log in memory, cleared per input.
void PrepareProcess();
void ClearLog();

// The repository's shipped content folder.
std::filesystem::path ShippedContent();

}  // namespace fuzz
