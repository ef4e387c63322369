/*
 * Implements the FileSystem interface with POSIX calls, turning each failure into an FsStatus that
 * carries errno and a readable line. Open fills a FileHandle that Write, Sync, Size and Truncate
 * then use, until Close spends it; the other operations work on paths and keep nothing open.
 * WriteAll sits on top of the interface and turns possibly short writes into a complete one, for
 * any FileSystem.
 */
#include "engine/save/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace engine {

// Failed(ENOENT, "open", "/a") reads "open /a: No such file or directory".
FsStatus FsStatus::Failed(int code, const std::string& what, const std::string& path) {
  return {code, what + " " + path + ": " + std::strerror(code)};
}

namespace {

// Built by hand rather than through Failed, so that the message names the limit that was exceeded.
FsStatus TooLarge(const std::string& path, size_t maxBytes) {
  return {EFBIG, "read " + path + ": larger than " + std::to_string(maxBytes) + " bytes"};
}

class PosixFileSystem final : public FileSystem {
 public:
  FsStatus Open(const std::string& path, OpenMode mode, FileHandle& file) override {
    // Links are never followed into: a file planted as a link to somewhere outside the data
    // folder would be written over or appended to there.
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC;
    switch (mode) {
      case OpenMode::Truncate:
        flags |= O_TRUNC;
        break;
      case OpenMode::Append:
        // With O_APPEND each write goes to the file's current end, so after Truncate has cut the
        // file back the next write continues there instead of leaving a gap.
        flags |= O_APPEND | O_NOFOLLOW;
        break;
      case OpenMode::CreateNew:
        flags |= O_EXCL | O_NOFOLLOW;
        break;
    }
    int fd;
    // A signal can interrupt the call before it opens anything, so EINTR means try again. The
    // process umask may narrow the 0644.
    do fd = ::open(path.c_str(), flags, 0644);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return FsStatus::Failed(errno, "open", path);
    // Into the handle's own room: a handle kept from write to write takes nothing new.
    file.fd = fd;
    file.path.assign(path);
    return FsStatus::Ok();
  }

  // A retry after EINTR repeats nothing, because the call fails that way only when no byte was
  // transferred. A short count is a success here, and WriteAll carries on from it.
  FsStatus Write(const FileHandle& file, const char* data, size_t size, size_t& written) override {
    ssize_t n;
    do n = ::write(file.fd, data, size);
    while (n < 0 && errno == EINTR);
    if (n < 0) {
      written = 0;
      return FsStatus::Failed(errno, "write", file.path);
    }
    written = static_cast<size_t>(n);
    return FsStatus::Ok();
  }

  FsStatus Sync(const FileHandle& file) override {
    if (::fsync(file.fd) != 0) return FsStatus::Failed(errno, "fsync", file.path);
    return FsStatus::Ok();
  }

  FsStatus Size(const FileHandle& file, uint64_t& size) override {
    struct stat st;
    if (::fstat(file.fd, &st) != 0) return FsStatus::Failed(errno, "stat", file.path);
    size = static_cast<uint64_t>(st.st_size);
    return FsStatus::Ok();
  }

  FsStatus Truncate(const FileHandle& file, uint64_t size) override {
    int rc;
    do rc = ::ftruncate(file.fd, static_cast<off_t>(size));
    while (rc != 0 && errno == EINTR);
    if (rc != 0) return FsStatus::Failed(errno, "truncate", file.path);
    return FsStatus::Ok();
  }

  FsStatus Close(FileHandle& file) override {
    // No retry on EINTR: the descriptor is released either way on Linux.
    const int rc = ::close(file.fd);
    const int err = errno;
    // Cleared before the result is checked, so a failed close spends the handle too. Closing the
    // old number again could hit a descriptor opened since.
    file.fd = -1;
    if (rc != 0) return FsStatus::Failed(err, "close", file.path);
    return FsStatus::Ok();
  }

  // rename cannot cross file systems (EXDEV), which is why ReplaceFile puts its temporary beside
  // the target.
  FsStatus Rename(const std::string& from, const std::string& to) override {
    if (::rename(from.c_str(), to.c_str()) != 0)
      return FsStatus::Failed(errno, "rename", from + " to " + to);
    return FsStatus::Ok();
  }

