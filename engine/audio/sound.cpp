/*
 * Synthesises short mono sounds from a handful of numbers and checks those numbers beforehand.
 * RenderSound works out each frame in turn, from pitch to waveform, noise, envelope and filters,
 * then fades the ends and scales the whole to the sound's volume. It does no range checks of its
 * own, so it relies on definitions that pass Validate. SoundDef::Validate takes a path prefix,
 * which lets a bank's sounds and a track's instruments share the same checks.
 */
#include "engine/audio/sound.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <set>

namespace engine {

// Validate reports problems under these same names, so the two lists have to change together.
void SoundDef::Describe(Fields& f) {
  f("name", name);
  f("wave", wave);
  f("frequency", frequency);
  f("slide", slide);
  f("minFrequency", minFrequency);
  f("jump", jump);
  f("jumpTime", jumpTime);
  f("vibratoDepth", vibratoDepth);
  f("vibratoSpeed", vibratoSpeed);
  f("duty", duty);
  f("attack", attack);
  f("sustain", sustain);
  f("punch", punch);
  f("decay", decay);
  f("noise", noise);
  f("lowPass", lowPass);
  f("highPass", highPass);
  f("volume", volume);
  f("maxVoices", maxVoices);
  f("duck", duck);
  f("stepSemitones", stepSemitones);
  f("maxSteps", maxSteps);
}

void SoundDef::Validate(const std::string& at, FieldProblems& problems) const {
  auto range = [&](const char* field, float v, float lo, float hi) {
    // NaN fails both comparisons and so is reported as well.
    if (v >= lo && v <= hi) return;
    char reason[96];
    std::snprintf(reason, sizeof reason, "%g is out of range %g..%g", v, lo, hi);
    problems.push_back({at + field, reason});
  };
  if (name.empty()) problems.push_back({at + "name", "a sound needs a name"});
  range("frequency", frequency, 20, 12000);
  range("slide", slide, -40, 40);
  range("minFrequency", minFrequency, 20, 12000);
  range("jump", jump, -36, 36);
  range("jumpTime", jumpTime, 0, 10);
  range("vibratoDepth", vibratoDepth, 0, 12);
  range("vibratoSpeed", vibratoSpeed, 0, 50);
  range("duty", duty, 0.05f, 0.95f);
  range("attack", attack, 0, 5);
  range("sustain", sustain, 0, 5);
  range("punch", punch, 0, 1);
  range("decay", decay, 0, 5);
  range("noise", noise, 0, 1);
  range("lowPass", lowPass, 50, 20000);
  range("highPass", highPass, 0, 10000);
  range("volume", volume, 0, 1);
  range("duck", duck, 0, 1);
  range("stepSemitones", stepSemitones, -12, 12);
  // Both fields can be in range and still fail together: 2 semitones over 12 steps is 24 and
  // passes, over 13 steps it is 26 and does not.
  if (maxSteps < 0 || maxSteps > 24) problems.push_back({at + "maxSteps", "must be within 0..24"});
  // The mixer plays two octaves either way at most.
  if (std::abs(stepSemitones * static_cast<float>(maxSteps)) > 24)
    problems.push_back({at + "maxSteps", "the steps climb further than two octaves"});
  if (maxVoices < 1 || maxVoices > 16)
    problems.push_back({at + "maxVoices", "must be within 1..16"});
  if (!(Seconds() > 0.001f))
    problems.push_back({at + "decay", "attack, sustain and decay add up to no sound at all"});
}

// The same definition, rate and seed give the same samples. Different seeds change only the noise.
std::vector<float> RenderSound(const SoundDef& d, int sampleRate, unsigned seed) {
  const float rate = static_cast<float>(sampleRate);
  const size_t length = static_cast<size_t>(std::lround(d.Seconds() * rate));
  std::vector<float> out(length);
  if (length == 0) return out;

  // The added 1 lets seed 0 work: a state of zero would stay zero through every shift and xor
  // below, and the noise would be a constant.
  uint32_t state = seed * 2654435761u + 1;
  auto white = [&] {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) / 2147483648.f - 1.f;
  };
  // One-pole filters: enough to take the edge off a square wave or thin out a rumble.
  const float lpA = 1.f - std::exp(-2.f * std::numbers::pi_v<float> * d.lowPass / rate);
  // The low-pass closes the share lpA of its gap to the input each frame. A cutoff of 1000 Hz at
  // 44100 Hz gives about 0.13, and a higher cutoff brings it nearer 1, which lets more through.
  const float hpA = std::exp(-2.f * std::numbers::pi_v<float> * d.highPass / rate);
  float low = 0, highIn = 0, highOut = 0;
  double phase = 0;
  float held = white();  // noise is held per wave period so its pitch follows the frequency
  for (size_t i = 0; i < length; ++i) {
    const float t = static_cast<float>(i) / rate;
    float semitones = 0;
    if (d.jump != 0 && t >= d.jumpTime) semitones += d.jump;
    if (d.vibratoDepth > 0)
      semitones += d.vibratoDepth * std::sin(2.f * std::numbers::pi_v<float> * d.vibratoSpeed * t);
    // The slide is in octaves per second, the jump and vibrato in semitones. A 440 Hz sound with a
    // slide of -2 is down to 220 Hz after half a second.
    float freq = d.frequency * std::exp2(d.slide * t + semitones / 12.f);
    // The floor is never above the sound's own frequency, so a low note is not pushed up to
    // minFrequency.
    freq = std::clamp(freq, std::min(d.minFrequency, d.frequency), 20000.f);
    double before = phase;
    // Phase is accumulated rather than computed from t, so the wave stays continuous while the
    // pitch moves.
    phase += freq / rate;
    if (phase >= 1) phase -= std::floor(phase);
    // Holds as long as a frame advances less than one period, which the 20000 Hz cap ensures at
    // 44100 Hz. From 0.9 a step of 0.2 lands on 0.1, below where it began.
    bool wrapped = phase < before;
    const float p = static_cast<float>(phase);
    float v = 0;
    switch (d.wave) {
      case Wave::square:
        v = p < d.duty ? 1.f : -1.f;
        break;
      case Wave::saw:
        v = 2.f * p - 1.f;
        break;
      case Wave::sine:
        v = std::sin(2.f * std::numbers::pi_v<float> * p);
        break;
      case Wave::triangle:
        // Rises from -1 at phase 0 to 1 at 0.5, then falls back to -1.
        v = p < 0.5f ? 4.f * p - 1.f : 3.f - 4.f * p;
        break;
      case Wave::noise:
        if (wrapped) held = white();
        v = held;
        break;
    }
    // This noise is drawn anew every frame, so unlike the noise wave it does not follow the pitch.
    // At 0.25 the sound is three quarters wave and one quarter noise.
    if (d.noise > 0) v = v * (1.f - d.noise) + white() * d.noise;

    float env;
    // With no attack this branch is not entered, so the division cannot be by zero.
    if (t < d.attack) {
      env = t / d.attack;
    } else if (t < d.attack + d.sustain) {
      float s = d.sustain > 0 ? (t - d.attack) / d.sustain : 1.f;
      // A punch of 0.5 starts the sustain at 1.5 and eases down to 1, where the decay takes over.
      env = 1.f + d.punch * (1.f - s);
    } else {
      float s = d.decay > 0 ? (t - d.attack - d.sustain) / d.decay : 1.f;
      env = std::max(0.f, 1.f - s);
      env *= env;  // a curved tail sounds softer than a straight ramp
    }
    v *= env;

    low += lpA * (v - low);
    v = low;
    // The high-pass keeps changes and lets a steady level die away. It comes after the low-pass,
    // so it works on the already softened signal.
    if (d.highPass > 0) {
      highOut = hpA * (highOut + v - highIn);
      highIn = v;
      v = highOut;
    }
    out[i] = v;
  }
  // A short fade at both ends so no sound starts or stops with a click.
  const size_t fade = std::min(length / 2, static_cast<size_t>(rate * 0.002f));
  // At 44100 Hz the fade is 88 frames, or half of a shorter sound so that the two ends do not
  // overlap. An attack already rises from zero, so the start is faded only without one.
  for (size_t i = 0; i < fade; ++i) {
    float g = static_cast<float>(i) / static_cast<float>(fade);
    out[length - 1 - i] *= g;
    if (d.attack <= 0) out[i] *= g;
  }
  float peak = 0;
  for (float v : out) peak = std::max(peak, std::abs(v));
  // Scaling comes last, so the loudest sample ends at `volume` whatever the punch and filters did:
  // a peak of 1.4 at volume 0.7 is halved. Silence is left alone, since its peak would divide by
  // zero.
  if (peak > 0) {
    const float gain = d.volume / peak;
    for (float& v : out) v = std::clamp(v * gain, -d.volume, d.volume);
  }
  return out;
}

void SoundBank::Describe(Fields& f) {
  f("sounds", sounds);
  f("buttonSound", buttonSound);
  f("level", level);
}

void SoundBank::Validate(FieldProblems& problems) const {
  std::set<std::string> names;
  for (size_t i = 0; i < sounds.size(); ++i) {
    std::string at = "sounds/" + std::to_string(i) + "/";
    sounds[i].Validate(at, problems);
    // Find returns the first match, so a second sound of the same name could not be found.
    if (!names.insert(sounds[i].name).second)
      problems.push_back({at + "name", "two sounds are named \"" + sounds[i].name + "\""});
  }
  if (!(level >= 0 && level <= 4)) problems.push_back({"level", "must be within 0..4"});
  if (!buttonSound.empty() && !Find(buttonSound))
    problems.push_back({"buttonSound", "no sound is named \"" + buttonSound + "\""});
}

// The pointer is into `sounds` and lasts only until that vector is changed; null means no sound
// has the name.
const SoundDef* SoundBank::Find(const std::string& name) const {
  for (const SoundDef& s : sounds)
    if (s.name == name) return &s;
  return nullptr;
}

}  // namespace engine
