// A replay leaves the player's files as they were: when its taps reach the settings panel the
// change holds for the replay only, and settings.json keeps its bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/player_setup.h"
#include "engine/save/user_settings.h"
#include "tests/support/scratch_path.h"

namespace {

std::string Text(const std::filesystem::path& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ReplaySettings, AreTheReadOnlyPlayersOwnAndChangesStayInMemory) {
  std::filesystem::path dir = test::ScratchPath("clawward_replay_settings");
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string file = R"({"version": 1, "sound": true, "volume": 20})";
  std::ofstream(dir / "settings.json") << file;
  for (bool readOnly : {true, false}) {
    SCOPED_TRACE(readOnly ? "a replay" : "a game");
    app::OpenSettings(dir.string(), false, readOnly);
    engine::UserSettings s = engine::SettingsStore::Current().Get();
    EXPECT_EQ(s.volume, 20);
    s.sound = false;
    engine::SettingsStore::Current().Set(s);
    EXPECT_FALSE(engine::SettingsStore::Current().Get().sound);
    EXPECT_EQ(Text(dir / "settings.json") == file, readOnly);
  }
  engine::SettingsStore::Install(nullptr);
  std::filesystem::remove_all(dir);
}

}  // namespace
