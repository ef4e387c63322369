// The pause panel and the settings panel of the shipped content, tapped as a player taps them:
// the pause button in the HUD's corner, resume, restart, and the settings reached from the
// pause panel. Also the sounds a level makes, idle and played by the scripted player.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/level_start.h"
#include "app/options.h"
#include "app/scripted_player.h"
#include "engine/audio/audio.h"
#include "engine/save/save_store.h"
#include "engine/save/user_settings.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "game/core/game_manager.h"
#include "game/core/level_manager.h"
#include "game/ui/button_manager.h"
#include "game/waves/spawn_manager.h"
#include "tests/support/test_world.h"

namespace {

using game::GameManager;
using game::GameState;
using game::SpawnManager;

// Serves both as the level number given to the override and as the scene index the tests wait for,
// so it must name a level whose scene has the same index.
constexpr int kLevel = 3;

// Brings each test to the same start: the level loaded by way of scene 0, its first tap made and
// the game running. The override, the audio and the settings are reached through static calls and
// outlive the world, so the destructor puts them back for the next test.
class PauseRun : public ::testing::Test {
 protected:
  PauseRun() : tw(test::RepoContent()) {
    // Clears whatever settings an earlier test installed; the tests below compare against the
    // defaults of UserSettings, such as a volume of 80.
    engine::SettingsStore::Install(nullptr);
    engine::Audio::Load(tw.content().LoadAsset<engine::SoundBank>("assets/sounds.json"));
    engine::Audio::LoadMusic(tw.content().LoadAsset<engine::MusicTrack>("assets/music.json"));
    engine::Audio::SetMuted(false);
    GameManager::ResetGameState(GameState::loaded);
    // Must come before scene 0 is loaded, since it is what makes the start scene lead on to this
    // level.
    game::LevelManager::SetLevelOverride(kLevel);
    tw.world().LoadSceneNow(0);
    // EXPECT, not ASSERT: a fatal assertion returns from its function, which a constructor does
    // not allow. The test body therefore still runs after a failure here.
    EXPECT_TRUE(tw.StepUntil([] { return engine::Scenes::ActiveIndex() == kLevel; }, 600));
    tw.Step(30);
    tw.Tap(tw.ScreenCentre());
    tw.Step(2);
    EXPECT_EQ(GameManager::GameState(), GameState::started);
  }
  ~PauseRun() override {
    game::LevelManager::SetLevelOverride(0);
    engine::Audio::Unload();
    engine::SettingsStore::Install(nullptr);
  }

  // Looked up on each call, because a restart or a progress reset reloads the scene and a kept
  // reference would point at a destroyed object. A ButtonManager must be in the scene.
  engine::SceneObject& UIRoot() {
    return engine::Scene::FindFirst<game::ButtonManager>()->object();
  }
  engine::SceneObject* Find(const std::string& path) {
    engine::Transform* t = UIRoot().transform().Find(path);
    return t ? &t->object() : nullptr;
  }
  // False for an element that does not exist as well as for one hidden by itself or by a parent.
  bool Shows(const std::string& path) {
    engine::SceneObject* o = Find(path);
    return o && o->ActiveInHierarchy();
  }
  // A tap in the middle of the element, where the player's finger goes.
  void TapOn(const std::string& path) {
    engine::SceneObject* o = Find(path);
    // Leaves only this helper when it fails; the calling test goes on with its next line.
    ASSERT_TRUE(o && o->ActiveInHierarchy()) << path << " is not on screen";
    tw.Tap(o->Get<engine::UIRect>()->GetScreenRect().Center());
    // Gives the tap frames to be handled in, so that callers can check its effect straight away.
    tw.Step(2);
  }
  std::string Label(const std::string& path) {
    return Find(path + "/Label")->Get<engine::UIText>()->Text();
  }
  float Scale() { return tw.world().time().scale; }

