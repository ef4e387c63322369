/*
 * Follows music from note text to the heard mix: ParseNotes makes steps, RenderPart turns a part
 * into stereo samples, the content library rejects bad tracks, and the Mixer loops the layers and
 * lays stings over them. In the mixer tests time passes only by mixing, so Skip and PeakOf both
 * move the clock and the order of calls decides what is heard. Most expected times come from
 * SmallTrack: half-second steps, a two-second loop, and half a second each for the fade and the
 * duck's release.
 */
#include "engine/audio/music.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/audio/audio.h"
#include "engine/audio/mixer.h"
#include "engine/audio/register_audio_types.h"
#include "engine/content/content_error.h"
#include "engine/content/content_library.h"
#include "engine/core/registry.h"
#include "tests/engine/content/content_fixture.h"
#include "tests/support/counting_new.h"

namespace {

using engine::Mixer;
using engine::MusicPart;
using engine::MusicStep;
using engine::MusicTrack;
using engine::SoundDef;

constexpr int kRate = Mixer::kSampleRate;

// An organ-like note: full level for as long as it is held, then gone at once.
SoundDef Organ(const char* name, float volume = 0.5f) {
  // Five seconds outlast any note SmallTrack holds, so the pattern ends the note and not the
  // instrument. Tests that play this as an effect mostly set a shorter sustain.
  SoundDef d;
  d.name = name;
  d.wave = engine::Wave::square;
  d.attack = 0;
  d.sustain = 5;
  d.decay = 0;
  d.volume = volume;
  return d;
}

// 120 bpm, a beat a step: two steps are a second. A four-step loop of two layers.
MusicTrack SmallTrack() {
  MusicTrack t;
  t.tempo = 120;
  t.stepsPerBeat = 1;
  t.fade = 0.5f;
  t.stingDuck = 0.5f;
  // Without an attack the duck is at full depth at once, so a test can read its exact value
  // shortly after the trigger.
  t.duckAttack = 0;
  t.duckRelease = 0.5f;
  t.instruments = {Organ("organ")};
  // "calm" strikes once and holds through the loop, giving a steady level to measure; "wave"
  // sounds for the first second and rests for the second, which shows where in the loop the mixer
  // is.
  t.layers = {MusicPart{"calm", {{"organ", "A4 - - -"}}},
              MusicPart{"wave", {{"organ", "A5 - . ."}}}};
  t.stings = {MusicPart{"sting", {{"organ", "C5 -"}}}};
  return t;
}

// The loudest sample of the next `frames` frames of the mix.
float PeakOf(Mixer& mixer, int frames) {
  std::vector<float> out(2 * static_cast<size_t>(frames));
  mixer.MixFloat(out.data(), frames);
  float peak = 0;
  for (float v : out) peak = std::max(peak, std::abs(v));
  return peak;
}

// Mixes in blocks of 512 frames with a shorter last one, so the clock moves by exactly the frames
// asked for: 0.25 s is 11025 frames, 21 blocks and 273 more.
void Skip(Mixer& mixer, float seconds) {
  std::vector<float> out(2 * 512);
  for (int left = static_cast<int>(seconds * kRate); left > 0; left -= 512)
    mixer.MixFloat(out.data(), std::min(left, 512));
}

TEST(MusicNotes, ParseIntoStepsOrNameTheBadOne) {
  std::vector<MusicStep> steps;
  // The bars make no steps of their own, so this text has eight steps.
  ASSERT_TRUE(engine::ParseNotes("A4 - . x | C-1 F#3 Bb2 g9 |", steps, nullptr));
  // A note's number is 12 x (octave + 1) plus its semitone above C: F#3 is 48 + 6 = 54, Bb2 is 36
  // + 10 = 46, and C-1 and g9 are the two ends, 0 and 127.
  std::vector<int> notes;
  for (const MusicStep& s : steps) notes.push_back(s.note);
  EXPECT_EQ(notes, (std::vector<int>{69, MusicStep::kHold, MusicStep::kRest, MusicStep::kOwnPitch,
                                     0, 54, 46, 127}));
  struct Case {
    const char* text;
    const char* error;
  };
  // Steps are counted from 1 in the messages. G#9 would be 128, one past the highest note, and a
  // letter without an octave is refused.
  const Case bad[] = {
      {"A4 H2", "step 2: \"H2\""}, {"A4 . A", "step 3: \"A\""}, {"A44", "step 1"},
      {"G#9", "step 1"},           {"", "at least one step"},   {"C4 -- .", "step 2"},
  };
  for (const Case& c : bad) {
    std::string error;
    EXPECT_FALSE(engine::ParseNotes(c.text, steps, &error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
  }
  // Twelve notes down halve the frequency, 440 to 220; note 60 lies nine below 69, so 440 x
  // 2^(-9/12) is about 261.63.
  EXPECT_FLOAT_EQ(engine::NoteFrequency(69), 440.f);
  EXPECT_NEAR(engine::NoteFrequency(60), 261.63f, 0.01f);
  EXPECT_FLOAT_EQ(engine::NoteFrequency(57), 220.f);
}

TEST(MusicRender, ALoopIsExactlyItsStepsLongAndWrapsItsLastTailOntoItsStart) {
  MusicTrack t = SmallTrack();
  SoundDef ring = Organ("ring");
  // Struck on the fourth step at 1.5 s, the ring dies away by 2.5 s. The loop ends at 2 s, so the
  // last half second of the tail has to land on the loop's first half second.
  ring.sustain = 0;
  ring.decay = 1.f;  // rings on past the loop's end
  t.instruments.push_back(ring);
  MusicPart part{"p", {{"ring", ". . . A4"}, {"organ", "A3 . . .", 1, -1}}};
  std::vector<float> pcm = engine::RenderPart(t, part, kRate, true);
  ASSERT_EQ(pcm.size(), 2u * 2 * kRate) << "four half-second steps";
  // The organ plays on the left only; the ring's tail past the end sounds at the start, where
  // the right channel has nothing else.
  float rightAtStart = 0, rightInTheMiddle = 0;
  // Odd indices are the right channel. The organ is panned fully left by the -1 above, so only the
  // ring can be heard here.
  for (int i = 100; i < kRate / 10; ++i)
    rightAtStart = std::max(rightAtStart, std::abs(pcm[2 * i + 1]));
  // The wrapped tail ends at 0.5 s; starting 100 frames later keeps its very end out of this
  // window.
  for (int i = kRate / 2 + 100; i < kRate; ++i)
    rightInTheMiddle = std::max(rightInTheMiddle, std::abs(pcm[2 * i + 1]));
  EXPECT_GT(rightAtStart, 0.05f) << "the tail came round";
  EXPECT_EQ(rightInTheMiddle, 0.f);

  // A part rendered without looping is not wrapped but lengthened: two steps are 1 s, and the
  // ring's decay adds another 1 s.
  std::vector<float> sting = engine::RenderPart(t, {"s", {{"ring", "A4 ."}}}, kRate, false);
  EXPECT_EQ(sting.size(), 2u * (kRate + kRate)) << "two steps and the longest tail";
}

TEST(MusicRender, AShorterPatternRepeatsOverTheLoopAndHoldsLengthenANote) {
  MusicTrack t = SmallTrack();
  // Eight silent steps make the track's loop 4 s long, so the four-step pattern below has to play
  // twice to fill it.
  t.layers = {MusicPart{"long", {{"organ", ". . . . . . . ."}}}};
  MusicPart part{"p", {{"organ", "A4 . . -"}, {"organ", ". . C5 - - - - ."}}};
  std::vector<float> pcm = engine::RenderPart(t, part, kRate, true);
  ASSERT_EQ(pcm.size(), 2u * 4 * kRate);
  // Looks at one step of the left channel, leaving out 200 frames at either end so that a
  // neighbour's edge does not count.
  auto sounds = [&](int step) {
    float peak = 0;
    for (int i = step * kRate / 2 + 200; i < (step + 1) * kRate / 2 - 200; ++i)
      peak = std::max(peak, std::abs(pcm[2 * i]));
    return peak > 0;
  };
  // A4 on steps 0 and 4 (a hold after a rest holds nothing), C5 from step 2 to 6.
  const bool expected[] = {true, false, true, true, true, true, true, false};
  for (int step = 0; step < 8; ++step) EXPECT_EQ(sounds(step), expected[step]) << step;
}

class MusicContentTest : public ::testing::Test {
 protected:
  // Runs before each test on the one global registry, so registering the same types again must be
  // harmless.
  void SetUp() override { engine::RegisterAudioTypes(engine::Registry::Global()); }
  // Returns the error's text, or an empty string when the track loads, which then fails the
  // caller's search for a message. A new library for each call keeps a track loaded earlier under
  // the same path from being handed back.
  std::string ErrorOf(const std::string& track) {
    folder.Write("assets/music.json", track);
    try {
      engine::ContentLibrary content(folder.dir());
      content.LoadAsset<MusicTrack>("assets/music.json");
    } catch (const engine::ContentError& e) {
      return e.what();
    }
    return "";
  }
  content_test::ContentDir folder;
};

TEST_F(MusicContentTest, BadTracksAreContentErrorsNamingTheField) {
  struct Case {
    const char* fields;
    const char* error;
  };
  // Added to each case in the table so that the field under test is the one thing wrong with the
  // track.
  const char* organ = R"("instruments": [{"name": "organ", "sustain": 5}])";
  // Paths count from 0 while steps count from 1. The loop is as long as the longest pattern, 4
  // steps, which 3 does not divide. At 30 bpm with one step a beat, a step lasts 2 s, so the
  // nine-step sting comes to 18 s.
  const Case cases[] = {
      {R"("layers": [{"name": "a", "patterns": [{"instrument": "flute", "notes": "A4"}]}])",
       "/layers/0/patterns/0/instrument: no instrument is named \"flute\""},
      {R"("layers": [{"name": "a", "patterns": [{"instrument": "organ", "notes": "A4 . . ."},
                                                {"instrument": "organ", "notes": "A4 . ."}]}])",
       "/layers/0/patterns/1/notes: 3 steps do not divide the loop of 4"},
      {R"("stings": [{"name": "s", "patterns": [{"instrument": "organ", "notes": "A4 Q"}]}])",
       "/stings/0/patterns/0/notes: step 2: \"Q\""},
      {R"("tempo": 1000)", "/tempo: 1000 is out of range"},
      {R"("stingDuck": 2)", "/stingDuck"},
      {R"("layers": [{"name": "a", "patterns": []}, {"name": "a", "patterns": []}])",
       "/layers/1/name: two are named \"a\""},
      {R"("stings": [{"patterns": []}])", "/stings/0/name: needs a name"},
      // 40 steps of two seconds.
      {R"("tempo": 30, "stepsPerBeat": 1, "layers": [{"name": "a", "patterns": [{"instrument":)"
       R"( "organ", "notes": "A4 - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - -)"
       R"( - - - - - - - - "}]}])",
       "/layers: lasts 80 s, longer than 60 s"},
      {R"("tempo": 30, "stepsPerBeat": 1,
          "stings": [{"name": "s", "patterns": [{"instrument": "organ", "notes": "A4 - - - - - - - -"}]}])",
       "/stings/0: lasts 18 s, longer than 15 s"},
      {R"("stings": [{"name": "s", "patterns": [{"instrument": "organ", "notes": "A4", "pan": 3}]}])",
       "/stings/0/patterns/0/pan"},
  };
  for (const Case& c : cases) {
    std::string error =
        ErrorOf(std::string(R"({"type": "MusicTrack", )") + organ + ", " + c.fields + "}");
    EXPECT_NE(error.find(c.error), std::string::npos) << c.fields << "\n -> " << error;
  }
  // Kept out of the table because it brings its own instruments in place of the shared organ.
  EXPECT_NE(ErrorOf(R"({"type": "MusicTrack", "instruments": [{"name": "x", "volume": 3}]})")
                .find("/instruments/0/volume"),
            std::string::npos);
}

