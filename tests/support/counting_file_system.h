#pragma once
// The real file system, counting the replaces that land on each file: a test reads how many
// commits an action made and what the disk holds after each.
#include <map>
#include <string>

#include "engine/save/file_system.h"

namespace test {

class CountingFileSystem final : public engine::FileSystem {
 public:
  // Renames onto a path, by the path's file name ("save.json").
  std::map<std::string, int> replaces;

  int Replaces(const std::string& name) const {
    auto it = replaces.find(name);
    return it == replaces.end() ? 0 : it->second;
  }

  engine::FsStatus Open(const std::string& path, OpenMode mode, engine::FileHandle& file) override {
    return real_.Open(path, mode, file);
  }
  engine::FsStatus Write(const engine::FileHandle& file, const char* data, size_t size,
                         size_t& written) override {
    return real_.Write(file, data, size, written);
  }
  engine::FsStatus Sync(const engine::FileHandle& file) override { return real_.Sync(file); }
  engine::FsStatus Size(const engine::FileHandle& file, uint64_t& size) override {
    return real_.Size(file, size);
  }
  engine::FsStatus Truncate(const engine::FileHandle& file, uint64_t size) override {
    return real_.Truncate(file, size);
  }
  engine::FsStatus Close(engine::FileHandle& file) override { return real_.Close(file); }
  engine::FsStatus Rename(const std::string& from, const std::string& to) override {
    engine::FsStatus status = real_.Rename(from, to);
    if (status.ok()) ++replaces[to.substr(to.find_last_of('/') + 1)];
    return status;
  }
  engine::FsStatus SyncDirectory(const std::string& dir) override {
    return real_.SyncDirectory(dir);
  }
  engine::FsStatus ReadFile(const std::string& path, std::string& contents,
                            size_t maxBytes) override {
    return real_.ReadFile(path, contents, maxBytes);
  }
  engine::FsStatus Remove(const std::string& path) override { return real_.Remove(path); }
  bool Exists(const std::string& path) override { return real_.Exists(path); }
  engine::FsStatus MakeDirectories(const std::string& dir) override {
    return real_.MakeDirectories(dir);
  }

 private:
  engine::FileSystem& real_ = engine::FileSystem::Real();
};

}  // namespace test
