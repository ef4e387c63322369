/*
 * Grows a small content directory on disk and runs app::CheckPlayableBuild on it at each stage.
 * The check must throw a ContentError naming the entry of build.json at fault until both a level
 * and a layer table are there, and must then accept the build. Each stage rewrites build.json and
 * opens a new ContentLibrary, relying on the files left by the stages before it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/bootstrap.h"
#include "tests/support/scratch_path.h"
#include "tests/support/test_world.h"

namespace {

// A build without a level would start, show nothing and end as if all were well.
TEST(PlayableBuild, NeedsTheLoadingSceneAndALevel) {
  const std::filesystem::path dir = test::ScratchPath("clawward_playable_build");
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "scenes");
  std::ofstream(dir / "scenes/loading.json") << R"({"objects": []})";
  std::ofstream(dir / "scenes/level1.json") << R"({"objects": []})";
  for (const char* scenes : {"[]", R"(["scenes/loading.json"])"}) {
    SCOPED_TRACE(scenes);
    // The temporary stream closes at the end of the statement, so the old text is gone and the new
    // file complete before ContentLibrary opens the directory.
    std::ofstream(dir / "build.json") << R"({"scenes": )" << scenes << "}";
    engine::ContentLibrary content(dir);
    try {
      app::CheckPlayableBuild(content);
      ADD_FAILURE() << "a build without a level passed";
    } catch (const engine::ContentError& e) {
      EXPECT_EQ(e.file(), "build.json");
      EXPECT_EQ(e.pointer(), "/scenes");
      EXPECT_NE(e.reason().find("at least one level"), std::string::npos) << e.reason();
    }
  }
  // Without a layer table the claw's held zombies would have no layer to go to.
  std::ofstream(dir / "build.json")
      << R"({"scenes": ["scenes/loading.json", "scenes/level1.json"]})";
  try {
    app::CheckPlayableBuild(engine::ContentLibrary(dir));
    ADD_FAILURE() << "a build without the game's layers passed";
  } catch (const engine::ContentError& e) {
    EXPECT_EQ(e.file(), "build.json");
    EXPECT_EQ(e.pointer(), "/project");
  }
  std::filesystem::create_directories(dir / "assets");
  // The empty names hold places open: counted from 0, Enemy is 6, Player 7, Ally 13 and Grabbed
  // 14.
  std::ofstream(dir / "assets/project.json") << R"({"type": "ProjectSettings", "layers":
      ["Default", "", "", "", "", "UI", "Enemy", "Player", "", "", "", "", "", "Ally", "Grabbed"]})";
  std::ofstream(dir / "build.json") << R"({"scenes": ["scenes/loading.json", "scenes/level1.json"],
      "project": "assets/project.json"})";
  EXPECT_NO_THROW(app::CheckPlayableBuild(engine::ContentLibrary(dir)));
  EXPECT_NO_THROW(app::CheckPlayableBuild(engine::ContentLibrary(test::RepoContent())));
  std::filesystem::remove_all(dir);
}

}  // namespace
