/*
 * Turns a track's pattern text into stereo samples. ParseNotes makes one step of each token,
 * NotesOf joins held steps into notes with a start, a length and a frequency, and RenderPart has
 * RenderSound synthesise those notes and adds them into one buffer at their places. LoopSteps,
 * Validate and RenderPart each parse the text afresh, and no parsed result is kept in the track.
 * Validate gathers problems instead of stopping at the first, while RenderPart passes over
 * patterns it cannot use.
 */
#include "engine/audio/music.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

namespace engine {

namespace {

// Semitones above C of each letter.
int LetterSemitone(char letter) {
  switch (letter) {
    case 'C':
      return 0;
    case 'D':
      return 2;
    case 'E':
      return 4;
    case 'F':
      return 5;
    case 'G':
      return 7;
    case 'A':
      return 9;
    case 'B':
      return 11;
    default:
      return -1;
  }
}

// Reads a letter of either case, an optional # or b, and a one-digit octave that may be negative.
// Octave -1 starts at 0, so C4 is 12 * 5 + 0 = 60 and Bb3 is 12 * 4 + 10 = 58. An accidental may
// cross the octave: Cb4 is 59, the same as B3.
bool ParseNote(const std::string& token, int& note) {
  if (token.size() < 2) return false;
  int semitone = LetterSemitone(static_cast<char>(std::toupper(token[0])));
  if (semitone < 0) return false;
  size_t i = 1;
  if (token[i] == '#')
    ++semitone, ++i;
  else if (token[i] == 'b')
    --semitone, ++i;
  if (i >= token.size()) return false;
  bool negative = token[i] == '-';
  if (negative) ++i;
  if (i + 1 != token.size() || !std::isdigit(static_cast<unsigned char>(token[i]))) return false;
  const int octave = (token[i] - '0') * (negative ? -1 : 1);
  note = 12 * (octave + 1) + semitone;
  // G9 is 127 and passes, G#9 is 128 and fails. Negative results must fail too: Cb-1 comes to -1,
  // which a step would read as kRest.
  return note >= 0 && note <= 127;
}

std::string PartProblemsAt(const char* list, size_t part, size_t pattern) {
  return std::string(list) + "/" + std::to_string(part) + "/patterns/" + std::to_string(pattern) +
         "/";
}

struct Note {
  int step;
  int steps;
  float frequency;
};

// "C2 - . . G1 - . ." gives two notes, one at step 0 and one at step 4, each two steps long.
std::vector<Note> NotesOf(const std::vector<MusicStep>& steps, float ownFrequency) {
  std::vector<Note> notes;
  for (int i = 0; i < static_cast<int>(steps.size()); ++i) {
    const int n = steps[static_cast<size_t>(i)].note;
    if (n == MusicStep::kHold) {
      // A hold extends the last note only if that note reaches right up to this step. After a
      // rest, or at the start of a pattern, it adds nothing and the step stays silent.
      if (!notes.empty() && notes.back().step + notes.back().steps == i) ++notes.back().steps;
      continue;
    }
    if (n == MusicStep::kRest) continue;
    notes.push_back({i, 1, n == MusicStep::kOwnPitch ? ownFrequency : NoteFrequency(n)});
  }
  return notes;
}

}  // namespace

void MusicPattern::Describe(Fields& f) {
  f("instrument", instrument);
  f("notes", notes);
  f("gain", gain);
  f("pan", pan);
}

void MusicPart::Describe(Fields& f) {
  f("name", name);
  f("patterns", patterns);
}

// On failure `steps` holds what was read before the bad token, so callers must check the result
// before using it.
bool ParseNotes(const std::string& text, std::vector<MusicStep>& steps, std::string* error) {
  steps.clear();
  std::istringstream in(text);
  std::string token;
  while (in >> token) {
    if (token == "|") continue;  // a bar line, for the reader
    MusicStep step;
    if (token == ".") {
      step.note = MusicStep::kRest;
    } else if (token == "-") {
      step.note = MusicStep::kHold;
    } else if (token == "x") {
      step.note = MusicStep::kOwnPitch;
    } else if (!ParseNote(token, step.note)) {
      // Bar lines are not pushed, so the number counts steps from 1 and leaves them out.
      if (error)
        *error = "step " + std::to_string(steps.size() + 1) + ": \"" + token +
                 "\" is not a note (C4, F#2, Bb3), x, - or .";
      return false;
    }
    steps.push_back(step);
  }
  if (steps.empty()) {
    if (error) *error = "a pattern needs at least one step";
    return false;
  }
  return true;
}

// Twelve semitones double the frequency: note 57 is 2^(-12/12) * 440 = 220 Hz.
float NoteFrequency(int midiNote) {
  return 440.f * std::exp2(static_cast<float>(midiNote - 69) / 12.f);
}

// Validate reports problems under these same field names, so a field renamed here must be renamed
// there as well.
void MusicTrack::Describe(Fields& f) {
  f("tempo", tempo);
  f("stepsPerBeat", stepsPerBeat);
  f("instruments", instruments);
  f("layers", layers);
  f("stings", stings);
  f("fade", fade);
  f("stingDuck", stingDuck);
  f("duckAttack", duckAttack);
  f("duckRelease", duckRelease);
  f("volume", volume);
}

// Patterns that do not parse count for nothing here, so one bad pattern cannot set the loop's
// length.
int MusicTrack::LoopSteps() const {
  int longest = 0;
  std::vector<MusicStep> steps;
  for (const MusicPart& layer : layers)
    for (const MusicPattern& p : layer.patterns)
      if (ParseNotes(p.notes, steps, nullptr))
        longest = std::max(longest, static_cast<int>(steps.size()));
  return longest;
}

const SoundDef* MusicTrack::Instrument(const std::string& name) const {
  for (const SoundDef& s : instruments)
    if (s.name == name) return &s;
  return nullptr;
}

void MusicTrack::Validate(FieldProblems& problems) const {
  auto range = [&](const std::string& field, float v, float lo, float hi) {
    // Written as a test for being inside, so that NaN, which fails both comparisons, is reported
    // too.
    if (v >= lo && v <= hi) return;
    char reason[96];
    std::snprintf(reason, sizeof reason, "%g is out of range %g..%g", v, lo, hi);
    problems.push_back({field, reason});
  };
  range("tempo", tempo, 30, 300);
  if (stepsPerBeat < 1 || stepsPerBeat > 16)
    problems.push_back({"stepsPerBeat", "must be within 1..16"});
  range("fade", fade, 0, 10);
  range("stingDuck", stingDuck, 0, 1);
  range("duckAttack", duckAttack, 0, 2);
  range("duckRelease", duckRelease, 0, 10);
  range("volume", volume, 0, 1);

  std::set<std::string> names;
  for (size_t i = 0; i < instruments.size(); ++i) {
    const std::string at = "instruments/" + std::to_string(i) + "/";
    instruments[i].Validate(at, problems);
    // Instrument returns the first match, so a second instrument of the same name could not be
    // reached by any pattern.
    if (!names.insert(instruments[i].name).second)
      problems.push_back(
          {at + "name", "two instruments are named \"" + instruments[i].name + "\""});
  }

  const int loop = LoopSteps();
  auto parts = [&](const char* list, const std::vector<MusicPart>& ps, bool looped) {
    std::set<std::string> partNames;
    for (size_t i = 0; i < ps.size(); ++i) {
      const std::string at = std::string(list) + "/" + std::to_string(i) + "/";
      if (ps[i].name.empty()) problems.push_back({at + "name", "needs a name"});
      if (!partNames.insert(ps[i].name).second)
        problems.push_back({at + "name", "two are named \"" + ps[i].name + "\""});
      for (size_t j = 0; j < ps[i].patterns.size(); ++j) {
        const MusicPattern& p = ps[i].patterns[j];
        const std::string pat = PartProblemsAt(list, i, j);
        if (!Instrument(p.instrument))
          problems.push_back(
              {pat + "instrument", "no instrument is named \"" + p.instrument + "\""});
        std::vector<MusicStep> steps;
        std::string error;
        // Parsed steps are never empty, so the remainder below cannot divide by zero. In a loop of
        // 16 steps a pattern of 8 fits, while one of 6 leaves 4 over and is reported. Stings do
        // not loop and may have any length.
        if (!ParseNotes(p.notes, steps, &error)) {
          problems.push_back({pat + "notes", error});
        } else if (looped && loop % static_cast<int>(steps.size()) != 0) {
          problems.push_back({pat + "notes", std::to_string(steps.size()) +
                                                 " steps do not divide the loop of " +
                                                 std::to_string(loop)});
        }
        range(pat + "gain", p.gain, 0, 4);
        range(pat + "pan", p.pan, -1, 1);
      }
    }
  };
  parts("layers", layers, true);
  parts("stings", stings, false);
  // Rendered whole at load: a loop or a sting far longer than music needs would take memory by
  // the hundred megabytes.
  auto tooLong = [&](const std::string& field, int steps, float most) {
    // At tempo 120 with 4 steps per beat a step lasts 0.125 s, so a loop of 480 steps is just 60 s
    // and passes, and one of 496 is 62 s and does not.
    const float seconds = static_cast<float>(steps) * StepSeconds();
    if (!(seconds <= most)) {
      char reason[96];
      std::snprintf(reason, sizeof reason, "lasts %.0f s, longer than %.0f s", seconds, most);
      problems.push_back({field, reason});
    }
  };
  // StepSeconds divides by both values, so lengths are judged only once neither can be zero or
  // negative. A tempo or step count below its range has been reported above already.
  if (tempo >= 30 && stepsPerBeat >= 1) {
    tooLong("layers", loop, kLongestLoopSeconds);
    std::vector<MusicStep> steps;
    for (size_t i = 0; i < stings.size(); ++i)
      for (const MusicPattern& p : stings[i].patterns)
        if (ParseNotes(p.notes, steps, nullptr))
          tooLong("stings/" + std::to_string(i), static_cast<int>(steps.size()),
                  kLongestStingSeconds);
  }
}

std::vector<float> RenderPart(const MusicTrack& track, const MusicPart& part, int sampleRate,
                              bool loop) {
  // Kept fractional: at tempo 104 with 4 steps per beat and 44100 Hz a step is about 6360.58
  // frames.
  const float stepFrames = track.StepSeconds() * static_cast<float>(sampleRate);
  struct Placed {
    const SoundDef* instrument;
    const MusicPattern* pattern;
    std::vector<Note> notes;
    int steps;
  };
  std::vector<Placed> placed;
  int longest = 0;
  float longestTail = 0;
  for (const MusicPattern& p : part.patterns) {
    const SoundDef* instrument = track.Instrument(p.instrument);
    std::vector<MusicStep> steps;
    if (!instrument || !ParseNotes(p.notes, steps, nullptr)) continue;
    placed.push_back(
        {instrument, &p, NotesOf(steps, instrument->frequency), static_cast<int>(steps.size())});
    longest = std::max(longest, static_cast<int>(steps.size()));
    // A note's attack and sustain fit in its held time unless the attack alone is longer, so
    // attack plus decay covers whatever can sound past the last step.
    longestTail = std::max(longestTail, instrument->attack + instrument->decay);
  }
  // A looped part takes the length of the whole track's loop, not of its own patterns, so that all
  // layers have equal frame counts and stay in step.
  const int partSteps = loop ? track.LoopSteps() : longest;
  const size_t body = static_cast<size_t>(std::lround(partSteps * stepFrames));
  const size_t frames =
      loop ? body
           : body + static_cast<size_t>(std::ceil(longestTail * static_cast<float>(sampleRate)));
  std::vector<float> out(2 * frames);
  // Also keeps the wrap below from taking a remainder by zero.
  if (frames == 0) return out;

  // A pattern repeats and a tune comes back to its notes: each distinct note is rendered once.
  std::map<std::tuple<const SoundDef*, float, float>, std::vector<float>> rendered;
  // Goes up with each sound rendered, so noisy notes differ from one another, yet the same track
  // gives the same samples on every run.
  unsigned seed = 1;
  for (const Placed& p : placed) {
    // Panning only turns down the far side. With gain 0.8 and pan -0.2 the left stays at 0.8 and
    // the right drops to 0.8 * 0.8 = 0.64; in the centre both have the full gain.
    const float left = std::min(1.f, 1.f - p.pattern->pan) * p.pattern->gain;
    const float right = std::min(1.f, 1.f + p.pattern->pan) * p.pattern->gain;
    // A shorter pattern repeats over a looped layer.
    const int repeats = loop ? std::max(1, partSteps / p.steps) : 1;
    // In a loop of 16 steps a pattern of 4 is laid down 4 times, starting at steps 0, 4, 8 and 12.
    for (int r = 0; r < repeats; ++r) {
      for (const Note& n : p.notes) {
        SoundDef d = *p.instrument;
        // The lowest and highest MIDI notes lie outside what a SoundDef allows: note 0 is about 8
        // Hz and is raised to 20.
        d.frequency = std::clamp(n.frequency, 20.f, 12000.f);
        d.minFrequency = std::min(d.minFrequency, d.frequency);
        const float held = static_cast<float>(n.steps) * track.StepSeconds();
        // The attack counts as part of the held time. With an attack of 0.01 s and a sustain of
        // 0.2 s, a note held 0.144 s sustains for 0.134 s, and one held 0.288 s stops at the full
        // 0.2 s.
        d.sustain = std::clamp(held - d.attack, 0.f, d.sustain);
        // Frequency and sustain are all that varies between notes of one instrument, minFrequency
        // following from the frequency. Anything else made to vary by note must join this key, or
        // notes would share the wrong samples.
        std::vector<float>& pcm = rendered[{p.instrument, d.frequency, d.sustain}];
        if (pcm.empty()) pcm = RenderSound(d, sampleRate, seed++);
        // Rounded from the start of the part each time, so errors do not add up: step 16 at
        // 6360.58 frames starts at 101769, where 16 rounded steps would reach 101776.
        const size_t start = static_cast<size_t>(std::lround((r * p.steps + n.step) * stepFrames));
        for (size_t i = 0; i < pcm.size(); ++i) {
          size_t at = start + i;
          if (loop)
            at %= frames;
          else if (at >= frames)
            break;
          // Notes are summed without a limit, so overlapping ones can go beyond -1..1. The track's
          // own volume is not applied here.
          out[2 * at] += pcm[i] * left;
          out[2 * at + 1] += pcm[i] * right;
        }
      }
    }
  }
  return out;
}

}  // namespace engine
