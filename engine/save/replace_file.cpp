#include "engine/save/replace_file.h"

#include <cerrno>

namespace engine {
namespace {

constexpr const char kTempSuffix[] = ".tmp";

}  // namespace

void ReplaceRoom::Reserve(const std::string& path, size_t bytes) {
  const size_t tempBytes = path.size() + sizeof kTempSuffix - 1;
  temp.reserve(tempBytes);
  file.path.reserve(tempBytes);
  readBack.reserve(bytes);
}

FsStatus ReplaceFile(FileSystem& fs, const std::string& directory, const std::string& path,
                     const std::string& text, ReplaceRoom& room) {
  std::string& temp = room.temp;
  temp.assign(path);
  temp += kTempSuffix;
  // What is at the temporary name is a leftover of a killed write or something planted there;
  // unlinking it removes a link itself, never what it points to.
  (void)fs.RemoveIfPresent(temp);
  FileHandle& file = room.file;
  FsStatus status = fs.Open(temp, FileSystem::OpenMode::CreateNew, file);
  if (status.ok()) {
    status = WriteAll(fs, file, text);
    if (status.ok()) status = fs.Sync(file);
    const FsStatus closed = fs.Close(file);
    if (status.ok()) status = closed;
  }
  if (status.ok()) {
    // A device can report success and still keep other bytes; only a file we have read back
    // replaces the good copy.
    std::string& back = room.readBack;
    status = fs.ReadFile(temp, back, text.size());
    if (status.ok() && back != text)
      status = {EIO, "read back " + temp + ": the file does not hold what was written"};
  }
  if (status.ok()) status = fs.Rename(temp, path);
  if (!status.ok()) {
    (void)fs.Remove(temp);
    return status;
  }
  return fs.SyncDirectory(directory);
}

FsStatus ReplaceFile(FileSystem& fs, const std::string& directory, const std::string& path,
                     const std::string& text) {
  ReplaceRoom room;
  return ReplaceFile(fs, directory, path, text, room);
}

}  // namespace engine
