#include "engine/effects/haptic_feedback.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace engine {

namespace {
// A long session must not grow the records forever, and a crowd hitting the landmark plays one
// every few frames: the last kKept plays are kept, in records made once, with room for a
// pattern of a few pulses, that take each new play in turn. Tests look at a handful of plays.
constexpr size_t kKept = 64;
constexpr size_t kPulses = 8;

struct HapticsState {
  Haptics::Backend backend;
  std::vector<Haptics::PlayRecord> plays;
  std::vector<Haptics::PlayRecord> spare;  // records not in use, with their room
  HapticsState() {
    plays.reserve(kKept);
    spare.resize(kKept);
    for (auto& r : spare) r.pattern.reserve(kPulses);
  }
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
  HapticsState& s = State();
  for (auto& r : s.plays) s.spare.push_back(std::move(r));
  s.plays.clear();
}

void Haptics::Record(const std::string& object, const std::vector<HapticPulse>& pattern) {
  World* w = World::Current();
  HapticsState& s = State();
  auto& plays = s.plays;
  if (plays.size() < kKept) {
    if (s.spare.empty()) s.spare.emplace_back();
    plays.push_back(std::move(s.spare.back()));
    s.spare.pop_back();
  } else {
    std::rotate(plays.begin(), plays.begin() + 1, plays.end());
  }
  PlayRecord& slot = plays.back();
  slot.object.assign(object);
  slot.pattern.assign(pattern.begin(), pattern.end());
  slot.frame = w ? w->time().frameCount : 0;
  if (State().backend) State().backend(pattern);
}

}  // namespace engine
