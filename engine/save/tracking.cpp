#include "engine/save/tracking.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace engine {
namespace {

using json = nlohmann::ordered_json;  // keeps "event" first, as written

struct TrackingState {
  FileSystem* fs = nullptr;
  std::string path;
  std::vector<TrackedCall> recorded;
  bool warned = false;
  bool fragment = false;  // the file may end in part of a line
};

TrackingState& State() {
  static TrackingState s;
  return s;
}

void Append(const std::string& line) {
  TrackingState& s = State();
  if (s.path.empty()) return;
  FileHandle file;
  // Analytics are not worth an fsync per call; losing the last lines in a power cut is fine.
  FsStatus status = s.fs->Open(s.path, FileSystem::OpenMode::Append, file);
  if (status.ok()) {
    uint64_t before = 0;
    status = s.fs->Size(file, before);
    if (status.ok()) {
      // A failed write (a full disk) may leave half a line: it is cut off, so every line stays
      // one JSON value. If even that fails, the next line starts on a line of its own.
      status = WriteAll(*s.fs, file, s.fragment ? "\n" + line : line);
      if (status.ok()) {
        s.fragment = false;
      } else if (!s.fs->Truncate(file, before).ok()) {
        s.fragment = true;
      }
    }
    const FsStatus closed = s.fs->Close(file);
    if (status.ok()) status = closed;
  }
  if (status.ok()) {
    s.warned = false;
  } else if (!s.warned) {
    s.warned = true;
    Log::Warning("could not record analytics in ", s.path, " (", status.message, ")");
  }
}

void Record(TrackedCall call) {
  if (World::Current()) call.frame = static_cast<int64_t>(Time::FrameCount());
  json line = {{"event", call.event}};
  if (call.event == "custom") {
    line["name"] = call.texts[0];
    line["category"] = call.texts[1];
    line["element"] = call.texts[2];
    line["action"] = call.texts[3];
  } else {
    line["level"] = call.level;
    line["texts"] = call.texts;
  }
  if (call.frame >= 0) line["frame"] = call.frame;
  Append(line.dump() + "\n");
  State().recorded.push_back(std::move(call));
}

}  // namespace

void Tracking::TrackLevelStart(int level, const std::string& text1, const std::string& text2) {
  Record({"level_start", level, {text1, text2}});
}
void Tracking::TrackLevelComplete(int level, const std::string& text1, const std::string& text2) {
  Record({"level_complete", level, {text1, text2}});
}
void Tracking::TrackLevelFail(int level, const std::string& text1, const std::string& text2) {
  Record({"level_fail", level, {text1, text2}});
}
void Tracking::TrackEvent(const std::string& eventName, const std::string& category,
                          const std::string& element, const std::string& action) {
  Record({"custom", 0, {eventName, category, element, action}});
}

void Tracking::Open(const std::string& directory, FileSystem& fs) {
  TrackingState& s = State();
  s.fs = &fs;
  s.path = directory.empty() ? "" : directory + "/" + kFileName;
  s.warned = false;
}

const std::vector<TrackedCall>& Tracking::Recorded() {
  return State().recorded;
}

void Tracking::Reset() {
  State() = TrackingState{};
}

}  // namespace engine
