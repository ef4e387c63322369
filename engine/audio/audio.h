#pragma once
// Sound for the game: effects played by name from game code (`Audio::Play("claw_snap")`), from
// animation events and buttons (the SoundPlayer component's "PlaySound" operation). The names
// are those of the SoundBank in content (assets/sounds.json). Playing is harmless everywhere:
// with no bank, no device (headless runs, tests, CI), while muted, or for a name the bank lacks
// (one warning per name). Nothing is allocated per play.
//
// The music (assets/music.json, engine/audio/music.h) loops under the effects: the game sets
// its layers' levels by name, and a name of one of its stings plays that sting, so a wave
// cleared, a win or a loss is asked for the same way as any sound.
#include <string_view>

#include "engine/audio/mixer.h"
#include "engine/core/component.h"

namespace engine {

class Audio {
 public:
  // `pitch` is a playback rate: 2 plays an octave up.
  static void Play(std::string_view name, float gain = 1, float pitch = 1);
  // Plays a sound `step` steps up its own ladder (its stepSemitones and maxSteps in content).
  static void PlayStep(std::string_view name, int step);
  // The bank's button sound, for every UI button press.
  static void PlayButtonSound();
  // Renders the bank's sounds into the process's mixer; the bank stays the content's.
  static void Load(const SoundBank& bank);
  // Renders the track into the mixer; its layers start silent.
  static void LoadMusic(const MusicTrack& track);
  // Forgets the bank and the music: no sounds, counts cleared (tests).
  static void Unload();
  // The level (0..1) a music layer fades to; a name the track lacks changes nothing.
  static void SetMusicLayer(std::string_view name, float gain);
  static void SetVolume(float volume);
  static void SetMusicVolume(float volume);
  static void SetEffectsVolume(float volume);
  static void SetMuted(bool muted);
  // The mixer the device pulls from; silent and empty until Load.
  static Mixer& CurrentMixer();
  // How often a sound or a sting was asked for since Load (muted or not), for tests and the
  // overlay.
  static int Requests(std::string_view name);
};

// Plays sounds for animation events and buttons: {"operation": "PlaySound", "string": "..."}.
class SoundPlayer : public Component {
 public:
  void PlaySound(const std::string& name) { Audio::Play(name); }
  static void Operations(OperationList& ops);
};

}  // namespace engine
