#pragma once
// The content library's reader: one content file from disk to JSON, bounded in size, depth and
// time whatever the file holds. The replays' content hash reads through it too, so it hashes
// what the loader would read.
#include <cstddef>
#include <filesystem>
#include <string>

#include "engine/content/file_load.h"

namespace engine::content {

// Content files are a few kilobytes; a level with thousands of objects stays far below this.
constexpr size_t kMaxFileBytes = size_t{16} << 20;
// Containers inside containers, counting the top one. Object trees are bounded more tightly by
// the loader (kMaxObjectDepth); this bounds every other reader of the document.
constexpr size_t kMaxJsonDepth = 512;

// The whole text of the regular file `full`, read once into one string; `file` names it in
// errors. Refuses anything but a regular file (without waiting on a pipe) and files over
// kMaxFileBytes.
std::string ReadContentText(const std::filesystem::path& full, const std::string& file);

// Parses `text` (comments allowed) in time linear in its size, keeping object keys in file
// order. Refuses a key given twice in one object and nesting beyond kMaxJsonDepth, with the JSON
// pointer where it happens.
Json ParseContentJson(const std::string& file, const std::string& text);

}  // namespace engine::content
