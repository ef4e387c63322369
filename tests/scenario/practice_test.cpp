// The practice scene, as `--scene practice` opens it: the claw thrown at the cube in front of the
// hero counts a hit on the label and plays the sparks where the cube was hit.
#include <gtest/gtest.h>

#include "app/level_start.h"
#include "engine/effects/particle_effect.h"
#include "engine/ui/ui_text.h"
#include "game/grappler/grappler_cool_down_handler.h"
#include "game/library/hit_publisher.h"
#include "game/library/ui_hit_counter.h"
#include "game/ui/ui_manager.h"
#include "tests/support/test_world.h"

namespace {

TEST(PracticeScene, TheClawOnTheCubeCountsAHitAndSparksWhereItHit) {
  test::TestWorld t(test::RepoContent());
  int practice = t.content().NamedSceneIndex("practice");
  ASSERT_GE(practice, t.content().SceneCount()) << "the practice scene is not in the level order";
  ASSERT_TRUE(app::StartLevel(t.world(), practice, app::LevelEntry::Direct));

  game::HitPublisher* target = nullptr;
  std::vector<game::HitPublisher*> targets;
  t.world().FindAll<game::HitPublisher>(targets);
  for (auto* p : targets)
    if (p->object().name == "Cube") target = p;
  ASSERT_NE(target, nullptr);
  auto* label = t.world().FindFirst<game::UIHitCounter>()->Get<engine::UIText>();
  engine::SceneObject* sparksObject = t.world().FindByName("HitSparks");
  ASSERT_NE(sparksObject, nullptr);
  auto* sparks = sparksObject->Get<engine::ParticleEffect>();

  auto* coolDown = t.world().FindFirst<game::GrapplerCoolDownHandler>();
  ASSERT_TRUE(t.StepUntil([&] { return !coolDown->onCoolDown; }, 60 * 10));
  t.Tap(t.ScreenCentre());
  ASSERT_TRUE(t.StepUntil([&] { return target->HitCounter() > 0; }, 60 * 3));

  EXPECT_EQ(label->Text(), "CubeHit 1 times");
  ASSERT_NE(sparks, nullptr);
  EXPECT_TRUE(sparks->IsPlaying());
  EXPECT_LT(glm::distance(sparks->transform().Position(),
                          target->particlePos.Get()->transform().Position()),
            1e-4f);
}

// The practice is no level: its top bar names none, not the saved level's number, and the
// level played next still shows its own.
TEST(PracticeScene, TheTopBarNamesNoLevel) {
  test::TestWorld t(test::RepoContent());
  int practice = t.content().NamedSceneIndex("practice");
  ASSERT_TRUE(app::StartLevel(t.world(), practice, app::LevelEntry::Direct));
  t.Step(2);
  auto* hud = t.world().FindFirst<game::UIManager>();
  ASSERT_NE(hud, nullptr);
  ASSERT_TRUE(hud->levelText);
  EXPECT_EQ(hud->levelText->Text(), "");
  ASSERT_TRUE(app::StartLevel(t.world(), 2));
  t.Step(2);
  hud = t.world().FindFirst<game::UIManager>();
  ASSERT_NE(hud, nullptr);
  EXPECT_EQ(hud->levelText->Text(), "LEVEL 2");
}

}  // namespace
