#pragma once
// The analytics tracker the game reports to. Each call becomes one JSON line appended to
// analytics.jsonl in the data directory, e.g.
//   {"event":"level_start","level":3,"texts":["",""],"frame":123}
//   {"event":"custom","name":"Level :3","category":"Wave :2","element":"","action":"Started"}
// ("frame" is the world's frame count, left out when no world runs) and is kept in memory for
// tests. A failed write warns once until one succeeds again and leaves no part of its line behind
// (a line cut short on a full disk is cut off again); the game never notices.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/save/file_system.h"

namespace engine {

struct TrackedCall {
  std::string event;               // level_start, level_complete, level_fail or custom
  int level = 0;                   // level calls only
  std::vector<std::string> texts;  // the texts passed, in order
  int64_t frame = -1;              // -1 when no world runs

  bool operator==(const TrackedCall&) const = default;
};

class Tracking {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";

  static void TrackLevelStart(int level, const std::string& text1 = "",
                              const std::string& text2 = "");
  static void TrackLevelComplete(int level, const std::string& text1 = "",
                                 const std::string& text2 = "");
  static void TrackLevelFail(int level, const std::string& text1 = "",
                             const std::string& text2 = "");
  static void TrackEvent(const std::string& eventName, const std::string& category,
                         const std::string& element, const std::string& action);

  // Appends to `directory`/analytics.jsonl from now on; an empty directory keeps calls in memory.
  static void Open(const std::string& directory, FileSystem& fs = FileSystem::Real());
  static const std::vector<TrackedCall>& Recorded();
  // Forgets the recorded calls and goes back to memory only.
  static void Reset();
};

}  // namespace engine
