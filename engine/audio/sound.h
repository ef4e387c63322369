#pragma once
// A sound effect described as a handful of synthesis numbers, in the manner of the small retro
// sound generators: a wave shape at a pitch that may slide and wobble, an attack / sustain /
// decay envelope, some noise mixed in, and a low-pass and high-pass filter. Rendered to PCM
// once at load, so content stays plain JSON and every sound is our own.
//
//   { "name": "claw_snap", "wave": "square", "frequency": 520, "slide": -3, "duty": 0.3,
//     "attack": 0.002, "sustain": 0.03, "decay": 0.08, "lowPass": 4000, "volume": 0.5 }
//
// A SoundBank asset lists the game's sounds; the game plays them by name (engine/audio/audio.h).
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/fields.h"

namespace engine {

enum class Wave { square, saw, sine, triangle, noise };

template <>
struct EnumNames<Wave> {
  static constexpr const char* kNames[] = {"square", "saw", "sine", "triangle", "noise"};
  static constexpr std::span<const char* const> names{kNames};
};

struct SoundDef {
  std::string name;
  Wave wave = Wave::square;
  float frequency = 440;    // Hz at the start
  float slide = 0;          // octaves per second (negative falls)
  float minFrequency = 30;  // a falling slide stops here
  float jump = 0;           // semitones the pitch jumps by at jumpTime (0 = none)
  float jumpTime = 0;       // seconds after the start
  float vibratoDepth = 0;   // semitones
  float vibratoSpeed = 6;   // Hz
  float duty = 0.5f;        // square wave's high share
  float attack = 0.005f;    // seconds
  float sustain = 0.05f;    // seconds at full level
  float punch = 0;          // extra level at the start of the sustain, 0..1
  float decay = 0.1f;       // seconds
  float noise = 0;          // share of white noise mixed into the wave, 0..1
  float lowPass = 20000;    // Hz; the default leaves the sound as it is
  float highPass = 0;       // Hz; 0 = off
  float volume = 0.5f;      // the rendered peak, 0..1 of full scale
  int maxVoices = 2;        // copies of this sound that may sound at once
  float duck = 0;           // how far the music dips while it plays, 0..1 (loud sounds)
  // A sound that climbs with a count (more zombies in one catch): each step plays it this many
  // semitones higher, up to maxSteps steps.
  float stepSemitones = 0;
  int maxSteps = 0;

  void Describe(Fields& f);
  // Ranges; `at` prefixes the field names in the problems ("sounds/3/").
  void Validate(const std::string& at, FieldProblems& problems) const;
  float Seconds() const { return attack + sustain + decay; }
};

// The PCM of one sound: mono floats at `sampleRate`, attack + sustain + decay long, its peak
// exactly `volume` (never above full scale). `seed` makes the noise repeatable.
std::vector<float> RenderSound(const SoundDef& def, int sampleRate, unsigned seed = 1);

class SoundBank : public Asset {
 public:
  std::vector<SoundDef> sounds;
  // The sound every UI button makes when pressed ("" = none).
  std::string buttonSound;
  // How loud the effects sit in the mix, over their rendered peaks (which stay low, so that each
  // sounds fine alone and a crowd of them has room): set against the music's level.
  float level = 1;

  void Describe(Fields& f) override;
  void Validate(FieldProblems& problems) const override;
  const SoundDef* Find(const std::string& name) const;
};

}  // namespace engine
