/*
 * Drives the mixer without a sound card: a test loads a small bank, starts sounds, then pulls
 * frames through Mix or MixFloat, and only that pulling moves time on. Buffers hold interleaved
 * stereo, hence two samples per frame. Most cases use a Mixer of their own; the Audio case works
 * on global state, so it unloads before and after itself.
 */
#include "engine/audio/mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "tests/support/counting_new.h"

namespace {

long Allocations() {
  return test_support::Allocations();
}

using engine::Mixer;
using engine::SoundBank;
using engine::SoundDef;

// With no attack or decay the square wave stays at one level for its whole length, so the peak
// equals `volume` and the end falls exactly at `seconds`.
SoundDef Tone(const char* name, float seconds, float volume, int maxVoices = 2) {
  SoundDef d;
  d.name = name;
  d.wave = engine::Wave::square;
  d.attack = 0;
  d.sustain = seconds;
  d.decay = 0;
  d.volume = volume;
  d.maxVoices = maxVoices;
  return d;
}

// The tests address sounds by their order here: 0 long, 1 short, 2 once, and 3 is the first index
// out of range. "long" allows 16 copies so that an eight-channel mixer runs out of channels first.
SoundBank Bank() {
  SoundBank bank;
  bank.sounds = {Tone("long", 1.f, 0.5f, 16), Tone("short", 0.01f, 0.5f),
                 Tone("once", 1.f, 0.5f, 1)};
  return bank;
}

float PeakOf(Mixer& mixer, int frames) {
  std::vector<float> out(2 * static_cast<size_t>(frames));
  mixer.MixFloat(out.data(), frames);
  float peak = 0;
  for (float v : out) peak = std::max(peak, std::abs(v));
  return peak;
}

TEST(Mixer, PlaysMixesAndStopsWithoutADevice) {
  Mixer mixer(4);
  mixer.Load(Bank());
  mixer.SetVolume(1);
  ASSERT_EQ(mixer.Find("short"), 1);
  EXPECT_EQ(mixer.Find("missing"), -1);
  EXPECT_FALSE(mixer.Play(-1));
  EXPECT_FALSE(mixer.Play(3));

  EXPECT_TRUE(mixer.Play(1));
  EXPECT_EQ(mixer.Playing(), 1);
  EXPECT_NEAR(PeakOf(mixer, 100), 0.5f, 1e-3f) << "one sound at full volume keeps its level";
  // The short sound lasts 0.01 s, 441 frames at 44100 Hz. With 100 mixed already, 441 more go past
  // its end.
  PeakOf(mixer, 441);
  EXPECT_EQ(mixer.Playing(), 0) << "a sound ends by itself";
  EXPECT_EQ(PeakOf(mixer, 100), 0.f);

  mixer.Play(0);
  mixer.Play(0);
  mixer.StopAll();
  EXPECT_EQ(mixer.Playing(), 0);
  EXPECT_EQ(PeakOf(mixer, 100), 0.f);

  mixer.SetMuted(true);
  EXPECT_FALSE(mixer.Play(0)) << "muted: nothing starts";
  EXPECT_EQ(mixer.Playing(), 0);
}

TEST(Mixer, ManySoundsAtOnceNeverClip) {
  Mixer mixer(8);
  mixer.Load(Bank());
  mixer.SetVolume(1);
  for (int i = 0; i < 20; ++i) mixer.Play(0);
  EXPECT_EQ(mixer.Playing(), 8) << "every channel busy; later plays took over channels";
  std::vector<int16_t> out(2 * 2048);
  mixer.Mix(out.data(), 2048);
  int16_t peak = 0;
  for (int16_t v : out) peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(v)));
  // Eight copies in phase sum to 4x full scale; the limiter holds them under its ceiling.
  EXPECT_LT(peak, static_cast<int>(Mixer::kCeiling * 32767));
  // The lower bound shows that the limiter bends the sum toward the ceiling instead of turning the
  // whole mix down.
  EXPECT_GT(peak, static_cast<int>(0.95f * Mixer::kCeiling * 32767));
}

TEST(Mixer, TheLimiterPassesQuietSoundsAndBendsLoudOnesSmoothly) {
  EXPECT_EQ(engine::SoftLimit(0.3f), 0.3f);
  EXPECT_EQ(engine::SoftLimit(-0.6f), -0.6f);
  float last = 0;
  // Past the range that is passed unchanged, the curve may flatten but must not fall, must stay
  // under the ceiling and must mirror for negative input.
  for (float x = 0.6f; x < 20; x += 0.05f) {
    float y = engine::SoftLimit(x);
    EXPECT_GE(y, last);
    EXPECT_LT(y, Mixer::kCeiling);
    EXPECT_FLOAT_EQ(engine::SoftLimit(-x), -y);
    last = y;
  }
}

