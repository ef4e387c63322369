#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/content_library.h"
#include "engine/core/engine.h"
#include "engine/motion/motion.h"
#include "event_probe.h"

namespace {

constexpr float kFrame = 1.f / 60.f;
const char* const kFixture = CLAWWARD_SOURCE_DIR "/tests/engine/motion/fixtures";

TEST(AnimationContent, AControllerLoadedFromJsonPlaysItsThrowAndPullBack) {
  test::RegisterTestTypes();
  test::EventProbe::Log().clear();
  engine::ContentLibrary content(kFixture);
  engine::World world;
  world.SetSceneSource(&content);
  world.LoadSceneNow(0);
  engine::SceneObject* arm = world.FindByName("Arm");
  ASSERT_NE(arm, nullptr);
  auto* anim = arm->Get<engine::AnimationController>();
  ASSERT_NE(anim, nullptr);
  engine::Transform& claw = *arm->transform().Find("Claw");

  anim->SetTrigger("Throw");
  for (int i = 0; i < 36; ++i) world.Frame(kFrame);
  EXPECT_TRUE(anim->IsInState(0, "Throw"));
  EXPECT_NEAR(claw.LocalPosition().z, 6, 1e-3f);
  anim->SetTrigger("Pull");
  for (int i = 0; i < 30; ++i) world.Frame(kFrame);
  EXPECT_NEAR(claw.LocalPosition().z, 1, 1e-3f);
  for (int i = 0; i < 8; ++i) world.Frame(kFrame);
  EXPECT_TRUE(anim->IsInState(0, "Ready"));
  // Out past both checkpoints; the pull-back plays the same clip with its events off.
  EXPECT_EQ(test::EventProbe::Log(), (std::vector<std::string>{"checkpoint 1", "checkpoint 2"}));
}

struct BrokenFile {
  const char* path;
  const char* pointer;
};

class AnimationContentErrors : public testing::TestWithParam<BrokenFile> {};

TEST_P(AnimationContentErrors, NameTheFileAndThePlace) {
  test::RegisterTestTypes();
  engine::ContentLibrary content(kFixture);
  try {
    content.LoadAnyAsset(GetParam().path);
    FAIL() << "loaded " << GetParam().path;
  } catch (const engine::ContentError& e) {
    EXPECT_EQ(e.file(), GetParam().path) << e.what();
    EXPECT_EQ(e.pointer(), GetParam().pointer) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, AnimationContentErrors,
    testing::Values(BrokenFile{"animations/broken_arm.json", "/layers/0/states/0/transitions/0/to"},
                    BrokenFile{"animations/broken_ease.json", "/curves/0/property"}));

}  // namespace
