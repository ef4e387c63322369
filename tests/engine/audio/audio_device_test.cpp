#include "engine/audio/audio_device.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/mixer.h"

namespace {

engine::SoundBank OneBlip() {
  engine::SoundDef blip;
  blip.name = "blip";
  blip.wave = engine::Wave::square;
  blip.attack = 0;
  blip.sustain = 0.05f;
  blip.decay = 0;
  blip.volume = 0.5f;
  engine::SoundBank bank;
  bank.sounds.push_back(blip);
  return bank;
}

// The sound card through SDL's own device, here SDL's output that plays to nowhere: SDL pulls
// the game's mixer from its own thread, so a sound started before plays out to its end. Closing
// the device waits for that thread, so the mixer is read only while SDL is not in it.
TEST(AudioDevice, SdlPullsTheMixerUntilASoundHasPlayedOut) {
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  engine::Mixer mixer;
  mixer.Load(OneBlip());
  ASSERT_TRUE(mixer.Play(mixer.Find("blip")));
  for (int turn = 0; turn < 100 && mixer.Playing() > 0; ++turn) {
    std::string error;
    auto device = engine::AudioDevice::Open(mixer, &error);
    ASSERT_TRUE(device) << error;
    SDL_Delay(20);
  }
  EXPECT_EQ(mixer.Playing(), 0);
}

TEST(AudioDevice, NoOutputIsAReasonAndNoDevice) {
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "no-such-output");
  engine::Mixer mixer;
  std::string error;
  EXPECT_EQ(engine::AudioDevice::Open(mixer, &error), nullptr);
  EXPECT_EQ(error.rfind("no audio: ", 0), 0u) << error;
  SDL_SetHint(SDL_HINT_AUDIODRIVER, nullptr);
}

}  // namespace
