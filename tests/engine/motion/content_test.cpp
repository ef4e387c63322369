/*
 * Checks that animation data read from JSON plays as authored, and that broken data is reported by
 * file and place. One test drives a loaded scene's controller with triggers and judges the claw's
 * position, the state and the logged events. Another recomputes each pose straight from the clip's
 * curves and compares it with what the controller wrote to the transforms. Each test registers the
 * component types before loading, since content refers to them by name.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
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
  // The log is one static list for the whole process, so entries left by an earlier test would
  // spoil the exact comparison at the end.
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
  // 36 frames are 0.6 s, by which time the claw must be out at z = 6. The 30 frames after the pull
  // are 0.5 s and bring it back to z = 1; 8 more leave time to return to Ready.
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

// The crowd's figure posed by its controller matches the clip read directly (the key search from
// the start, the turn made from the curve's angles) after every frame: over random frame times,
// loop wraps both ways, switches between walking and standing, and a posed part destroyed midway.
TEST(AnimationContent, TheZombieFigureTakesItsClipsPoseEveryFrame) {
  test::RegisterTestTypes();
  engine::ContentLibrary content(CLAWWARD_SOURCE_DIR "/content");
  auto& graph = content.LoadAsset<engine::AnimationGraph>("animations/zombie_graph.json");
  engine::World world;
  engine::SceneObject& zombie = world.CreateObject("Zombie");
  engine::Transform& arms = world.CreateObject("Arms", &zombie.transform()).transform();
  world.CreateObject("LeftArm", &arms);
  world.CreateObject("RightArm", &arms);
  world.CreateObject("Body", &zombie.transform());
  engine::SceneObject& head = world.CreateObject("Head", &zombie.transform());
  auto& anim = zombie.Add<engine::AnimationController>();
  // The controller is given the address of a graph that came from the library, so the library is
  // declared before the world and is destroyed after it.
  anim.graph = &graph;

  std::mt19937 random(18);
  std::uniform_real_distribution<float> frame(0, 0.1f);
  bool headless = false;
  for (int i = 0; i < 2000; ++i) {
    float dt = i % 97 == 5 ? 2.5f : frame(random);  // now and then past a whole loop
    if (i % 300 == 150) anim.speed = -anim.speed;
    if (i % 250 == 100) anim.SetBool("Idle", !anim.GetBool("Idle"));
    // Idle has been toggled at frames 100, 350, 600 and 850 by now, an even number of times, so it
    // is back at its first value.
    if (i == 900) {  // walking, so the head is posed on
      world.Destroy(head);
      headless = true;
    }
    world.Frame(dt);
    // Relies on Walk being the layer's first state and the standing one its second; with another
    // order in the JSON the pose would be compared with the wrong clip.
    const engine::GraphState& state = graph.layers[0].states[anim.IsInState(0, "Walk") ? 0 : 1];
    const engine::AnimationClip& clip = *state.clip;
    float time = anim.NormalizedTime(0) * clip.Length();
    for (const engine::AnimationCurve& curve : clip.curves) {
      engine::Transform* t = zombie.transform().Find(curve.path);
      if (headless && curve.path == "Head") {
        EXPECT_EQ(t, nullptr);
        continue;
      }
      ASSERT_NE(t, nullptr) << curve.path;
      engine::Vec3 v = curve.Evaluate(time);
      SCOPED_TRACE(testing::Message() << "frame " << i << " " << curve.path << " t " << time);
      if (curve.property == engine::CurveProperty::Rotation) {
        engine::Quat want = glm::normalize(engine::EulerDegrees(v));
        // q and -q are the same turn, so the sign of the dot product is dropped. A dot of 1 - 1e-5
        // is a difference of about half a degree.
        float dot = std::abs(glm::dot(want, t->LocalRotation()));
        EXPECT_NEAR(dot, 1, 1e-5f);
      } else {
        engine::Vec3 got = curve.property == engine::CurveProperty::Position ? t->LocalPosition()
                                                                             : t->LocalScale();
        EXPECT_NEAR(got.x, v.x, 1e-5f);
        EXPECT_NEAR(got.y, v.y, 1e-5f);
        EXPECT_NEAR(got.z, v.z, 1e-5f);
      }
    }
  }
  EXPECT_TRUE(headless);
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
    // A load that succeeds reaches FAIL, which ends the test; an exception of another type is not
    // caught here and fails it too.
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