  // The descriptor is closed even when fsync fails, and the first error is the one reported.
  FsStatus SyncDirectory(const std::string& dir) override {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return FsStatus::Failed(errno, "open directory", dir);
    FsStatus status;
    if (::fsync(fd) != 0) status = FsStatus::Failed(errno, "fsync directory", dir);
    if (::close(fd) != 0 && status.ok()) status = FsStatus::Failed(errno, "close directory", dir);
    return status;
  }

  FsStatus ReadFile(const std::string& path, std::string& contents, size_t maxBytes) override {
    // Non-blocking, so that opening a pipe does not wait for a writer; the flag is irrelevant to
    // the regular files that get read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return FsStatus::Failed(errno, "open", path);
    contents.clear();
    struct stat st;
    FsStatus status;
    // Checks the open descriptor, not the path, so the type and size belong to the very file that
    // is read. A failed check skips the loop but still reaches the close below.
    if (::fstat(fd, &st) != 0) {
      status = FsStatus::Failed(errno, "stat", path);
    } else if (!S_ISREG(st.st_mode)) {
      status = {EINVAL, "read " + path + ": not a regular file"};
    } else if (static_cast<uint64_t>(st.st_size) > maxBytes) {
      status = TooLarge(path, maxBytes);
    }
    char buffer[4096];
    // Reads until end of file rather than trusting st_size. With maxBytes 5000, reads of 4096 and
    // 904 bytes are accepted, while 4096 and 905 fail with EFBIG.
    while (status.ok()) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        status = FsStatus::Failed(errno, "read", path);
        break;
      }
      if (n == 0) break;
      // The file may grow while it is read.
      if (contents.size() + static_cast<size_t>(n) > maxBytes) {
        status = TooLarge(path, maxBytes);
        break;
      }
      contents.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);  // read-only: nothing can be lost here
    // A failure part way through must not hand the caller half a file.
    if (!status.ok()) contents.clear();
    return status;
  }

  FsStatus Remove(const std::string& path) override {
    if (::unlink(path.c_str()) != 0) return FsStatus::Failed(errno, "remove", path);
    return FsStatus::Ok();
  }

  // Looks at errno before any message is built, so a missing file costs no string; the base
  // version goes through Remove and pays for one.
  FsStatus RemoveIfPresent(const std::string& path) override {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
      return FsStatus::Failed(errno, "remove", path);
    return FsStatus::Ok();
  }

  // stat follows links, so a link whose target is missing counts as absent, as does a path that
  // cannot be examined.
  bool Exists(const std::string& path) override {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
  }

  FsStatus MakeDirectories(const std::string& dir) override {
    std::error_code ec;
    // The error_code overloads report failures through ec instead of throwing, as the interface
    // promises.
    std::filesystem::create_directories(dir, ec);
    if (ec) return FsStatus::Failed(ec.value(), "create directory", dir);
    if (!std::filesystem::is_directory(dir, ec)) {
      return FsStatus::Failed(ENOTDIR, "create directory", dir);
    }
    return FsStatus::Ok();
  }
};

}  // namespace

FsStatus FileSystem::RemoveIfPresent(const std::string& path) {
  FsStatus status = Remove(path);
  return status.code == ENOENT ? FsStatus::Ok() : status;
}

// One stateless instance for the whole process, so callers such as SaveStore can keep its address.
FileSystem& FileSystem::Real() {
  static PosixFileSystem real;
  return real;
}

// If 10 bytes are asked for and 6 are taken, the next call offers the 4 from offset 6. Empty data
// succeeds without a write. After a failure the bytes already written stay in the file, and the
// caller must discard them.
FsStatus WriteAll(FileSystem& fs, const FileHandle& file, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    size_t written = 0;
    FsStatus status = fs.Write(file, data.data() + done, data.size() - done, written);
    if (!status.ok()) return status;
    // A full device may report zero bytes without an error; looping would never end.
    if (written == 0) return FsStatus::Failed(ENOSPC, "write", file.path);
    done += written;
  }
  return FsStatus::Ok();
}

}  // namespace engine
