/*
 * Checks how player settings are loaded from and saved to settings.json, and how the configuration
 * directory is chosen. Most tests put a file or a fault in place, open a SettingsStore on the
 * temporary directory, then compare what it holds in memory with what is on disk. Opening a second
 * store on the same directory stands for a restart, since the directory is all the two share. The
 * captured log is the other witness: loading problems are counted there as warnings.
 */
#include "engine/save/user_settings.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "tests/engine/save/faulty_file_system.h"

namespace {

using engine::SettingsStore;
using engine::UserSettings;

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Log::StartCapture(); }
  void TearDown() override { engine::Log::StopCapture(); }
  // The temporary stream is flushed and closed at the end of the statement, so a store opened on
  // the next line reads the whole text.
  void WriteFile(const std::string& text) { std::ofstream(dir / "settings.json") << text; }
  // Counts log lines by a phrase, so rewording the store's loading warnings without "settings
  // file" would break these tests. Each comparison adds 0 or 1.
  int Warnings() {
    int n = 0;
    for (const std::string& line : engine::Log::Captured())
      n += line.find("settings file") != std::string::npos;
    return n;
  }
  test::TempDir dir;
  test::FaultyFileSystem fs;
};

TEST_F(SettingsTest, ChangesSurviveARestartInTheirOwnFile) {
  UserSettings changed;
  changed.sound = false;
  changed.volume = 35;
  changed.musicVolume = 0;
  changed.effectsVolume = 60;
  changed.vibration = false;
  changed.shadows = false;
  changed.frameTimeOverlay = true;
  changed.reduceMotion = true;
  {
    // The inner scope destroys this store before the next one opens, so the values read back can
    // only have come from disk.
    SettingsStore store(dir.path(), fs);
    EXPECT_EQ(store.Get(), UserSettings{}) << "a first run has the defaults";
    EXPECT_TRUE(store.Set(changed));
  }
  EXPECT_EQ(SettingsStore(dir.path(), fs).Get(), changed);
  nlohmann::json doc = nlohmann::json::parse(test::ReadText(dir / "settings.json"));
  EXPECT_EQ(doc["version"], 1);
  EXPECT_EQ(doc["volume"], 35);
  EXPECT_EQ(doc["musicVolume"], 0);
  EXPECT_EQ(doc["effectsVolume"], 60);
  EXPECT_EQ(doc["frameTimeOverlay"], true);
  EXPECT_EQ(doc["reduceMotion"], true);
  EXPECT_EQ(Warnings(), 0);
}

TEST_F(SettingsTest, ABrokenFileGivesDefaultsForWhatCannotBeReadAndOneWarning) {
  struct Case {
    const char* text;
    UserSettings expected;
  };
  UserSettings quiet;
  // Sound is on by default, so finding it off proves that the good key was still read beside a bad
  // one.
  quiet.sound = false;
  // Text that is not a JSON object gives defaults throughout. In an object each key stands alone:
  // a volume of 101, -5 or "loud" falls back to its default while "sound": false is kept. Two bad
  // keys in one file still make one warning.
  const Case cases[] = {
      {"{not json", {}},
      {"[1, 2]", {}},
      {"", {}},
      {R"({"sound": false, "volume": "loud"})", quiet},
      {R"({"sound": false, "volume": 101, "shadows": 1})", quiet},
      {R"({"sound": false, "volume": -5})", quiet},
      {R"({"sound": false, "musicVolume": 100.5})", quiet},
      {R"({"sound": false, "effectsVolume": true, "musicVolume": 200})", quiet},
  };
  for (const Case& c : cases) {
    // Capture starts afresh for each case; otherwise the second case would count the first one's
    // warning too and find 2.
    engine::Log::StartCapture();
    WriteFile(c.text);
    SettingsStore store(dir.path(), fs);
    EXPECT_EQ(store.Get(), c.expected) << c.text;
    EXPECT_EQ(Warnings(), 1) << c.text;
    // The next change replaces the broken file with a whole one.
    EXPECT_TRUE(store.Set(store.Get()));
    EXPECT_EQ(SettingsStore(dir.path(), fs).Get(), c.expected) << c.text;
  }
}

// A damaged file is kept aside, byte for byte, before its whole replacement lands: the player's
// volume of 20 survives the file's damage elsewhere.
TEST_F(SettingsTest, ADamagedFileIsKeptAsideBeforeTheNextChangeReplacesIt) {
  for (const char* text : {"{not json", R"({"version": 1, "volume": 20, "sound": "yes"})",
                           R"({"version": "one", "volume": 20})"}) {
    SCOPED_TRACE(text);
    engine::Log::StartCapture();
    WriteFile(text);
    SettingsStore store(dir.path(), fs);
    EXPECT_EQ(Warnings(), 1);
    // The copy must exist as soon as the store has loaded, before any Set.
    EXPECT_EQ(test::ReadText(dir / "settings.json.corrupt"), text);
    EXPECT_TRUE(store.Set(store.Get()));
    // Saving must not overwrite the copy with the repaired settings.
    EXPECT_EQ(test::ReadText(dir / "settings.json.corrupt"), text);
    EXPECT_EQ(SettingsStore(dir.path(), fs).Get(), store.Get());
  }
}

