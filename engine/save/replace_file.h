#pragma once
// Replaces a small file atomically and durably, the one way every file the player owns is
// written: a temporary file beside it is created new (never through a link planted at its
// name), written, synced, read back and renamed over the old one, then the directory is synced.
// A failure at any step leaves the old file as it was.
#include <cstddef>
#include <string>

#include "engine/save/file_system.h"

namespace engine {

// What a replace needs beside the text: the temporary's path, its handle and the text read
// back. A caller that replaces one file again and again (the save, at every commit) keeps one,
// so that once it has room a replace takes nothing from the heap.
struct ReplaceRoom {
  std::string temp;
  FileHandle file;
  std::string readBack;
  // Room for replacing `path` with a text of up to `bytes`.
  void Reserve(const std::string& path, size_t bytes);
};

FsStatus ReplaceFile(FileSystem& fs, const std::string& directory, const std::string& path,
                     const std::string& text, ReplaceRoom& room);
FsStatus ReplaceFile(FileSystem& fs, const std::string& directory, const std::string& path,
                     const std::string& text);

}  // namespace engine