TEST_F(MusicContentTest, TheShippedTrackHasItsLayersAndStingsAndMixesUnderTheCeiling) {
  engine::ContentLibrary content(std::filesystem::path(CLAWWARD_SOURCE_DIR) / "content");
  const MusicTrack& track = content.LoadAsset<MusicTrack>("assets/music.json");
  Mixer mixer;
  mixer.LoadMusic(track);
  mixer.SetVolume(1);
  for (const char* layer : {"calm", "wave"}) EXPECT_GE(mixer.FindLayer(layer), 0) << layer;
  for (const char* sting : {"wave_cleared", "win", "lose"})
    EXPECT_GE(mixer.FindSting(sting), 0) << sting;
  // Both layers at full level for a whole loop, with a sting over them: loud, never at the
  // ceiling, and never exactly silent for long.
  mixer.SetLayerGain(mixer.FindLayer("calm"), 1);
  mixer.SetLayerGain(mixer.FindLayer("wave"), 1);
  const int loop = static_cast<int>(std::lround(track.LoopSteps() * track.StepSeconds() * kRate));
  std::vector<float> out(2 * static_cast<size_t>(loop));
  // This first loop only lets both layers finish fading in; its samples are overwritten by the
  // next one, which is measured.
  mixer.MixFloat(out.data(), loop);
  mixer.PlaySting(mixer.FindSting("win"));
  mixer.MixFloat(out.data(), loop);
  float peak = 0;
  double energy = 0;
  int silentRun = 0, longestSilence = 0;
  for (size_t i = 0; i < out.size(); i += 2) {
    peak = std::max({peak, std::abs(out[i]), std::abs(out[i + 1])});
    // Sums the left channel only, so dividing by the number of frames below gives the mean square
    // of that channel.
    energy += out[i] * out[i];
    // Counts frames in a row with both channels at exactly zero and starts over at any sound; the
    // longest run must stay under a tenth of a second.
    silentRun = out[i] == 0 && out[i + 1] == 0 ? silentRun + 1 : 0;
    longestSilence = std::max(longestSilence, silentRun);
  }
  EXPECT_LT(peak, Mixer::kCeiling);
  EXPECT_GT(std::sqrt(energy / loop), 0.05) << "the music is hardly there";
  EXPECT_LT(longestSilence, kRate / 10);
}

