#include <gtest/gtest.h>

#include "tests/support/test_world.h"

namespace {

// The shipped content is whole: every scene of the build, every template and asset in the
// folder loads with the game's types, and every scene builds into a world.
TEST(ShippedContent, LoadsAndBuildsEveryScene) {
  test::TestWorld t(test::RepoContent());
  EXPECT_NO_THROW(t.content().CheckAll());
  for (int i = 0; i < t.content().SceneCount(); ++i) {
    SCOPED_TRACE(t.content().ScenePath(i));
    EXPECT_NO_THROW(t.world().LoadSceneNow(i));
    t.Step(2);
  }
}

}  // namespace
