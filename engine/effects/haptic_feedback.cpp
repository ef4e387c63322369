#include "engine/effects/haptic_feedback.h"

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
  // A long desktop session must not grow this forever; tests look at a handful of plays.
  auto& plays = State().plays;
  if (plays.size() >= 4096) plays.erase(plays.begin(), plays.begin() + 2048);
  plays.push_back({object, pattern, w ? w->time().frameCount : 0});
  if (State().backend) State().backend(pattern);
}

}  // namespace engine