TEST(MixerMusic, ALayerFadesInOverTheFadeTime) {
  Mixer mixer;
  mixer.LoadMusic(SmallTrack());
  mixer.SetVolume(1);
  const int calm = mixer.FindLayer("calm");
  ASSERT_EQ(calm, 0);
  EXPECT_EQ(mixer.FindLayer("nope"), -1);
  EXPECT_EQ(PeakOf(mixer, 512), 0.f) << "every layer starts silent";
  mixer.SetLayerGain(calm, 1);
  // SmallTrack has two layers, so index 7 names none and must be ignored.
  mixer.SetLayerGain(7, 1);  // harmless
  EXPECT_EQ(mixer.LayerTarget(calm), 1.f);
  Skip(mixer, 0.25f);
  EXPECT_NEAR(mixer.LayerGain(calm), 0.5f, 0.02f) << "half way through a half-second fade";
  // 0.25 + 0.3 s is past the half-second fade, so the gain has arrived at exactly 1 and can be
  // compared without a tolerance.
  Skip(mixer, 0.3f);
  EXPECT_EQ(mixer.LayerGain(calm), 1.f);
  EXPECT_NEAR(PeakOf(mixer, 512), 0.5f, 0.01f);
}

TEST(MixerMusic, ALayerBroughtInLateComesInOnTheLoopsBeat) {
  Mixer mixer;
  mixer.LoadMusic(SmallTrack());
  mixer.SetVolume(1);
  // Half a second with every layer silent, then the wave layer, which sounds on the first second
  // of the two-second loop only. The loop kept time meanwhile: a quarter second after its
  // first second ends the layer is silent, as it would not be had it started from its top.
  Skip(mixer, 0.5f);
  mixer.SetLayerGain(mixer.FindLayer("wave"), 1);
  // The clock is now at 0.8 s and the fade, begun at 0.5 s, is 0.6 of the way, so a peak of about
  // 0.3 is expected.
  Skip(mixer, 0.3f);
  EXPECT_GT(PeakOf(mixer, 512), 0.1f) << "fading in during the loop's first second";
  // Takes off the 512 frames PeakOf has just mixed, which puts the next look at 0.8 + 0.45 = 1.25
  // s.
  Skip(mixer, 0.45f - 512.f / kRate);
  EXPECT_LT(PeakOf(mixer, 512), 1e-3f) << "the loop's silent second half";
  // Lands on 2.0 s, the top of the second loop, long after the fade ended at 1.0 s.
  Skip(mixer, 0.75f - 512.f / kRate);
  EXPECT_NEAR(PeakOf(mixer, 512), 0.5f, 0.01f) << "the next loop, at full level";
}

