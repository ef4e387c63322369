#pragma once
// Content paths are data a designer types, so they are checked before any file is opened: the
// content library's files and the pictures its objects name alike. They must stay inside the
// content folder.
#include <filesystem>
#include <string>
#include <string_view>

namespace engine::content {

// Turns "scenes/./level1.json" into "scenes/level1.json". Returns why the path is refused
// (empty, absolute, backslashes, leaves the folder), or an empty string when `out` is set.
std::string NormalisePath(std::string_view path, std::string& out);

// Why a normalised path resolves outside `folder` (through a symbolic link), or empty.
std::string CheckInside(const std::filesystem::path& canonicalFolder, const std::string& normal);

}  // namespace engine::content
