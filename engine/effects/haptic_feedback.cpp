#include "engine/effects/haptic_feedback.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace engine {

namespace {
struct HapticsState {
  Haptics::Backend backend;
  std::vector<Haptics::PlayRecord> plays;
};
HapticsState& State() {
  static HapticsState s;
  return s;
}
}  // namespace

void HapticFeedback::Describe(Fields& f) {
  f("pattern", pattern);
}

void HapticFeedback::Validate(FieldProblems& problems) const {
  if (pattern.empty()) problems.push_back({"pattern", "a haptic pattern needs at least one pulse"});
  for (size_t i = 0; i < pattern.size(); ++i) {
    const HapticPulse& p = pattern[i];
    std::string at = "pattern/" + std::to_string(i) + "/";
    if (!(p.delay >= 0)) problems.push_back({at + "delay", "a delay cannot be negative"});
    if (!(p.duration > 0)) problems.push_back({at + "duration", "a pulse must last above 0 s"});
    if (!(p.strength >= 0 && p.strength <= 1))
      problems.push_back({at + "strength", "a strength must be within 0..1"});
  }
}

void HapticFeedback::Play() {
  Haptics::Record(object().name, pattern);
}

void HapticFeedback::Operations(OperationList& ops) {
  ops.Add("Play", &HapticFeedback::Play);
}

void Haptics::SetBackend(Backend backend) {
  State().backend = std::move(backend);
}

const std::vector<Haptics::PlayRecord>& Haptics::Plays() {
  return State().plays;
}

void Haptics::ClearPlays() {
  State().plays.clear();
}

void Haptics::Record(const std::string& object, const std::vector<HapticPulse>& pattern) {
  World* w = World::Current();
  // A long session must not grow this forever, and a crowd hitting the landmark plays one every
  // few frames: once the list is full, the oldest record takes the new play, in the room it
  // already has. Tests look at a handful of plays.
  constexpr size_t kKept = 64;
  auto& plays = State().plays;
  uint64_t frame = w ? w->time().frameCount : 0;
  if (plays.size() < kKept) {
    if (plays.capacity() < kKept) plays.reserve(kKept);
    plays.push_back({object, pattern, frame});
  } else {
    std::rotate(plays.begin(), plays.begin() + 1, plays.end());
    PlayRecord& slot = plays.back();
    slot.object.assign(object);
    slot.pattern.assign(pattern.begin(), pattern.end());
    slot.frame = frame;
  }
  if (State().backend) State().backend(pattern);
}

}  // namespace engine