TEST(MixerMusic, StingsAndLoudSoundsDuckTheLayersForAMoment) {
  Mixer mixer;
  mixer.LoadMusic(SmallTrack());
  engine::SoundBank bank;
  SoundDef thump = Organ("thump", 0.2f);
  thump.sustain = 0.2f;
  thump.duck = 0.8f;
  SoundDef tick = Organ("tick", 0.2f);
  tick.sustain = 0.2f;
  bank.sounds = {thump, tick};
  mixer.Load(bank);
  mixer.SetVolume(1);
  mixer.SetLayerGain(0, 1);
  // Outlasts the layer's fade, so the music is at full level before anything ducks it.
  Skip(mixer, 0.6f);

  mixer.Play(1);
  Skip(mixer, 0.05f);
  EXPECT_EQ(mixer.Duck(), 0.f) << "a sound without a duck leaves the music alone";
  mixer.Play(0);
  Skip(mixer, 0.05f);
  EXPECT_NEAR(mixer.Duck(), 0.8f, 1e-3f);
  // The thump began 0.25 s ago and lasted 0.2 s, so the release is 0.05 s old and the duck has
  // only begun to shrink.
  Skip(mixer, 0.2f);
  EXPECT_LT(mixer.Duck(), 0.8f) << "coming back once the thump is over";
  // Now 0.55 s after the thump's end, past the half-second release, so the duck is back at exactly
  // 0.
  Skip(mixer, 0.5f);
  EXPECT_EQ(mixer.Duck(), 0.f);

  // Turned down to nothing, a loud effect no longer pushes the music away.
  mixer.SetEffectsVolume(0);
  mixer.Play(0);
  Skip(mixer, 0.05f);
  EXPECT_EQ(mixer.Duck(), 0.f);
  mixer.SetEffectsVolume(1);
  mixer.StopAll();

  ASSERT_TRUE(mixer.PlaySting(0));
  EXPECT_FALSE(mixer.PlaySting(3));
  Skip(mixer, 0.05f);
  EXPECT_TRUE(mixer.StingPlaying());
  EXPECT_NEAR(mixer.Duck(), 0.5f, 1e-3f) << "the layers step back under a sting";
  // The sting has two steps, one second. At 1.05 s it is over, and the 0.6 s below cover the
  // release.
  Skip(mixer, 1.f);
  EXPECT_FALSE(mixer.StingPlaying()) << "a sting plays once";
  Skip(mixer, 0.6f);
  EXPECT_EQ(mixer.Duck(), 0.f);
}

