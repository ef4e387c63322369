/*
 * Tests which directory saves go in, then the making of it. ResolveDataDirectory takes the
 * override and both environment values as arguments, so its table needs no change to the real
 * environment, while DataDirectory is run against a temporary directory on the real disk.
 */
#include "engine/save/data_directory.h"

#include <gtest/gtest.h>

#include "tests/engine/save/faulty_file_system.h"

namespace {

struct ResolveCase {
  const char* overrideDir;
  const char* xdg;
  const char* home;
  const char* expected;  // null: an error
};

TEST(DataDirectoryTest, PicksTheOverrideThenXdgThenHome) {
  const ResolveCase cases[] = {
      {"/games/cw", "/xdg", "/home/p", "/games/cw"},
      {"", "/xdg", "/home/p", "/xdg/clawward"},
      {"", nullptr, "/home/p", "/home/p/.local/share/clawward"},
      {"", "", "/home/p", "/home/p/.local/share/clawward"},
      {"", "relative/xdg", "/home/p", "/home/p/.local/share/clawward"},
      {"", nullptr, nullptr, nullptr},
      {"", nullptr, "", nullptr},
  };
  // A relative XDG value is passed over like an unset one: "relative/xdg" with home "/home/p"
  // gives "/home/p/.local/share/clawward".
  for (const ResolveCase& c : cases) {
    SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " " + (c.home ? c.home : "(unset)"));
    const engine::DataDirectoryResult r =
        engine::ResolveDataDirectory(c.overrideDir, c.xdg, c.home);
    if (c.expected) {
      EXPECT_TRUE(r.ok()) << r.error;
      EXPECT_EQ(r.path, c.expected);
    } else {
      EXPECT_FALSE(r.ok());
      // With nothing to go on, the message must name the option that lets the player choose a
      // directory.
      EXPECT_NE(r.error.find("--data-dir"), std::string::npos) << r.error;
    }
  }
}

TEST(DataDirectoryTest, CreatesTheDirectoryWithItsParents) {
  test::TempDir dir;
  const engine::DataDirectoryResult r = engine::DataDirectory(dir / "a/b/clawward");
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_TRUE(std::filesystem::is_directory(r.path));
  EXPECT_TRUE(engine::DataDirectory(r.path).ok());  // already there
}

TEST(DataDirectoryTest, ReportsWhyItCannotBeCreated) {
  test::TempDir dir;
  test::WriteText(dir / "file", "x");
  // A plain file stands where a parent directory is needed, so creation fails whatever the user's
  // permissions.
  const engine::DataDirectoryResult r = engine::DataDirectory(dir / "file/clawward");
  EXPECT_FALSE(r.ok());
  EXPECT_NE(r.error.find(dir / "file/clawward"), std::string::npos) << r.error;
  EXPECT_NE(r.error.find("Not a directory"), std::string::npos) << r.error;
}

}  // namespace
