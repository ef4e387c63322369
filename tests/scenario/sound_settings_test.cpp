// The player's settings file sets the sound the game makes: the master, music and effects
// volumes and the sound switch reach the mixer at start and on every change, and --mute keeps
// it silent whatever the file says.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/player_setup.h"
#include "engine/audio/audio.h"
#include "engine/save/user_settings.h"
#include "tests/support/scratch_path.h"

namespace {

TEST(SoundSettings, TheMixerTakesTheFilesVolumesAtStartAndEveryChange) {
  std::filesystem::path dir = test::ScratchPath("clawward_sound_settings");
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "settings.json")
      << R"({"version": 1, "sound": true, "volume": 50, "musicVolume": 30, "effectsVolume": 70})";
  engine::Mixer& mixer = engine::Audio::CurrentMixer();

  app::OpenSettings(dir.string(), false);
  EXPECT_FLOAT_EQ(mixer.Volume(), 0.5f);
  EXPECT_FLOAT_EQ(mixer.MusicVolume(), 0.3f);
  EXPECT_FLOAT_EQ(mixer.EffectsVolume(), 0.7f);
  EXPECT_FALSE(mixer.Muted());

  engine::UserSettings s = engine::SettingsStore::Current().Get();
  s.musicVolume = 0;
  s.effectsVolume = 100;
  s.sound = false;
  engine::SettingsStore::Current().Set(s);
  EXPECT_FLOAT_EQ(mixer.MusicVolume(), 0.f);
  EXPECT_FLOAT_EQ(mixer.EffectsVolume(), 1.f);
  EXPECT_TRUE(mixer.Muted());

  s.sound = true;
  engine::SettingsStore::Current().Set(s);
  app::OpenSettings(dir.string(), true);
  EXPECT_TRUE(mixer.Muted()) << "--mute wins over the file";

  engine::SettingsStore::Install(nullptr);
  engine::Audio::SetMuted(false);
  engine::Audio::SetVolume(engine::UserSettings{}.volume / 100.f);
  engine::Audio::SetMusicVolume(1);
  engine::Audio::SetEffectsVolume(1);
  std::filesystem::remove_all(dir);
}

}  // namespace