TEST(MixerMusic, MusicAndEffectsEachFollowTheirOwnVolumeUnderTheMaster) {
  Mixer mixer;
  mixer.LoadMusic(SmallTrack());
  engine::SoundBank bank;
  SoundDef beep = Organ("beep", 0.4f);
  beep.sustain = 1;
  bank.sounds = {beep};
  mixer.Load(bank);
  mixer.SetLayerGain(0, 1);
  Skip(mixer, 0.6f);
  struct Case {
    float master, music, effects, musicPeak, effectsPeak;
  };
  // The calm layer peaks at 0.5 and the beep at 0.4; each volume is heard as its square.
  const Case cases[] = {
      {1, 1, 0, 0.5f, 0},      {1, 0, 1, 0, 0.4f},         {1, 0.5f, 0, 0.125f, 0},
      {0.5f, 1, 0, 0.125f, 0}, {0.5f, 0, 0.5f, 0, 0.025f}, {0, 1, 1, 0, 0},
  };
  for (const Case& c : cases) {
    mixer.SetVolume(c.master);
    mixer.SetMusicVolume(c.music);
    mixer.SetEffectsVolume(c.effects);
    EXPECT_NEAR(PeakOf(mixer, 512), c.musicPeak, 2e-3f) << c.master << " " << c.music;
    // The beep starts only after the music has been measured alone; then the music is turned to 0
    // so that the beep is measured alone.
    mixer.Play(0);
    mixer.SetMusicVolume(0);
    EXPECT_NEAR(PeakOf(mixer, 512), c.effectsPeak, 2e-3f) << c.master << " " << c.effects;
    // Ends the beep but leaves the layers running, which the next case's music peak depends on.
    mixer.StopAll();
  }
  // The bank says how loud its effects sit against the music.
  bank.level = 1.5f;
  mixer.Load(bank);
  mixer.SetVolume(1);
  mixer.SetMusicVolume(0);
  mixer.SetEffectsVolume(1);
  // Level 1.5 x volume 0.4 = 0.6, which the limiter still passes unchanged.
  mixer.Play(0);
  EXPECT_NEAR(PeakOf(mixer, 512), 0.6f, 2e-3f);
  mixer.SetMusicVolume(1);
  mixer.SetMuted(true);
  EXPECT_FALSE(mixer.PlaySting(0));
  EXPECT_EQ(PeakOf(mixer, 512), 0.f) << "the sound switch silences the music too";
}

