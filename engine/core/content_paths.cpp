/*
 * Cleans a content path in two steps, each returning a refusal text or an empty string. The first
 * works on text alone, splitting at slashes and rejoining what remains. The second takes that
 * result and follows symbolic links on disk, which the text cannot show.
 */
#include "engine/core/content_paths.h"

#include <vector>

namespace engine::content {
namespace {
// Built by appending: "literal" + std::string trips a false -Wrestrict in optimised GCC 12 builds.
std::string Quoted(std::string_view path, const char* rest) {
  std::string s;
  s += '"';
  s.append(path);
  s += '"';
  s += rest;
  return s;
}
}  // namespace

std::string NormalisePath(std::string_view path, std::string& out) {
  if (path.empty()) return "the path is empty";
  if (path.find('\0') != std::string_view::npos) return "the path holds a NUL character";
  if (path.find('\\') != std::string_view::npos)
    return Quoted(path, ": content paths use forward slashes");
  bool drive = path.size() >= 2 && path[1] == ':';
  if (path.front() == '/' || drive)
    return Quoted(path, " is absolute; write it from the content folder");
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    std::string_view part = path.substr(start, slash - start);
    start = slash + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // "a/../b" becomes "b", but "a/../../b" stops here: the second ".." has no part left to
      // remove.
      if (parts.empty()) return Quoted(path, " leaves the content folder");
      parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  if (parts.empty()) return Quoted(path, " names the content folder itself");
  // A refused path leaves `out` untouched. The parts are views into `path`, so `path` must not
  // point into `out`.
  out.clear();
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += '/';
    out += parts[i];
  }
  return {};
}

std::string CheckInside(const std::filesystem::path& canonicalFolder, const std::string& normal) {
  std::error_code ec;
  std::filesystem::path real = std::filesystem::weakly_canonical(canonicalFolder / normal, ec);
  if (ec) return {};  // nothing there: the caller reports the missing file
  // Compares whole path components, so "/data/content2" gives "../content2" against
  // "/data/content" and is refused, where a string prefix test would accept it.
  auto rel = real.lexically_relative(canonicalFolder);
  if (rel.empty() || *rel.begin() == "..")
    return Quoted(normal, " leads outside the content folder");
  return {};
}

}  // namespace engine::content
