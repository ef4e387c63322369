/*
 * Checks that sounds described by a few parameters are rendered to the right samples, and that a
 * bank of such sounds loads from JSON or is refused with an error naming the field. The rendering
 * tests fill a SoundDef directly, call RenderSound and measure the returned samples, so they touch
 * no files. The bank tests share a fixture that registers the audio types before loading; one
 * writes faulty banks into a throw-away folder, the other reads the project's own content.
 */
#include "engine/audio/sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio.h"
#include "engine/audio/register_audio_types.h"
#include "engine/content/content_error.h"
#include "engine/content/content_library.h"
#include "engine/core/registry.h"
#include "tests/engine/content/content_fixture.h"

namespace {

using engine::RenderSound;
using engine::SoundDef;
using engine::Wave;

// Takes the largest absolute sample, so negative swings count as much as positive ones; an empty
// buffer gives 0.
float Peak(const std::vector<float>& pcm) {
  float peak = 0;
  for (float v : pcm) peak = std::max(peak, std::abs(v));
  return peak;
}

// The cases below fill this by position, so reordering the fields would silently change what each
// case means.
struct RenderCase {
  Wave wave;
  float frequency, slide, noise, lowPass, highPass, punch, volume;
};

class RenderTest : public ::testing::TestWithParam<RenderCase> {};

TEST_P(RenderTest, LastsItsEnvelopeAndPeaksAtItsVolumeNeverAboveFullScale) {
  const RenderCase& c = GetParam();
  SoundDef d;
  d.wave = c.wave;
  d.frequency = c.frequency;
  d.slide = c.slide;
  d.noise = c.noise;
  d.lowPass = c.lowPass;
  d.highPass = c.highPass;
  d.punch = c.punch;
  d.volume = c.volume;
  d.attack = 0.01f;
  d.sustain = 0.1f;
  d.decay = 0.2f;
  std::vector<float> pcm = RenderSound(d, 44100);
  // Attack, sustain and decay add up to the length: 0.01 + 0.1 + 0.2 = 0.31 s, times 44100 is
  // 13671 samples. The assertion stops the test here, before front() and back() could read an
  // empty buffer.
  ASSERT_EQ(pcm.size(), 13671u) << "0.31 s at 44.1 kHz";
  EXPECT_NEAR(Peak(pcm), c.volume, 1e-4f);
  EXPECT_LE(Peak(pcm), 1.f);
  // The ends fade, so a sound neither starts nor stops with a click.
  EXPECT_LT(std::abs(pcm.front()), 0.01f);
  EXPECT_LT(std::abs(pcm.back()), 0.01f);
  // Something between: not a flat line.
  float energy = 0;
  for (float v : pcm) energy += v * v;
  // Mean square grows with the square of the volume, so the threshold does too: at volume 0.5 it
  // is 0.00025.
  EXPECT_GT(energy / pcm.size(), 0.001f * c.volume * c.volume);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, RenderTest,
    ::testing::Values(RenderCase{Wave::square, 440, 0, 0, 20000, 0, 0, 0.5f},
                      RenderCase{Wave::saw, 110, -3, 0, 800, 0, 0.5f, 1.f},
                      RenderCase{Wave::sine, 2000, 5, 0, 20000, 500, 0, 0.3f},
                      RenderCase{Wave::triangle, 60, 0, 0.5f, 20000, 0, 1, 0.8f},
                      RenderCase{Wave::noise, 900, 2, 0, 3000, 300, 0, 0.25f}));

TEST(Render, RendersTheSameSamplesEveryTime) {
  SoundDef d;
  d.wave = Wave::noise;
  // Vector equality compares sample by sample with no tolerance.
  EXPECT_EQ(RenderSound(d, 44100, 7), RenderSound(d, 44100, 7));
}

TEST(Render, APitchSlideFallsNoLowerThanItsFloor) {
  // A steep fall that would reach the floor within the first tenth of the sound: the rest of it
  // sounds at the floor, about 80 zero crossings a second for a 40 Hz square.
  SoundDef d;
  d.frequency = 800;
  d.slide = -40;
  d.minFrequency = 40;
  d.attack = 0;
  d.sustain = 1;
  d.decay = 0;
  std::vector<float> pcm = RenderSound(d, 44100);
  int crossings = 0;
  // Starts one past the middle because each step also reads the sample before it. The window holds
  // 21849 samples, about 0.495 s, so 40 Hz at two crossings a period gives about 39.6.
  for (size_t i = 22050 + 1; i < 44100 - 200; ++i) crossings += (pcm[i - 1] < 0) != (pcm[i] < 0);
  EXPECT_NEAR(crossings, 40, 4) << "half a second at 40 Hz";
}

class SoundContentTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::RegisterAudioTypes(engine::Registry::Global()); }
  // Each call overwrites the same file and opens a new library, so no earlier bank is reused. A
  // bank that loads gives an empty string, in which no expected fragment is found, so the caller's
  // check fails. Exceptions other than ContentError pass through.
  std::string ErrorOf(const std::string& bank) {
    folder.Write("assets/sounds.json", bank);
    try {
      engine::ContentLibrary content(folder.dir());
      content.LoadAsset<engine::SoundBank>("assets/sounds.json");
    } catch (const engine::ContentError& e) {
      return e.what();
    }
    return "";
  }
  content_test::ContentDir folder;
};

