/*
 * Decides whether a picture name can be used, by a fixed table of shapes or by a .png ending and a
 * look on disk. IsKnown joins the two tests and words the reason for a refusal. The content root
 * is shared by the whole process and must be set before names are checked, or missing files pass.
 */
#include "engine/ui/pictures.h"

#include <algorithm>
#include <filesystem>

namespace engine {

namespace {

constexpr const char* kShapes[] = {"rectangle", "rounded_rectangle",
                                   "circle",    "ring",
                                   "arrow",     "triangle",
                                   "star",      "heart",
                                   "coin",      "check",
                                   "cross",     "lock",
                                   "pause",     "play",
                                   "hand",      "claw",
                                   "snowflake", "magnet",
                                   "plus"};

std::string& Root() {
  static std::string root;
  return root;
}

}  // namespace

std::span<const char* const> Pictures::Shapes() {
  return kShapes;
}

bool Pictures::IsShape(std::string_view name) {
  return std::any_of(std::begin(kShapes), std::end(kShapes),
                     [&](const char* s) { return name == s; });
}

bool Pictures::IsPng(std::string_view name) {
  // A bare ".png" is too short to count, and the match is case-sensitive: "coin.PNG" is refused.
  return name.size() > 4 && name.substr(name.size() - 4) == ".png";
}

void Pictures::SetContentRoot(std::string root) {
  Root() = std::move(root);
}

const std::string& Pictures::ContentRoot() {
  return Root();
}

bool Pictures::IsKnown(std::string_view name, std::string* reason) {
  if (name.empty() || IsShape(name)) return true;
  if (IsPng(name)) {
    if (Root().empty() || std::filesystem::exists(std::filesystem::path(Root()) / name))
      return true;
    if (reason) *reason = "picture file '" + std::string(name) + "' does not exist";
    return false;
  }
  if (reason) {
    *reason = "unknown picture '" + std::string(name) + "' (a shape: ";
    // Listed from the table IsShape searches, so the message follows when a shape is added.
    for (size_t i = 0; i < std::size(kShapes); ++i)
      *reason += (i ? ", " : "") + std::string(kShapes[i]);
    *reason += "; or a .png path)";
  }
  return false;
}

}  // namespace engine
