#pragma once
// The player's files in a browser: Emscripten's file system over IndexedDB, mounted at /data by
// the page. Files are written and renamed in memory as on desktop; the rename is made to last by
// copying the folder into IndexedDB (one sync), which is where a directory sync stands on disk.
// The copy is asynchronous: one runs at a time and a request during one runs after it, so the
// stored copy is always one whole state of the folder, old or new.
//
// A browser that refuses or has no room for storage is told to the page once (it says progress
// cannot be kept); the game plays on, and what the store already holds stays as it was.
#include "engine/save/file_system.h"

namespace app {

class WebFileSystem : public engine::FileSystem {
 public:
  using FsStatus = engine::FsStatus;
  static WebFileSystem& Instance();

  FsStatus Open(const std::string& path, OpenMode mode, engine::FileHandle& file) override {
    return real_.Open(path, mode, file);
  }
  FsStatus Write(const engine::FileHandle& file, const char* data, size_t size,
                 size_t& written) override {
    return real_.Write(file, data, size, written);
  }
  FsStatus Sync(const engine::FileHandle& file) override { return real_.Sync(file); }
  FsStatus Size(const engine::FileHandle& file, uint64_t& size) override {
    return real_.Size(file, size);
  }
  FsStatus Truncate(const engine::FileHandle& file, uint64_t size) override {
    return real_.Truncate(file, size);
  }
  FsStatus Close(engine::FileHandle& file) override { return real_.Close(file); }
  FsStatus Rename(const std::string& from, const std::string& to) override {
    return real_.Rename(from, to);
  }
  FsStatus SyncDirectory(const std::string& dir) override;
  FsStatus ReadFile(const std::string& path, std::string& contents, size_t maxBytes) override {
    return real_.ReadFile(path, contents, maxBytes);
  }
  FsStatus Remove(const std::string& path) override { return real_.Remove(path); }
  bool Exists(const std::string& path) override { return real_.Exists(path); }
  FsStatus MakeDirectories(const std::string& dir) override { return real_.MakeDirectories(dir); }

 private:
  WebFileSystem() : real_(engine::FileSystem::Real()) {}
  engine::FileSystem& real_;
};

}  // namespace app