TEST_F(SoundContentTest, BadSoundsAreContentErrorsNamingTheField) {
  struct Case {
    const char* sounds;
    const char* error;
  };
  // Each error is a fragment to be found in the message, not the whole of it. Indices count from
  // 0, and a duplicate name is reported on the later sound. In the last case 5 semitones times 6
  // steps climbs 30, beyond the 24 of two octaves.
  const Case cases[] = {
      {R"([{"name": "a", "wave": "wobble"}])", "assets/sounds.json: /sounds/0/wave"},
      {R"([{"name": "a"}, {"name": "b", "frequency": 5}])",
       "assets/sounds.json: /sounds/1/frequency: 5 is out of range 20..12000"},
      {R"([{"name": "a", "volume": 1.5}])", "/sounds/0/volume: 1.5 is out of range 0..1"},
      {R"([{"name": "a", "attack": 0, "sustain": 0, "decay": 0}])", "/sounds/0/decay"},
      {R"([{"name": "a"}, {"name": "a"}])", "/sounds/1/name: two sounds are named \"a\""},
      {R"([{"wave": "sine"}])", "/sounds/0/name: a sound needs a name"},
      {R"([{"name": "a", "maxVoices": 0}])", "/sounds/0/maxVoices"},
      {R"([{"name": "a", "duck": 1.5}])", "/sounds/0/duck: 1.5 is out of range 0..1"},
      {R"([{"name": "a", "stepSemitones": 5, "maxSteps": 6}])",
       "/sounds/0/maxSteps: the steps climb further than two octaves"},
  };
  for (const Case& c : cases) {
    std::string error =
        ErrorOf(std::string(R"({"type": "SoundBank", "sounds": )") + c.sounds + "}");
    EXPECT_NE(error.find(c.error), std::string::npos) << c.sounds << "\n -> " << error;
  }
  EXPECT_NE(ErrorOf(R"({"type": "SoundBank", "level": -1, "sounds": []})").find("/level"),
            std::string::npos);
  EXPECT_NE(ErrorOf(R"({"type": "SoundBank", "buttonSound": "nope", "sounds": []})")
                .find("/buttonSound: no sound is named \"nope\""),
            std::string::npos);
}

TEST_F(SoundContentTest, TheShippedBankLoadsAndEverySoundStaysUnderFullScale) {
  engine::ContentLibrary content(std::filesystem::path(CLAWWARD_SOURCE_DIR) / "content");
  const auto& bank = content.LoadAsset<engine::SoundBank>("assets/sounds.json");
  // Only the names listed here are looked up and rendered, so a new sound is held to the limit
  // once it is added.
  const char* needed[] = {"claw_throw",   "claw_snap",      "zombie_grab", "hospital_delivery",
                          "heal",         "ally_takedown",  "coin_screen", "coin_world",
                          "landmark_hit", "countdown_tick", "ui_press",    "upgrade_bought",
                          "freeze",       "magnet_hum"};
  for (const char* name : needed) {
    const SoundDef* d = bank.Find(name);
    // Must stop the test rather than just record a failure, as the next line dereferences the
    // pointer.
    ASSERT_TRUE(d) << name;
    // At a peak of 0.5, two sounds playing together add up to at most 1, which is full scale.
    EXPECT_LE(Peak(RenderSound(*d, 44100)), 0.5f) << name << " leaves room for others";
  }
  EXPECT_EQ(bank.buttonSound, "ui_press");
}

}  // namespace
