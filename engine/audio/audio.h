#pragma once
// Sound for the game: effects played by name from game code (`Audio::Play("claw_snap")`), from
// animation events and buttons (the SoundPlayer component's "PlaySound" operation). The names
// are those of the SoundBank in content (assets/sounds.json). Playing is harmless everywhere:
// with no bank, no device (headless runs, tests, CI), while muted, or for a name the bank lacks
// (one warning per name). Nothing is allocated per play.
#include <string_view>

#include "engine/audio/mixer.h"
#include "engine/core/component.h"

namespace engine {

class Audio {
 public:
  static void Play(std::string_view name, float gain = 1);
  // The bank's button sound, for every UI button press.
  static void PlayButtonSound();
  // Renders the bank's sounds into the process's mixer; the bank stays the content's.
  static void Load(const SoundBank& bank);
  // Forgets the bank: no sounds, counts cleared (tests).
  static void Unload();
  static void SetVolume(float volume);
  static void SetMuted(bool muted);
  // The mixer the device pulls from; silent and empty until Load.
  static Mixer& CurrentMixer();
  // How often a sound was asked for since Load (muted or not), for tests and the overlay.
  static int Requests(std::string_view name);
};

// Plays sounds for animation events and buttons: {"operation": "PlaySound", "string": "..."}.
class SoundPlayer : public Component {
 public:
  void PlaySound(const std::string& name) { Audio::Play(name); }
  static void Operations(OperationList& ops);
};

}  // namespace engine
