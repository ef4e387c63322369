#pragma once
// HapticFeedback: a vibration player with its pattern from content. Every Play() is recorded
// for tests and the debug overlay, and handed to the backend the app installs (the desktop
// build rumbles a game controller when one is plugged in).
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace engine {

// One pulse: after `delay` seconds from the previous pulse's end, `duration` seconds at
// `strength` (0..1).
struct HapticPulse {
  float delay = 0;
  float duration = 0.05f;
  float strength = 0.5f;
  void Describe(Fields& f) {
    f("delay", delay);
    f("duration", duration);
    f("strength", strength);
  }
};

class HapticFeedback : public Component {
 public:
  // One default pulse. Sized rather than listed: GCC 12 at -O3 takes the initializer list's
  // copy for uninitialized (-Wmaybe-uninitialized).
  std::vector<HapticPulse> pattern = std::vector<HapticPulse>(1);

  void Describe(Fields& f) override;
  void Validate(FieldProblems& problems) const override;

  void Play();
  static void Operations(OperationList& ops);
};

// The process-wide record of plays and the backend.
class Haptics {
 public:
  struct PlayRecord {
    std::string object;  // name of the player's object
    std::vector<HapticPulse> pattern;
    uint64_t frame = 0;
  };
  using Backend = std::function<void(const std::vector<HapticPulse>&)>;

  static void SetBackend(Backend backend);
  // The most recent plays, oldest first (a long session keeps only the latest few thousand).
  static const std::vector<PlayRecord>& Plays();
  static void ClearPlays();
  // Called by HapticFeedback::Play.
  static void Record(const std::string& object, const std::vector<HapticPulse>& pattern);
};

}  // namespace engine
