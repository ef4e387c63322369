/*
 * Sends each line to up to two places, stderr and an in-memory capture, governed by separate flags
 * in one shared state.
 */
#include "engine/core/log.h"

#include <cstdio>

namespace engine {
namespace {
struct LogState {
  bool verbose = false;
  bool capturing = false;
  std::vector<std::string> captured;
};
LogState& State() {
  static LogState s;
  return s;
}
}  // namespace

void Log::Write(Level level, std::string_view line) {
  LogState& s = State();
  const char* prefix = level == Level::Debug     ? ""
                       : level == Level::Warning ? "warning: "
                                                 : "error: ";
  // Captures debug lines even when not verbose. The prefix is stored too, so Contains can match
  // "warning: ".
  if (s.capturing) s.captured.push_back(std::string(prefix) + std::string(line));
  if (level != Level::Debug || s.verbose) {
    // A string_view need not end in a zero byte, so the length is passed as the precision.
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
  }
}

bool Log::DebugWanted() {
  const LogState& s = State();
  return s.verbose || s.capturing;
}

void Log::SetVerbose(bool verbose) {
  State().verbose = verbose;
}
void Log::StartCapture() {
  State().capturing = true;
  State().captured.clear();
}
void Log::StopCapture() {
  // Captured lines stay readable until the next StartCapture clears them.
  State().capturing = false;
}
const std::vector<std::string>& Log::Captured() {
  return State().captured;
}
bool Log::Contains(std::string_view fragment) {
  for (const std::string& l : State().captured)
    if (l.find(fragment) != std::string::npos) return true;
  return false;
}

}  // namespace engine
