/*
 * Gives the fuzzers a scratch folder per process, one-time type registration and a log capture
 * that can be emptied between inputs. A Scratch owns its folder from construction to destruction,
 * and Reset empties it for the next input.
 */
#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <fstream>

#include "app/bootstrap.h"
#include "engine/core/log.h"

namespace fuzz {

Scratch::Scratch(const std::string& name) {
  std::error_code ec;
  // On Linux /dev/shm is held in memory, which spares the disk.
  std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                   ? "/dev/shm"
                                   : std::filesystem::temp_directory_path();
  // The process id keeps fuzzers running side by side out of each other's folders.
  path_ = base / ("clawward-fuzz-" + name + "-" + std::to_string(::getpid()));
  Reset();
  // Must follow Reset, since canonical throws on a missing path; Holds needs the link-free form to
  // compare against.
  path_ = std::filesystem::canonical(path_);
}

Scratch::~Scratch() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void Scratch::Reset() const {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
  std::filesystem::create_directories(path_);
}

void Scratch::Write(const std::string& relative, const std::string& text) const {
  std::filesystem::path full = path_ / relative;
  std::error_code ec;
  std::filesystem::create_directories(full.parent_path(), ec);
  std::ofstream(full, std::ios::binary) << text;  // a path the input made impossible is skipped
}

bool Scratch::Holds(const std::filesystem::path& p) const {
  std::error_code ec;
  const std::filesystem::path real = std::filesystem::weakly_canonical(p, ec);
  if (ec) return false;
  // With a root of /tmp/s, a link resolving to /tmp/x gives "../x" and is refused; the root itself
  // gives "." and is accepted.
  const std::filesystem::path rel = real.lexically_relative(path_);
  return !rel.empty() && *rel.begin() != "..";
}

void PrepareProcess() {
  static bool done = false;
  if (done) return;
  done = true;
  app::RegisterAllTypes();
  engine::Log::StartCapture();
}

void ClearLog() {
  // Starting again forgets what was captured, so memory stays flat over millions of inputs.
  engine::Log::StartCapture();
}

std::filesystem::path ShippedContent() {
  return std::filesystem::path(CLAWWARD_SOURCE_DIR) / "content";
}

}  // namespace fuzz
