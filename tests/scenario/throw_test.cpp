// The first level played by a scripted hand: walk the hero toward the zombies, lift the finger,
// and the claw comes back with exactly the zombies that were within its grab radius.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "app/level_start.h"
#include "engine/input/input.h"
#include "engine/input/joystick.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui_service.h"
#include "game/core/layers.h"
#include "game/enemies/enemy_state_machine.h"
#include "game/enemies/grab_manager.h"
#include "game/grappler/default_grappler.h"
#include "game/grappler/grappler_controller.h"
#include "game/grappler/grappler_cool_down_handler.h"
#include "game/player/player_controller.h"
#include "tests/support/test_world.h"

namespace {

using engine::Vec2;
using engine::Vec3;

constexpr int kFirstLevel = 1;
// A zombie's capsule is this wide, so it is found a little beyond the grab radius.
constexpr float kZombieRadius = 0.4f;
// Zombies this close to the edge of the grab sphere may move either way within a frame.
constexpr float kEdge = 0.3f;

class ThrowScript {
 public:
  ThrowScript() : tw(test::RepoContent()) {
    EXPECT_TRUE(app::StartLevel(tw.world(), kFirstLevel));
    hero = tw.world().FindWithTag("Player");
    claw = tw.world().FindFirst<game::DefaultGrappler>();
    registry = game::GrabManager::Instance();
  }

  std::vector<game::EnemyStateMachine*> FreeZombies() {
    std::vector<game::EnemyStateMachine*> all, free;
    tw.world().FindAll<game::EnemyStateMachine>(all);
    for (auto* e : all)
      if (e->object().layer() == game::kZombieLayer) free.push_back(e);
    return free;
  }
  // Holds the finger down (once) and points the stick along `dir` on the ground.
  void Stick(Vec2 dir) {
    auto& input = tw.world().GetService<engine::InputState>();
    float scale = tw.world().GetService<engine::UiService>().CanvasScale();
    float reach = tw.world().FindFirst<engine::Joystick>()->radius * scale;
    if (!down) input.PointerDown(finger);
    down = true;
    input.PointerMove(finger + dir * reach);
  }
  void Lift() {
    tw.PointerUp(finger + Vec2(0, 1));
    down = false;
  }
  float Radius() const {
    return claw->grabRadius * claw->grapplerController->scaleLevel + kZombieRadius;
  }

