#pragma once
// The real file system with one fault switched in: an operation that fails with an errno from
// a given call on, or written bytes that are cut short or damaged on their way to disk.
#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/log.h"
#include "engine/save/file_system.h"

namespace test {

enum class Op {
  None,
  Open,
  Write,
  Sync,
  Size,
  Truncate,
  Close,
  Rename,
  SyncDirectory,
  ReadFile,
  MakeDirectories,
  kCount
};

enum class Damage {
  None,
  ShortWrites,  // at most half of each request is written, and said so
  Truncate,     // half is written, all is reported
  FlipByte,     // one bit of the middle byte flips, all is reported
};

struct Fault {
  Op op = Op::None;
  int error = EIO;
  int succeedFirst = 0;  // calls of `op` that still succeed before every later one fails
  Damage damage = Damage::None;
};

class FaultyFileSystem final : public engine::FileSystem {
 public:
  Fault fault;
  // A second operation that fails on every call, with the same error (a disk so full that even
  // cleaning up fails).
  Op alsoFails = Op::None;

  engine::FsStatus Open(const std::string& path, OpenMode mode, engine::FileHandle& file) override {
    if (Fails(Op::Open)) return engine::FsStatus::Failed(fault.error, "open", path);
    return real_.Open(path, mode, file);
  }
  engine::FsStatus Write(const engine::FileHandle& file, const char* data, size_t size,
                         size_t& written) override {
    if (Fails(Op::Write)) return engine::FsStatus::Failed(fault.error, "write", file.path);
    switch (fault.damage) {
      case Damage::None:
        return real_.Write(file, data, size, written);
      case Damage::ShortWrites:
        return real_.Write(file, data, size > 1 ? size / 2 : size, written);
      case Damage::Truncate: {
        engine::FsStatus s = real_.Write(file, data, size / 2, written);
        written = size;
        return s;
      }
      case Damage::FlipByte: {
        std::string copy(data, size);
        copy[size / 2] ^= 0x01;
        return real_.Write(file, copy.data(), size, written);
      }
    }
    return {};
  }
  engine::FsStatus Sync(const engine::FileHandle& file) override {
    if (Fails(Op::Sync)) return engine::FsStatus::Failed(fault.error, "fsync", file.path);
    return real_.Sync(file);
  }
  engine::FsStatus Size(const engine::FileHandle& file, uint64_t& size) override {
    if (Fails(Op::Size)) return engine::FsStatus::Failed(fault.error, "stat", file.path);
    return real_.Size(file, size);
  }
  engine::FsStatus Truncate(const engine::FileHandle& file, uint64_t size) override {
    if (Fails(Op::Truncate)) return engine::FsStatus::Failed(fault.error, "truncate", file.path);
    return real_.Truncate(file, size);
  }
  engine::FsStatus Close(engine::FileHandle& file) override {
    // The descriptor is released even when closing reports an error.
    engine::FsStatus s = real_.Close(file);
    if (Fails(Op::Close)) return engine::FsStatus::Failed(fault.error, "close", file.path);
    return s;
  }
  engine::FsStatus Rename(const std::string& from, const std::string& to) override {
    if (Fails(Op::Rename)) return engine::FsStatus::Failed(fault.error, "rename", from);
    return real_.Rename(from, to);
  }
  engine::FsStatus SyncDirectory(const std::string& dir) override {
    if (Fails(Op::SyncDirectory)) return engine::FsStatus::Failed(fault.error, "fsync", dir);
    return real_.SyncDirectory(dir);
  }
  engine::FsStatus ReadFile(const std::string& path, std::string& contents,
                            size_t maxBytes) override {
    if (Fails(Op::ReadFile)) return engine::FsStatus::Failed(fault.error, "read", path);
    return real_.ReadFile(path, contents, maxBytes);
  }
  engine::FsStatus Remove(const std::string& path) override { return real_.Remove(path); }
  bool Exists(const std::string& path) override { return real_.Exists(path); }
  engine::FsStatus MakeDirectories(const std::string& dir) override {
    if (Fails(Op::MakeDirectories)) return engine::FsStatus::Failed(fault.error, "mkdir", dir);
    return real_.MakeDirectories(dir);
  }

 private:
  bool Fails(Op op) {
    if (op == alsoFails) return true;
    if (fault.op != op) return false;
    return calls_[static_cast<int>(op)]++ >= fault.succeedFirst;
  }

  engine::FileSystem& real_ = engine::FileSystem::Real();
  int calls_[static_cast<int>(Op::kCount)] = {};
};

// A fresh directory for one test, removed with everything in it afterwards.
class TempDir {
 public:
  TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "clawward-save-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data()) ? pattern : "";
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

inline int WarningCount() {
  int n = 0;
  for (const std::string& line : engine::Log::Captured()) n += line.rfind("warning: ", 0) == 0;
  return n;
}

}  // namespace test
