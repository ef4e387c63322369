#pragma once
// Replaces a small file atomically and durably, the one way every file the player owns is
// written: a temporary file beside it is created new (never through a link planted at its
// name), written, synced, read back and renamed over the old one, then the directory is synced.
// A failure at any step leaves the old file as it was.
#include <string>

#include "engine/save/file_system.h"

namespace engine {

FsStatus ReplaceFile(FileSystem& fs, const std::string& directory, const std::string& path,
                     const std::string& text);

}  // namespace engine