  test::TestWorld tw;
  engine::SceneObject* hero = nullptr;
  game::DefaultGrappler* claw = nullptr;
  game::GrabManager* registry = nullptr;
  Vec2 finger{540, 500};
  bool down = false;
};

TEST(ThrowScenario, TheClawComesBackWithTheZombiesWithinItsRadius) {
  ThrowScript s;
  ASSERT_NE(s.hero, nullptr);
  ASSERT_NE(s.claw, nullptr);
  ASSERT_NE(s.registry, nullptr);
  ASSERT_TRUE(s.tw.StepUntil([&] { return s.FreeZombies().size() >= 3; }, 60 * 30));
  ASSERT_FALSE(s.claw->cdRespond->onCoolDown) << "the first cooldown is over by now";

  // Walk toward the nearest zombie until it is a few metres ahead of the claw's reach.
  bool thrown = false;
  for (int frame = 0; frame < 60 * 20 && !thrown; ++frame) {
    Vec3 at = s.hero->transform().Position();
    game::EnemyStateMachine* nearest = nullptr;
    float best = 1e9f;
    for (auto* z : s.FreeZombies()) {
      Vec3 d = z->transform().Position() - at;
      float distance = glm::length(Vec2(d.x, d.z));
      if (distance < best) best = distance, nearest = z;
    }
    ASSERT_NE(nearest, nullptr);
    Vec3 d = nearest->transform().Position() - at;
    Vec2 dir = glm::normalize(Vec2(d.x, d.z));
    Vec3 nose = s.hero->transform().Forward();
    if (best < 8 && glm::dot(glm::normalize(Vec2(nose.x, nose.z)), dir) > 0.97f) {
      s.Lift();
      thrown = true;
    } else {
      s.Stick(dir * (best < 10 ? 0.3f : 1.f));
    }
    s.tw.Step();
  }
  ASSERT_TRUE(thrown);
  ASSERT_TRUE(s.claw->throwed);

  // Step through the throw; just before the frame of the grab, note who is within reach.
  std::set<game::EnemyStateMachine*> inside, edge;
  for (int frame = 0; frame < 600 && s.registry->GrabbedEnemies->empty() && s.claw->throwed;
       ++frame) {
    inside.clear();
    edge.clear();
    Vec3 point = s.claw->Detector()->Position();
    for (auto* z : s.FreeZombies()) {
      Vec3 c = z->transform().Position() + Vec3(0, 0.9f, 0);
      float distance = glm::length(c - point);
      if (std::abs(distance - s.Radius()) < kEdge)
        edge.insert(z);
      else if (distance < s.Radius())
        inside.insert(z);
    }
    s.tw.Step();
  }
  ASSERT_FALSE(s.registry->GrabbedEnemies->empty()) << "the throw caught nobody";
  std::set<game::EnemyStateMachine*> held;
  for (const auto& ref : *s.registry->GrabbedEnemies) held.insert(ref.Get());
  for (auto* z : inside) EXPECT_TRUE(held.count(z)) << "a zombie within the radius was missed";
  for (auto* z : held)
    EXPECT_TRUE(inside.count(z) || edge.count(z)) << "a zombie out of reach was grabbed";

  // They hang from the claw, and the first level's onboarding heard of the first grab.
  for (auto* z : held) {
    EXPECT_EQ(z->transform().Parent(), s.claw->Detector());
    EXPECT_EQ(z->currentState, &z->grabbed);
  }
  EXPECT_TRUE(s.registry->firstGrabbed);
  ASSERT_TRUE(s.tw.StepUntil([&] { return !s.claw->throwed; }, 600));
  s.tw.Step(2);
  EXPECT_TRUE(s.hero->Get<game::PlayerController>()->CanMove);
  EXPECT_EQ(s.registry->GrabbedEnemies->size(), held.size());
}

// A throw made while zombies hang on the claw lets them go where they hang, in reach of the claw
// it throws: it does not catch them again, so a catch that is never brought in still walks on.
TEST(ThrowScenario, ThrowingAgainLetsTheCatchGoForGood) {
  ThrowScript s;
  ASSERT_TRUE(s.claw && s.registry);
  ASSERT_TRUE(s.tw.StepUntil([&] { return s.FreeZombies().size() >= 2; }, 60 * 30));
  // A zombie where the claw closes, caught by a throw.
  s.hero->transform().SetPosition({-10, 0, 6});
  s.hero->transform().SetRotation(engine::EulerDegrees({0, -90, 0}));
  s.tw.StepSeconds(2.5f);
  game::EnemyStateMachine* zombie = s.FreeZombies().front();
  zombie->transform().SetPosition({-16, 0, 6});
  s.tw.Step(2);
  s.tw.Tap(s.finger);
  ASSERT_TRUE(s.tw.StepUntil([&] { return s.registry->Holds(*zombie); }, 120));
  ASSERT_TRUE(s.tw.StepUntil([&] { return !s.claw->throwed && !s.claw->cdRespond->onCoolDown; }));

  // The next throw opens the claw first; the zombie comes down in reach and walks off.
  s.tw.Tap(s.finger);
  s.tw.Step();
  ASSERT_TRUE(s.claw->throwed);
  ASSERT_TRUE(s.tw.StepUntil([&] { return !s.claw->throwed; }, 600));
  EXPECT_FALSE(s.registry->Holds(*zombie));
  EXPECT_EQ(zombie->currentState, &zombie->walking);
}

}  // namespace
