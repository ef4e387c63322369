// A whole small content folder, checked as --check-content does. The input lists its files:
//
//   === build.json
//   {"scenes": ["scenes/a.json"]}
//   === scenes/a.json
//   {"objects": []}
//   === templates/link.json -> ../../outside.json
//
// "=== PATH" starts a file, "=== PATH -> TARGET" makes a symbolic link. Paths that would leave
// the scratch folder are skipped, so the harness itself never writes outside it; link targets
// may point anywhere, since refusing those is the loader's job.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/content_library.h"
#include "fuzz/fuzz_support.h"

namespace {

bool SafeRelative(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.size() > 200) return false;
  if (path.find('\0') != std::string_view::npos) return false;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    std::string_view part = path.substr(start, slash - start);
    if (part == "..") return false;
    start = slash + 1;
  }
  return true;
}

struct Entry {
  std::string path, link, text;
};

std::vector<Entry> Unpack(std::string_view input) {
  std::vector<Entry> entries;
  size_t at = 0;
  while (at < input.size() && entries.size() < 32) {
    size_t end = input.find('\n', at);
    if (end == std::string_view::npos) end = input.size();
    std::string_view line = input.substr(at, end - at);
    at = end + 1;
    if (line.starts_with("=== ")) {
      Entry e;
      std::string_view head = line.substr(4);
      if (size_t arrow = head.find(" -> "); arrow != std::string_view::npos) {
        e.link = std::string(head.substr(arrow + 4));
        head = head.substr(0, arrow);
      }
      e.path = std::string(head);
      entries.push_back(std::move(e));
    } else if (!entries.empty()) {
      entries.back().text.append(line).append("\n");
    }
  }
  return entries;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::PrepareProcess();
  fuzz::ClearLog();
  static const fuzz::Scratch scratch("content-folder");
  scratch.Reset();
  const std::filesystem::path dir = scratch.path() / "content";
  std::filesystem::create_directories(dir);
  // Files first, links after: no file is written through a link the input made, and a link is
  // made only where its folder, links followed, is still inside the scratch folder.
  const std::vector<Entry> entries =
      Unpack(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const Entry& e : entries)
    if (e.link.empty() && SafeRelative(e.path)) scratch.Write("content/" + e.path, e.text);
  for (const Entry& e : entries) {
    if (e.link.empty() || !SafeRelative(e.path)) continue;
    std::error_code ec;
    const std::filesystem::path at = dir / e.path;
    if (!scratch.Holds(at.parent_path())) continue;
    std::filesystem::create_directories(at.parent_path(), ec);
    std::filesystem::create_symlink(e.link, at, ec);
  }
  try {
    engine::ContentLibrary library(dir);
    library.CheckAll();
  } catch (const engine::ContentError&) {
  }
  return 0;
}