TEST(MixerMusic, AClimbingSoundRisesAStepPerCountUpToItsTop) {
  Mixer mixer;
  engine::SoundBank bank;
  SoundDef grab = Organ("grab", 0.4f);
  grab.sustain = 0.1f;
  grab.stepSemitones = 2;
  grab.maxSteps = 3;
  bank.sounds = {grab, Organ("flat")};
  mixer.Load(bank);
  struct Case {
    int sound, step;
    float pitch;
  };
  // The pitch is 2^(semitones / 12) at two semitones a step: step 1 gives 2/12 and step 3 gives
  // 6/12. Step 9 is held at maxSteps and -2 at 0. A sound without stepSemitones, or an index
  // outside the bank, stays at 1.
  const Case cases[] = {
      {0, 0, 1},
      {0, 1, std::exp2(2.f / 12)},
      {0, 3, std::exp2(6.f / 12)},
      {0, 9, std::exp2(6.f / 12)},
      {0, -2, 1},
      {1, 4, 1},
      {5, 1, 1},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(mixer.StepPitch(c.sound, c.step), c.pitch) << c.sound << " " << c.step;

  // Played an octave up, the sound is over in half its time.
  mixer.SetVolume(1);
  // At twice the pitch the 0.1 s sound lasts 0.05 s: still playing at 0.045 s, over at 0.065 s.
  mixer.Play(0, 1, 2);
  Skip(mixer, 0.045f);
  EXPECT_EQ(mixer.Playing(), 1);
  Skip(mixer, 0.02f);
  EXPECT_EQ(mixer.Playing(), 0);
}

TEST(AudioMusic, StingsPlayByNameLayersAreSetByNameAndNothingIsAllocated) {
  engine::Audio::Unload();
  engine::Audio::SetMuted(false);
  engine::Audio::LoadMusic(SmallTrack());
  Mixer& mixer = engine::Audio::CurrentMixer();
  std::vector<int16_t> out(2 * 4096);
  // Taken after LoadMusic, whose allocations are allowed; the calls by name and the mixing below
  // must add none.
  const long before = test_support::Allocations();
  engine::Audio::SetMusicLayer("wave", 0.7f);
  engine::Audio::SetMusicLayer("nope", 1);
  // No sound bank is loaded, so the name can only be found among the track's stings.
  engine::Audio::Play("sting");
  // 50 x 4096 frames are about 4.6 s, enough for the loop to wrap twice and the sting to end
  // inside the counted stretch.
  for (int i = 0; i < 50; ++i) mixer.Mix(out.data(), 4096);
  EXPECT_EQ(test_support::Allocations() - before, 0) << "the music plays from what Load made";
  EXPECT_FLOAT_EQ(mixer.LayerTarget(mixer.FindLayer("wave")), 0.7f);
  EXPECT_EQ(engine::Audio::Requests("sting"), 1);
  engine::Audio::Unload();
  // Unloading drops the music's layers too, so nothing is left for the next test that uses the
  // global mixer.
  EXPECT_EQ(engine::Audio::CurrentMixer().LayerCount(), 0);
}

}  // namespace