TEST(Mixer, ASoundWithItsCopiesPlayingGivesWayToItsOldestCopy) {
  Mixer mixer(8);
  mixer.Load(Bank());
  mixer.SetVolume(1);
  mixer.Play(2);
  // 1000 frames are far less than the sound's one second, so the first copy is still playing when
  // the second is asked for.
  PeakOf(mixer, 1000);
  mixer.Play(2);
  EXPECT_EQ(mixer.Playing(), 1) << "maxVoices 1: the second play restarts the one channel";
}

TEST(Mixer, TheVolumeSliderFollowsTheEar) {
  Mixer mixer(2);
  mixer.Load(Bank());
  mixer.SetVolume(0.5f);
  mixer.Play(0);
  // The slider is squared: 0.5 x 0.5 = 0.25, times the tone's own 0.5 gives a peak of 0.125.
  EXPECT_NEAR(PeakOf(mixer, 100), 0.5f * 0.25f, 1e-3f) << "half the slider, a quarter the level";
  mixer.SetVolume(0);
  EXPECT_EQ(PeakOf(mixer, 100), 0.f);
}

TEST(Mixer, PlayingAndMixingAllocateNothing) {
  Mixer mixer(8);
  mixer.Load(Bank());
  std::vector<int16_t> out(2 * 4096);
  // One mix before the count starts keeps any first-time setup out of the measurement.
  mixer.Mix(out.data(), 4096);
  long before = Allocations();
  for (int i = 0; i < 100; ++i) {
    // Each mix covers about 93 ms: the short sound ends in between, while the one-second sounds
    // overlap their own next plays.
    mixer.Play(i % 3);
    mixer.Mix(out.data(), 4096);
  }
  mixer.StopAll();
  EXPECT_EQ(Allocations() - before, 0);
}

TEST(Audio, PlaysByNameQuietlyWithoutABankAndWarnsOncePerUnknownName) {
  engine::Audio::Unload();
  engine::Audio::Play("long");  // nothing loaded: a silent run
  engine::Audio::Load(Bank());
  engine::Audio::SetMuted(false);
  long before = Allocations();
  engine::Audio::Play("long");
  engine::Audio::Play("short");
  engine::Audio::Play("long");
  EXPECT_EQ(Allocations() - before, 0) << "a play by name allocates nothing";
  EXPECT_EQ(engine::Audio::Requests("long"), 2);
  EXPECT_EQ(engine::Audio::Requests("short"), 1);
  // Nothing has been mixed since the plays, so even the 10 ms sound still counts.
  EXPECT_EQ(engine::Audio::CurrentMixer().Playing(), 3);

  engine::Log::StartCapture();
  engine::Audio::Play("nope");
  engine::Audio::Play("nope");
  size_t warnings = 0;
  for (const std::string& line : engine::Log::Captured())
    warnings += line.find("no sound is named \"nope\"") != std::string::npos;
  engine::Log::StopCapture();
  EXPECT_EQ(warnings, 1u);
  engine::Audio::Unload();
}

TEST(Mixer, ARecordingIsAWavOfWhatWasMixed) {
  Mixer mixer(2);
  mixer.Load(Bank());
  mixer.StartRecording(0.5f);
  mixer.Play(0);
  std::vector<int16_t> out(2 * 44100);
  // A full second is mixed, but the recording stops at 0.5 s x 44100 = 22050 frames.
  mixer.Mix(out.data(), 44100);
  EXPECT_EQ(mixer.RecordedFrames(), 22050u) << "kept up to its limit";
  std::string path = ::testing::TempDir() + "/clawward_recording.wav";
  std::string error;
  ASSERT_TRUE(mixer.WriteRecording(path, &error)) << error;
  std::ifstream in(path, std::ios::binary);
  std::string wav((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // 44 header bytes, then 4 bytes per frame: two channels of 16 bits.
  ASSERT_EQ(wav.size(), 44u + 22050u * 4u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(wav.substr(36, 4), "data");
  int16_t first;
  // Frame 2000 starts 8000 bytes after the header, and its left sample is out[4000]. The copy
  // avoids an unaligned read; comparing it directly relies on a little-endian host, as WAV samples
  // are.
  std::memcpy(&first, wav.data() + 44 + 2000 * 4, 2);
  EXPECT_EQ(first, out[2000 * 2]);
  std::remove(path.c_str());
  EXPECT_FALSE(mixer.WriteRecording("/nonexistent/dir/x.wav", &error));
  EXPECT_NE(error.find("/nonexistent/dir/x.wav"), std::string::npos);
}

}  // namespace