// What this game cannot read whole, or must not replace, is left as it was found: the settings
// it could read hold for the run, changes too, and nothing is written.
TEST_F(SettingsTest, ANewerOrUnreadableFileIsLeftAsItWasAndChangesLastForTheRun) {
  struct Case {
    const char* name;
    std::string text;
    int volume;  // what the run starts with
  };
  // The newer file's volume of 20 is readable and used. The oversized one holds the same 20 behind
  // 100000 characters of padding, but the run starts with the default volume.
  const Case cases[] = {
      {"newer", R"({"version": 2, "volume": 20, "haptics2": "strong"})", 20},
      {"oversized", R"({"version": 1, "volume": 20, "pad": ")" + std::string(100000, 'x') + "\"}",
       UserSettings{}.volume},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Log::StartCapture();
    WriteFile(c.text);
    SettingsStore store(dir.path(), fs);
    EXPECT_EQ(store.Get().volume, c.volume);
    EXPECT_EQ(Warnings(), 1);
    UserSettings louder = store.Get();
    louder.volume = 90;
    // False means only that nothing was saved: the store still takes the new volume, as the next
    // check shows.
    EXPECT_FALSE(store.Set(louder));
    EXPECT_EQ(store.Get().volume, 90);
    EXPECT_EQ(test::ReadText(dir / "settings.json"), c.text);
    EXPECT_EQ(Warnings(), 1) << "one warning, at the start";
  }
}

TEST_F(SettingsTest, AFileFromBeforeTheMusicAndEffectsVolumesKeepsItsValuesAndTheirDefaults) {
  WriteFile(R"({"version": 1, "sound": true, "volume": 30, "vibration": false,
                "shadows": true, "frameTimeOverlay": false})");
  SettingsStore store(dir.path(), fs);
  UserSettings expected;
  expected.volume = 30;
  expected.vibration = false;
  EXPECT_EQ(store.Get(), expected);
  EXPECT_EQ(store.Get().musicVolume, UserSettings{}.musicVolume);
  EXPECT_EQ(store.Get().effectsVolume, UserSettings{}.effectsVolume);
  EXPECT_EQ(Warnings(), 0) << "a key that did not exist yet is not a fault";
}

TEST_F(SettingsTest, AFailedWriteKeepsTheOldFileAndTheNewSettingsForTheRun) {
  SettingsStore store(dir.path(), fs);
  UserSettings loud;
  loud.volume = 100;
  ASSERT_TRUE(store.Set(loud));
  // The rename puts the new file in place of the old one, so failing there leaves the earlier
  // save, volume 100, untouched.
  fs.fault = {test::Op::Rename, ENOSPC};
  UserSettings quiet;
  quiet.volume = 10;
  EXPECT_FALSE(store.Set(quiet));
  EXPECT_EQ(store.Get().volume, 10);
  fs.fault = {};
  // The running store holds 10, while a fresh one reads the 100 that was last saved.
  EXPECT_EQ(SettingsStore(dir.path(), fs).Get().volume, 100);
  EXPECT_TRUE(engine::Log::Contains("could not save settings"));
}

TEST_F(SettingsTest, TheListenerHearsTheSettingsAtOnceAndOnEveryChange) {
  SettingsStore store(dir.path(), fs);
  std::vector<int> heard;
  store.SetListener([&](const UserSettings& s) { heard.push_back(s.volume); });
  UserSettings s;
  s.volume = 20;
  store.Set(s);
  // 80 is the default volume, heard when the listener is set; 20 comes from Set.
  EXPECT_EQ(heard, (std::vector<int>{80, 20}));
}

// A link planted at the temporary name is removed, not written through.
TEST_F(SettingsTest, ALinkAtTheTemporaryNameIsNeverWrittenThrough) {
  test::TempDir outside;
  const std::string victim = outside / "victim.txt";
  test::WriteText(victim, "not the game's");
  std::filesystem::create_symlink(victim, dir / "settings.json.tmp");
  UserSettings quiet;
  quiet.sound = false;
  EXPECT_TRUE(SettingsStore(dir.path(), fs).Set(quiet));
  EXPECT_EQ(test::ReadText(victim), "not the game's");
  // The save must also succeed, not merely spare the link's target.
  EXPECT_EQ(SettingsStore(dir.path(), fs).Get(), quiet);
}

TEST(ConfigDirectory, FollowsTheXdgRules) {
  struct Case {
    const char* override;
    const char* xdg;
    const char* home;
    const char* path;
  };
  // A non-empty override wins and is used as it is. Next comes an absolute XDG path with the
  // game's folder added; a relative or null one is passed over for .config under the home
  // directory.
  const Case cases[] = {
      {"/tmp/mine", "/x", "/home/a", "/tmp/mine"},
      {"", "/x/config", "/home/a", "/x/config/clawward"},
      {"", "relative", "/home/a", "/home/a/.config/clawward"},
      {"", nullptr, "/home/a", "/home/a/.config/clawward"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(engine::ResolveConfigDirectory(c.override, c.xdg, c.home).path, c.path);
  // With no override, XDG path or home there is nothing to build a path from, so the result
  // reports failure.
  EXPECT_FALSE(engine::ResolveConfigDirectory("", nullptr, nullptr).ok());
}

}  // namespace
