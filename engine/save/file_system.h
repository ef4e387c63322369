#pragma once
// The few file operations the save store and the analytics log need, behind a seam so tests can
// make any one of them fail. Every call reports its own failure; none throws.
#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

// The outcome of one file operation: errno (0 = success) and a line naming the call, the path
// and the system's reason ("write /data/save.json.tmp: No space left on device").
struct FsStatus {
  int code = 0;
  std::string message;

  bool ok() const { return code == 0; }
  static FsStatus Ok() { return {}; }
  static FsStatus Failed(int code, const std::string& what, const std::string& path);
};

// An open file: the descriptor and the path it was opened by (for messages).
struct FileHandle {
  int fd = -1;
  std::string path;
};

class FileSystem {
 public:
  enum class OpenMode {
    Truncate,   // creates the file if missing, empties it otherwise
    Append,     // creates the file if missing; a link at the path is refused (ELOOP)
    CreateNew,  // a new file only: anything at the path, a link included, fails with EEXIST
  };

  virtual ~FileSystem() = default;

  // `file` is set on success.
  virtual FsStatus Open(const std::string& path, OpenMode mode, FileHandle& file) = 0;
  // May write fewer bytes than asked (`written` says how many); callers loop.
  virtual FsStatus Write(const FileHandle& file, const char* data, size_t size,
                         size_t& written) = 0;
  virtual FsStatus Sync(const FileHandle& file) = 0;
  // The open file's length in bytes.
  virtual FsStatus Size(const FileHandle& file, uint64_t& size) = 0;
  // Cuts the open file back to `size` bytes.
  virtual FsStatus Truncate(const FileHandle& file, uint64_t size) = 0;
  // The handle is spent even when closing fails.
  virtual FsStatus Close(FileHandle& file) = 0;
  // Replaces `to` atomically.
  virtual FsStatus Rename(const std::string& from, const std::string& to) = 0;
  // Makes a rename inside `dir` survive a power cut.
  virtual FsStatus SyncDirectory(const std::string& dir) = 0;
  // Reads a whole regular file of at most `maxBytes`. A missing file fails with code ENOENT;
  // anything else at the path (a pipe, a device, a directory) fails with EINVAL without being
  // waited on or read, and a longer file fails with EFBIG, so neither can stall the caller or
  // fill its memory.
  virtual FsStatus ReadFile(const std::string& path, std::string& contents, size_t maxBytes) = 0;
  virtual FsStatus Remove(const std::string& path) = 0;
  // Remove, where nothing at the path is no failure (and costs no message).
  virtual FsStatus RemoveIfPresent(const std::string& path);
  virtual bool Exists(const std::string& path) = 0;
  // Creates `dir` and its missing parents; an existing directory is fine.
  virtual FsStatus MakeDirectories(const std::string& dir) = 0;

  // The real POSIX file system.
  static FileSystem& Real();
};

// Writes all of `data`, going on after short writes; a write that makes no progress fails.
FsStatus WriteAll(FileSystem& fs, const FileHandle& file, const std::string& data);

}  // namespace engine
