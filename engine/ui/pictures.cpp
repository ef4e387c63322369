/*
 * Decides whether a picture name can be used: a built-in shape, or a PNG under the content root.
 * IsKnown is the entry point and tries the cheap name tests first, going to the disk only for a
 * .png name once a root is set. The root is shared by the whole program, so SetContentRoot must
 * come before any check that should look at real files.
 */
#include "engine/ui/pictures.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/core/content_paths.h"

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
                                   "plus",      "tower",
                                   "keep",      "spire"};

std::string& Root() {
  static std::string root;
  return root;
}

// Why the PNG `name` under the root cannot be a picture, or empty. Only its header is read: the
// size is known before anything is decoded.
std::string PngProblem(std::string_view name) {
  // Each test relies on the one before: the name is normalised, then held against the resolved
  // root, and only then is the file looked at.
  const std::string quoted = "picture file '" + std::string(name) + "'";
  std::string normal;
  if (std::string why = content::NormalisePath(name, normal); !why.empty()) return "picture " + why;
  std::error_code ec;
  // canonical resolves symbolic links and fails if the folder is missing, so CheckInside compares
  // against the real location.
  const std::filesystem::path root = std::filesystem::canonical(Root(), ec);
  if (ec) return quoted + ": the content folder " + Root() + " cannot be found";
  if (std::string why = content::CheckInside(root, normal); !why.empty()) return "picture " + why;
  const std::filesystem::path path = root / normal;
  // A folder named like a picture fails here too, as does a path whose status cannot be read.
  if (!std::filesystem::is_regular_file(path, ec)) return quoted + " does not exist";
  // The signature, then the IHDR chunk: length, type, width and height, big-endian.
  unsigned char head[24] = {};
  std::ifstream in(path, std::ios::binary);
  in.read(reinterpret_cast<char*>(head), sizeof head);
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // A file that cannot be opened or is shorter than 24 bytes gives a short count, so the header
  // bytes are not trusted unless all were read.
  if (in.gcount() != sizeof head || std::memcmp(head, kSignature, 8) != 0 ||
      std::memcmp(head + 12, "IHDR", 4) != 0)
    return quoted + " is not a PNG";
  // Bytes 00 00 04 38 give 4 * 256 + 56 = 1080. Each byte is widened before the shift, since a
  // high byte moved up by 24 would not fit a signed int.
  auto big = [&](int at) {
    return (static_cast<uint32_t>(head[at]) << 24) | (static_cast<uint32_t>(head[at + 1]) << 16) |
           (static_cast<uint32_t>(head[at + 2]) << 8) | static_cast<uint32_t>(head[at + 3]);
  };
  // Held in 64 bits because the product can outgrow 32: 65536 x 65536 would wrap to 0 and pass the
  // limit.
  const long long width = big(16), height = big(20);
  // The area is compared, not each side.
  if (width * height > Pictures::kMaxPixels)
    return quoted + " is " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels, over the limit of 2048 x 2048";
  return {};
}

}  // namespace

std::span<const char* const> Pictures::Shapes() {
  return kShapes;
}

bool Pictures::IsShape(std::string_view name) {
  return std::any_of(std::begin(kShapes), std::end(kShapes),
                     [&](const char* s) { return name == s; });
}

// The ending is case-sensitive, and a bare ".png" does not count.
bool Pictures::IsPng(std::string_view name) {
  return name.size() > 4 && name.substr(name.size() - 4) == ".png";
}

void Pictures::SetContentRoot(std::string root) {
  Root() = std::move(root);
}

const std::string& Pictures::ContentRoot() {
  return Root();
}

bool Pictures::IsKnown(std::string_view name, std::string* reason) {
  // An empty name passes as no picture at all.
  if (name.empty() || IsShape(name)) return true;
  if (IsPng(name)) {
    // With no root there is nothing to look in, so any .png name is accepted unchecked.
    if (Root().empty()) return true;
    std::string why = PngProblem(name);
    if (why.empty()) return true;
    if (reason) *reason = why;
    return false;
  }
  // The reason is optional and is written only on failure; after a success it still holds whatever
  // the caller had in it.
  if (reason) {
    *reason = "unknown picture '" + std::string(name) + "' (a shape: ";
    for (size_t i = 0; i < std::size(kShapes); ++i)
      *reason += (i ? ", " : "") + std::string(kShapes[i]);
    *reason += "; or a .png path)";
  }
  return false;
}

}  // namespace engine
