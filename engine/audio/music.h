#pragma once
// The game's music, written as patterns for a few synthesised instruments: no recorded file, so
// every note is our own and the whole track is a page of JSON.
//
//   { "type": "MusicTrack", "tempo": 104, "stepsPerBeat": 4,
//     "instruments": [{"name": "bass", "wave": "triangle", "sustain": 0.2, "decay": 0.1}],
//     "layers": [{"name": "calm", "patterns": [
//         {"instrument": "bass", "notes": "C2 - . . G1 - . .", "gain": 0.8, "pan": -0.2}]}],
//     "stings": [{"name": "win", "patterns": [...]}] }
//
// A pattern's notes are one token per step: a note name ("C2", "F#3", "Bb4"), "x" for the
// instrument's own pitch (drums), "-" to hold the note before, "." for a rest; a "|" between
// steps is a bar line that only helps the reader. An instrument is a
// sound (engine/audio/sound.h) whose pitch comes from the note; it holds for the note's length
// (at most its own `sustain`) and then dies away over its `decay`.
//
// The layers all loop over the same length, the longest of their patterns (shorter ones repeat,
// so they must divide it), and are rendered once at load with the tails of the last notes
// wrapped onto the start, so the loop has no seam. The game fades layers in and out by game
// state; a sting plays once over them.
#include <string>
#include <vector>

#include "engine/audio/sound.h"
#include "engine/core/asset.h"
#include "engine/core/fields.h"

namespace engine {

struct MusicPattern {
  std::string instrument;
  std::string notes;
  float gain = 1;  // of the instrument's own level
  float pan = 0;   // -1 left .. 1 right

  void Describe(Fields& f);
};

// A layer or a sting: patterns that sound together.
struct MusicPart {
  std::string name;
  std::vector<MusicPattern> patterns;

  void Describe(Fields& f);
};

// One step of a pattern after parsing.
struct MusicStep {
  static constexpr int kRest = -1;
  static constexpr int kHold = -2;
  static constexpr int kOwnPitch = -3;
  int note = kRest;  // a MIDI note number, or one of the above
};

// The steps of a pattern's text; false with the first bad token and its place in `error`.
bool ParseNotes(const std::string& text, std::vector<MusicStep>& steps, std::string* error);
// Equal temperament, A4 (MIDI 69) = 440 Hz.
float NoteFrequency(int midiNote);

class MusicTrack : public Asset {
 public:
  static constexpr float kLongestLoopSeconds = 60;
  static constexpr float kLongestStingSeconds = 15;

  float tempo = 100;  // beats per minute
  int stepsPerBeat = 4;
  std::vector<SoundDef> instruments;
  std::vector<MusicPart> layers;
  std::vector<MusicPart> stings;
  float fade = 1.5f;         // seconds a layer takes to come in or go
  float stingDuck = 0.5f;    // how far the layers dip while a sting plays, 0..1
  float duckAttack = 0.03f;  // seconds the music takes to dip under a loud sound
  float duckRelease = 0.6f;  // seconds it takes to come back afterwards
  float volume = 1;          // of the whole track, under the player's music volume

  void Describe(Fields& f) override;
  void Validate(FieldProblems& problems) const override;

  float StepSeconds() const { return 60.f / (tempo * static_cast<float>(stepsPerBeat)); }
  // Steps in the layers' loop: the longest pattern of any layer (0 without layers).
  int LoopSteps() const;
  const SoundDef* Instrument(const std::string& name) const;
};

// Renders a part into interleaved stereo floats at `sampleRate`. A looped part is exactly
// `loopSteps` long with the tails of its last notes added onto its start; a one-shot part is as
// long as its longest pattern plus the tail of its last notes. Patterns that do not parse, or
// name no instrument of the track, are left out (validation reports them).
std::vector<float> RenderPart(const MusicTrack& track, const MusicPart& part, int sampleRate,
                              bool loop);

}  // namespace engine