  test::TestWorld tw;
};

TEST_F(PauseRun, ThePauseButtonStopsTheGameAndResumeStartsItAgain) {
  SpawnManager* spawn = SpawnManager::Instance();
  ASSERT_TRUE(spawn);
  // The request count is a running total, so the press is checked as a difference from here.
  const int presses = engine::Audio::Requests("ui_press");
  TapOn("HUD/PauseButton");
  EXPECT_TRUE(Shows("PausePanel"));
  EXPECT_EQ(Scale(), 0.f);
  EXPECT_EQ(engine::Audio::Requests("ui_press"), presses + 1) << "a button press is heard";
  float count = spawn->countTime;
  int wave = spawn->currentWaveIndex;
  tw.Step(600);
  // Exact comparison of floats is meant: with a time scale of 0 nothing may be added, not even a
  // rounding error.
  EXPECT_EQ(spawn->countTime, count) << "the countdown waits while paused";
  EXPECT_EQ(spawn->currentWaveIndex, wave);

  TapOn("PausePanel/ResumeButton");
  EXPECT_FALSE(Shows("PausePanel"));
  EXPECT_EQ(Scale(), 1.f);
  EXPECT_TRUE(tw.StepUntil([&] { return spawn->countTime != count; }, 120));
}

TEST_F(PauseRun, RestartFromThePausePanelReloadsTheLevelFromItsFirstWaveStoringNothing) {
  // Leaves the first wave behind, so that finding wave index 0 later shows that the level was
  // really loaded again.
  ASSERT_TRUE(tw.StepUntil([] { return SpawnManager::Instance()->currentWaveIndex >= 1; }));
  engine::SaveStore::Current().SetInt("Coin", 7);
  // Takes a copy of all stored values. A reference could follow the store and would then compare
  // equal to itself after the restart.
  auto saved = engine::SaveStore::Current().Values();

  TapOn("HUD/PauseButton");
  TapOn("PausePanel/RestartButton");
  tw.Step(2);
  EXPECT_EQ(engine::Scenes::ActiveIndex(), kLevel);
  // Fetched again, as the manager from before the restart went with the old scene.
  SpawnManager* after = SpawnManager::Instance();
  ASSERT_TRUE(after);
  EXPECT_TRUE(Shows("StartPanel")) << "a fresh copy of the level, waiting for its first tap";
  EXPECT_EQ(after->currentWaveIndex, 0);
  EXPECT_EQ(Scale(), 1.f);
  EXPECT_FALSE(Shows("PausePanel"));
  EXPECT_EQ(engine::SaveStore::Current().Values(), saved);
}

TEST_F(PauseRun, TheSettingsPanelChangesAndKeepsThePlayersSettings) {
  TapOn("HUD/PauseButton");
  TapOn("PausePanel/SettingsButton");
  EXPECT_TRUE(Shows("SettingsPanel"));
  EXPECT_FALSE(Shows("PausePanel")) << "the settings take the pause panel's place";
  EXPECT_EQ(Label("SettingsPanel/SoundButton"), "SOUND: ON");

  TapOn("SettingsPanel/SoundButton");
  TapOn("SettingsPanel/Volume/Down");
  // Each tap is a step of 10: the default 80 goes to 70 and then 60.
  TapOn("SettingsPanel/Volume/Down");
  TapOn("SettingsPanel/VibrationButton");
  TapOn("SettingsPanel/ShadowsButton");
  TapOn("SettingsPanel/ReduceMotionButton");
  // Starts from the defaults and changes only what was tapped, so comparing the whole struct also
  // shows that no other setting moved.
  engine::UserSettings expected;
  expected.sound = false;
  expected.volume = 60;
  expected.vibration = false;
  expected.shadows = false;
  expected.reduceMotion = true;
  EXPECT_EQ(engine::SettingsStore::Current().Get(), expected);
  EXPECT_EQ(Label("SettingsPanel/SoundButton"), "SOUND: OFF");
  EXPECT_EQ(Find("SettingsPanel/Volume/Label")->Get<engine::UIText>()->Text(), "VOLUME 60%");
  EXPECT_EQ(Label("SettingsPanel/VibrationButton"), "VIBRATION: OFF");
  EXPECT_EQ(Label("SettingsPanel/ShadowsButton"), "SHADOWS: OFF");
  EXPECT_EQ(Label("SettingsPanel/ReduceMotionButton"), "REDUCE MOTION: ON");
  // The frame-time overlay is the developer's (F3, --overlay): the player's panel has no button
  // for it.
  EXPECT_EQ(Find("SettingsPanel/FrameTimeButton"), nullptr);

  // Turning the volume up turns the sound back on.
  TapOn("SettingsPanel/Volume/Up");
  EXPECT_TRUE(engine::SettingsStore::Current().Get().sound);
  EXPECT_EQ(engine::SettingsStore::Current().Get().volume, 70);
  // From 70 three taps reach 100; the last two must change nothing.
  for (int i = 0; i < 5; ++i) TapOn("SettingsPanel/Volume/Up");
  EXPECT_EQ(engine::SettingsStore::Current().Get().volume, 100) << "the slider stops at the top";

  TapOn("SettingsPanel/BackButton");
  EXPECT_FALSE(Shows("SettingsPanel"));
  EXPECT_TRUE(Shows("PausePanel"));
  EXPECT_EQ(Scale(), 0.f) << "still paused";
}

TEST_F(PauseRun, TheMusicAndEffectsVolumesStepOnTheirOwnRowsAndKeepTheirKeys) {
  TapOn("HUD/PauseButton");
  TapOn("PausePanel/SettingsButton");
  EXPECT_EQ(Label("SettingsPanel/Music"), "MUSIC 80%");
  EXPECT_EQ(Label("SettingsPanel/Effects"), "EFFECTS 100%");
  TapOn("SettingsPanel/SoundButton");
  // Eight taps take the default 80 down to 0, and the ninth checks that it stays there.
  for (int i = 0; i < 9; ++i) TapOn("SettingsPanel/Music/Down");
  TapOn("SettingsPanel/Effects/Down");
  engine::UserSettings expected;
  expected.sound = false;
  expected.musicVolume = 0;
  expected.effectsVolume = 90;
  EXPECT_EQ(engine::SettingsStore::Current().Get(), expected)
      << "the music stops at the bottom; turning a volume down leaves the sound off";
  EXPECT_EQ(Label("SettingsPanel/Music"), "MUSIC 0%");
  EXPECT_EQ(Label("SettingsPanel/Effects"), "EFFECTS 90%");
  TapOn("SettingsPanel/Effects/Up");
  // The first tap went from 90 to 100, so this one checks the upper limit of this row.
  TapOn("SettingsPanel/Effects/Up");
  EXPECT_EQ(engine::SettingsStore::Current().Get().effectsVolume, 100);
  EXPECT_TRUE(engine::SettingsStore::Current().Get().sound) << "turning one up asks for sound";
  TapOn("SettingsPanel/Music/Up");
  EXPECT_EQ(engine::SettingsStore::Current().Get().musicVolume, 10);
  EXPECT_EQ(engine::SettingsStore::Current().Get().volume, 80) << "the master volume is its own";
}

TEST_F(PauseRun, TheMusicFollowsThePlayAndStingsTheWaveClearedAndTheLoss) {
  engine::Mixer& mixer = engine::Audio::CurrentMixer();
  const int calm = mixer.FindLayer("calm");
  const int wave = mixer.FindLayer("wave");
  ASSERT_GE(calm, 0);
  ASSERT_GE(wave, 0);
  EXPECT_EQ(mixer.LayerTarget(calm), 1.f);
  EXPECT_EQ(mixer.LayerTarget(wave), 0.f) << "counting down to the first wave";
  SpawnManager* spawn = SpawnManager::Instance();
  ASSERT_TRUE(tw.StepUntil([&] { return spawn->currentWaveIndex >= 1; }));
  // One more step, so that the targets are up to date whichever runs first within a frame, the
  // wave change or the music.
  tw.Step();
  EXPECT_EQ(mixer.LayerTarget(wave), 1.f) << "a wave walks";
  // The wave layer joins the calm one and does not replace it.
  EXPECT_EQ(mixer.LayerTarget(calm), 1.f);
  // Nobody plays: the zombies walk on until the landmark falls.
  ASSERT_TRUE(tw.StepUntil([] { return GameManager::GameState() == GameState::fail; }));
  tw.Step();
  EXPECT_EQ(mixer.LayerTarget(wave), 0.f);
  EXPECT_EQ(mixer.LayerTarget(calm), 0.5f) << "quieter under the lose panel, never silent";
  EXPECT_EQ(engine::Audio::Requests("lose"), 1);
}

TEST_F(PauseRun, ResettingTheProgressAsksFirstThenStartsOverAtLevelOne) {
  // Gives the reset something to erase, and makes the saved level differ from the level 1 expected
  // afterwards.
  engine::SaveStore::Current().SetInt("level", 3);
  engine::SaveStore::Current().SetInt("Coin", 120);
  TapOn("HUD/PauseButton");
  TapOn("PausePanel/SettingsButton");
  TapOn("SettingsPanel/ResetButton");
  EXPECT_TRUE(Shows("SettingsPanel/ConfirmReset"));
  TapOn("SettingsPanel/ConfirmReset/NoButton");
  EXPECT_FALSE(Shows("SettingsPanel/ConfirmReset"));
  EXPECT_EQ(engine::SaveStore::Current().GetInt("Coin"), 120) << "kept";

  TapOn("SettingsPanel/ResetButton");
  TapOn("SettingsPanel/ConfirmReset/YesButton");
  tw.Step(2);
  EXPECT_EQ(engine::Scenes::ActiveIndex(), 1);
  EXPECT_EQ(Scale(), 1.f);
  // Asks for the key itself, since a stored 0 would not count as erased.
  EXPECT_FALSE(engine::SaveStore::Current().HasKey("Coin"));
  EXPECT_FALSE(engine::SaveStore::Current().HasKey("level"));
  // Level 1 is expected although the fixture set the override to 3, so the reset must not be led
  // back there by it.
  EXPECT_EQ(game::LevelManager::Instance()->level(), 1);
}

TEST_F(PauseRun, AnIdleLevelIsHeardCountingDownTakingHitsAndLost) {
  ASSERT_TRUE(tw.StepUntil([] { return GameManager::GameState() == GameState::fail; }));
  // Ticks and hits get lower bounds because their number depends on how the level is tuned, while
  // the outcome is exact: one loss and no win.
  EXPECT_GE(engine::Audio::Requests("countdown_tick"), 3);
  EXPECT_GE(engine::Audio::Requests("landmark_hit"), 2);
  EXPECT_EQ(engine::Audio::Requests("lose"), 1);
  EXPECT_EQ(engine::Audio::Requests("win"), 0);
}

// Does without the fixture: it enters the level directly, lets the scripted player throw and mixes
// the audio in step with the frames. Hence it loads the sounds and unloads them itself.
TEST(Sounds, APlayedLevelMakesItsSoundsAndTheMixNeverClips) {
  test::TestWorld tw(test::RepoContent());
  engine::Audio::Load(tw.content().LoadAsset<engine::SoundBank>("assets/sounds.json"));
  engine::Audio::LoadMusic(tw.content().LoadAsset<engine::MusicTrack>("assets/music.json"));
  engine::Audio::SetMuted(false);
  engine::Audio::SetVolume(1);
  app::Options options;
  options.autoThrow = true;
  options.level = kLevel;
  app::EnterLevel(tw.world(), kLevel);
  app::ScriptedPlayer player(tw.world(), options);
  // The mix of every frame, as the sound card would take it, at full volume.
  std::vector<int16_t> mix(2 * 735);
  int peak = 0;
  double energy = 0;
  long samples = 0;
  for (int frame = 0; frame < 3600 && !player.Finished(); ++frame) {
    player.BeforeFrame();
    tw.Step();
    // Mix is asked for 735 sample frames and fills 1470 values, two for each, so this count and
    // the buffer size must change together.
    engine::Audio::CurrentMixer().Mix(mix.data(), 735);
    for (int16_t v : mix) {
      // Held as int because the lowest int16_t value, -32768, has a magnitude that int16_t cannot
      // hold.
      peak = std::max(peak, std::abs(static_cast<int>(v)));
      energy += static_cast<double>(v) * v;
    }
    samples += static_cast<long>(mix.size());
  }
  // Not the ally's takedown: whether an ally meets a zombie before its wave is cleared is the
  // run's luck (a build with other floating-point steps plays it otherwise).
  const char* heard[] = {"claw_throw", "claw_snap",   "zombie_grab",    "hospital_delivery", "heal",
                         "coin_world", "coin_screen", "countdown_tick", "wave_cleared"};
  for (const char* name : heard)
    EXPECT_GE(engine::Audio::Requests(name), 1) << name << " was never played";
  // The comparison is strict, so a peak that just reaches the ceiling already counts as clipped.
  EXPECT_LT(peak, static_cast<int>(engine::Mixer::kCeiling * 32767)) << "the mix clipped";
  EXPECT_GT(peak, 8000) << "the mix is hardly audible";
  // The root mean square over the run. One loud click would satisfy the peak check above, but not
  // this one. If no frame was mixed, 0 / 0 gives NaN and the check fails.
  EXPECT_GT(std::sqrt(energy / static_cast<double>(samples)), 100.0);
  engine::Audio::Unload();
}

}  // namespace
