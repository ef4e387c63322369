#include "engine/save/tracking.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/save/json_append.h"

namespace engine {
namespace {

struct TrackingState {
  FileSystem* fs = nullptr;
  std::string path;
  // Kept from line to line, so that opening the log takes nothing from the heap.
  FileHandle file;
  std::vector<TrackedCall> recorded;
  // Room for the kept calls, made with the first one (a level's start): the calls a level
  // makes as it plays (a wave's start and end) then take nothing from the heap.
  std::vector<TrackedCall> spares;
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
  FileHandle& file = s.file;
  // Analytics are not worth an fsync per call; losing the last lines in a power cut is fine.
  FsStatus status = s.fs->Open(s.path, FileSystem::OpenMode::Append, file);
  if (status.ok()) {
    uint64_t before = 0;
    status = s.fs->Size(file, before);
    if (status.ok()) {
      // A failed write (a full disk) may leave half a line: it is cut off, so every line stays
      // one JSON value. If even that fails, the next line starts on a line of its own.
      status = s.fragment ? WriteAll(*s.fs, file, "\n" + line) : WriteAll(*s.fs, file, line);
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

// One line of JSON, written by hand into a buffer that keeps its room: a lost level writes its
// lines in the middle of play, and this costs no trip to the heap once the buffer has grown.
void Record(std::string_view event, int level, std::initializer_list<std::string_view> texts) {
  int64_t frame = World::Current() ? static_cast<int64_t>(Time::FrameCount()) : -1;
  static std::string line;
  line.clear();
  if (line.capacity() < 256) line.reserve(256);  // a line is rarely longer
  line += "{\"event\":";
  AppendJsonString(line, event);
  if (event == "custom") {
    static constexpr const char* kNames[] = {"name", "category", "element", "action"};
    size_t i = 0;
    for (std::string_view t : texts) {
      line += ",\"";
      line += kNames[i++];
      line += "\":";
      AppendJsonString(line, t);
    }
  } else {
    line += ",\"level\":";
    AppendJsonInteger(line, level);
    line += ",\"texts\":[";
    bool first = true;
    for (std::string_view t : texts) {
      if (!first) line += ',';
      first = false;
      AppendJsonString(line, t);
    }
    line += ']';
  }
  if (frame >= 0) {
    line += ",\"frame\":";
    AppendJsonInteger(line, frame);
  }
  line += "}\n";
  Append(line);

  // The calls kept in memory: the last few hundred, the oldest taking the new one once full.
  constexpr size_t kKept = 256;
  constexpr size_t kKeptTexts = 4;  // a custom event's four
  auto& recorded = State().recorded;
  if (recorded.size() < kKept) {
    auto& spares = State().spares;
    if (recorded.capacity() < kKept) {
      recorded.reserve(kKept);
      spares.resize(kKept);
      for (TrackedCall& spare : spares) spare.texts.reserve(kKeptTexts);
    }
    if (spares.empty()) {
      recorded.emplace_back();
    } else {
      recorded.push_back(std::move(spares.back()));
      spares.pop_back();
    }
  } else {
    std::rotate(recorded.begin(), recorded.begin() + 1, recorded.end());
  }
  TrackedCall& call = recorded.back();
  call.event.assign(event);
  call.level = level;
  call.texts.resize(texts.size());
  size_t i = 0;
  for (std::string_view t : texts) call.texts[i++].assign(t);
  call.frame = frame;
}

}  // namespace

void Tracking::TrackLevelStart(int level, const std::string& text1, const std::string& text2) {
  Record("level_start", level, {text1, text2});
}
void Tracking::TrackLevelComplete(int level, const std::string& text1, const std::string& text2) {
  Record("level_complete", level, {text1, text2});
}
void Tracking::TrackLevelFail(int level, const std::string& text1, const std::string& text2) {
  Record("level_fail", level, {text1, text2});
}
void Tracking::TrackEvent(const std::string& eventName, const std::string& category,
                          const std::string& element, const std::string& action) {
  Record("custom", 0, {eventName, category, element, action});
}

void Tracking::Open(const std::string& directory, FileSystem& fs) {
  TrackingState& s = State();
  s.fs = &fs;
  s.path = directory.empty() ? "" : directory + "/" + kFileName;
  s.file.path.reserve(s.path.size());
  s.warned = false;
}

const std::vector<TrackedCall>& Tracking::Recorded() {
  return State().recorded;
}

void Tracking::Reset() {
  State() = TrackingState{};
}

}  // namespace engine
