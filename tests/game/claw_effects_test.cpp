// What each claw type does where it closes (Ice freezes, Magnet drops an electric ball), the
// claw's look following the claw in use, and the claw pickup.
#include <gtest/gtest.h>

#include <memory>

#include "engine/motion/tween.h"
#include "engine/physics/physics.h"
#include "game/core/game_events.h"
#include "game/enemies/grab_manager.h"
#include "game/grappler/claw_appearance.h"
#include "game/grappler/electric_ball.h"
#include "game/grappler/ice_claw.h"
#include "game/grappler/magnet_claw.h"
#include "game/grappler/power_up.h"
#include "game/upgrades/claw_upgrade_manager.h"
#include "tests/game/enemy_scene.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

// Gives the claw a single upgrade level: every list has one entry, so the first level is the only
// one to read. Only the radius matters to these tests.
void OneLevel(game::UpgradeableObject& claw, float radius) {
  claw.SizeList = {1};
  claw.effectRadius = {radius};
  claw.LengthList = {1};
}

TEST(IceClaw, FreezesTheFreeZombiesInItsRadiusAndLeavesTheCatchToTheClaw) {
  test::EnemyArena arena;
  auto& registryObject = arena.world.CreateObject("Registry");
  auto& registry = registryObject.Add<game::GrabManager>();
  game::IceClaw ice;
  OneLevel(ice, 6);
  Vec3 point{10, 1, 10};
  // Distances from the closing point decide who freezes with radius 6: near1 is about 3.2 m away,
  // near2 about 5.1 m and far about 8.1 m. Both caught ones are well inside, so only their place
  // in the registry can spare them.
  auto& near1 = arena.Spawn({13, 0, 10});
  auto& near2 = arena.Spawn({10, 0, 5});
  auto& caught1 = arena.Spawn({10.5f, 0, 10});
  auto& caught2 = arena.Spawn({9.5f, 0, 10});
  auto& far = arena.Spawn({18, 0, 10});
  arena.Frames(2);
  for (auto* z : {&caught1, &caught2}) {
    // Being listed here is what marks a zombie as caught; the claw itself never touches these two.
    registry.GrabbedEnemies->push_back(*z);
  }
  SceneObject& at = arena.world.CreateObject("Point");
  at.transform().SetPosition(point);
  ice.ApplyEffect(at.transform());
  EXPECT_EQ(near1.currentState, &near1.frozen);
  EXPECT_EQ(near2.currentState, &near2.frozen);
  EXPECT_NE(caught1.currentState, &caught1.frozen);
  EXPECT_NE(caught2.currentState, &caught2.frozen);
  EXPECT_NE(far.currentState, &far.frozen);

  // The ice grows at once and melts when the freeze is over.
  auto* cube = near1.iceEffectHandler.Get();
  arena.Frames(2);
  // The weight runs backwards: 0 is the ice fully grown, 100 is the ice melted away.
  EXPECT_FLOAT_EQ(cube->IceWeight(), 0);
  arena.Run(arena.settings->freezeDuration + 0.2f);
  EXPECT_EQ(near1.currentState, &near1.walking);
  EXPECT_FLOAT_EQ(cube->IceWeight(), 100);
}

TEST(IceClaw, ClosingWhereNoZombieIsDoesNothing) {
  test::EnemyArena arena;
  game::IceClaw ice;
  OneLevel(ice, 6);
  auto& z = arena.Spawn({15, 0, 15});
  arena.Frames(2);
  SceneObject& at = arena.world.CreateObject("Point");
  // More than 35 m from the zombie, against a radius of 6.
  at.transform().SetPosition({-10, 1, -10});
  ice.ApplyEffect(at.transform());
  EXPECT_EQ(z.currentState, &z.walking);
}

// The Magnet ball: its template in the pool, dropped under a close above (4, 2, 7).
struct BallArena {
  // Builds the ball as an inactive template outside the world, then lets the pool make its copies.
  // The pool's list and spawnCount must be set before GeneratePoolForObjects runs, and the claw
  // and the pool must name the same template.
  BallArena() {
    auto ball = SceneObject::CreateDetached("Ball");
    ball->SetActive(false);
    auto& trigger = ball->Add<engine::SphereCollider>();
    trigger.radius = 1;
    trigger.isTrigger = true;
    ball->Add<game::ElectricBall>();
    ballTemplate = std::move(ball);
    magnet.pullerElectricBall = {ballTemplate.get(), "ball"};
    OneLevel(magnet, 3);
    arena.pool->ObjectsToPool = {magnet.pullerElectricBall};
    arena.pool->spawnCount = 3;
    arena.pool->GeneratePoolForObjects();
  }
  // Closes the claw at `above` and returns the last ball found in the world, or null when there is
  // none, so a caller has to check before using it.
  game::ElectricBall* Drop(Vec3 above) {
    SceneObject& at = arena.world.CreateObject("Point");
    at.transform().SetPosition(above);
    magnet.ApplyEffect(at.transform());
    std::vector<game::ElectricBall*> balls;
    arena.world.FindAll<game::ElectricBall>(balls);
    return balls.empty() ? nullptr : balls.back();
  }
  // Members are destroyed in reverse order, so the template outlives the arena, whose pool was
  // given a plain pointer to it.
  std::unique_ptr<SceneObject> ballTemplate;
  test::EnemyArena arena;
  game::MagnetClaw magnet;
};

TEST(MagnetClaw, DropsABallThatPullsZombiesInAndLetsThemGo) {
  BallArena b;
  // One metre from the spot under the close, inside the radius of 3; the other zombie is more than
  // 20 m away.
  auto& inside = b.arena.Spawn({5, 0, 7});
  auto& outside = b.arena.Spawn({-12, 0, -12});
  b.arena.Frames(2);
  game::ElectricBall* ball = b.Drop({4, 2, 7});
  ASSERT_NE(ball, nullptr);
  // The ball keeps the x and z of the close but lies on the ground, at height 0, and its scale on
  // each axis is the claw's effect radius.
  EXPECT_EQ(ball->transform().Position(), Vec3(4, 0, 7));
  EXPECT_EQ(ball->transform().LocalScale(), Vec3(3, 3, 3));
  b.arena.Frames(3);
  EXPECT_EQ(inside.currentState, &inside.magnetizing);
  EXPECT_EQ(inside.ClawBase.Get(), &ball->object());
  EXPECT_EQ(outside.currentState, &outside.walking);
  float before = glm::length(inside.transform().Position() - Vec3(4, 0, 7));
  b.arena.Run(1);
  // Allows 5 cm of slack: the zombie must not get away from the ball, but need not have reached
  // its centre.
  EXPECT_LT(glm::length(inside.transform().Position() - Vec3(4, 0, 7)), before + 0.05f);

  // The ball has already pulled for over a second, so this runs past its end. It is switched off
  // rather than destroyed, which is why the pointer can still be read.
  b.arena.Run(b.arena.settings->magnetDuration);
  EXPECT_FALSE(ball->object().ActiveSelf());
  EXPECT_EQ(inside.currentState, &inside.walking);
}

TEST(MagnetClaw, TheBallLetsGoOnlyOfThoseItStillPulls) {
  BallArena b;
  auto& a = b.arena.Spawn({4.5f, 0, 7});
  auto& c = b.arena.Spawn({3.5f, 0, 7});
  b.arena.Frames(2);
  game::ElectricBall* ball = b.Drop({4, 2, 7});
  b.arena.Frames(3);
  ASSERT_EQ(ball->pulledEnemies.size(), 2u);
  // Takes one zombie out of the pull while the ball still lists it. When the ball ends it must
  // look at each zombie's present state, or it would send this one walking while frozen. The check
  // also needs a freeze longer than magnetDuration, or the zombie would thaw by itself.
  c.ChangeState(c.frozen);
  b.arena.Run(b.arena.settings->magnetDuration);
  EXPECT_EQ(a.currentState, &a.walking);
  EXPECT_EQ(c.currentState, &c.frozen);
}

TEST(MagnetClaw, WithoutItsBallInThePoolNothingIsDropped) {
  BallArena b;
  // Generating again from an empty list leaves the claw naming a ball that the pool no longer
  // offers; closing must then drop nothing and not fail.
  b.arena.pool->ObjectsToPool.clear();
  b.arena.pool->GeneratePoolForObjects();
  EXPECT_EQ(b.Drop({4, 2, 7}), nullptr);
}

TEST(ClawLook, OnlyTheClawInUseIsShown) {
  test::EnemyArena arena;
  auto holder = SceneObject::CreateDetached("Claws");
  for (const char* name : {"Shoulder", "Default", "Ice", "Magnet"})
    holder->AddChild(SceneObject::CreateDetached(name));
  holder->Add<game::ClawAppearance>();
  SceneObject& claws = arena.world.Adopt(std::move(holder));
  // Looks are found by child position, so the order of names above matters: 1 is Default, 2 is
  // Ice, 3 is Magnet. Child 0, the shoulder, is not checked.
  auto shown = [&](size_t i) { return claws.transform().Child(i).object().ActiveSelf(); };
  struct Case {
    int type;
    bool d, i, m;
  };
  // Types 1 and 7 share the Ice look. Type 0 comes last, so Default has to be shown again after
  // having been hidden.
  const Case cases[] = {{2, false, false, true},
                        {1, false, true, false},
                        {7, false, true, false},
                        {0, true, false, false}};
  for (const Case& c : cases) {
    game::GameEvents::Current().OnClawChanged.Raise(static_cast<game::ClawType>(c.type));
    EXPECT_EQ(shown(1), c.d) << c.type;
    EXPECT_EQ(shown(2), c.i) << c.type;
    EXPECT_EQ(shown(3), c.m) << c.type;
  }
}

namespace {

// The claw as the pickup finds it: a kinematic ball tagged as the claw, at (0, 1, -10).
SceneObject& PlaceClaw(test::EnemyArena& arena) {
  SceneObject& claw = arena.world.CreateObject("Claw");
  claw.tag = game::PowerUp::kClawTag;
  claw.transform().SetPosition({0, 1, -10});
  claw.Add<engine::Body>().isKinematic = true;
  claw.Add<engine::SphereCollider>().radius = 0.5f;
  return claw;
}

// A claw pickup right on the claw: it grows the claw to 1.5 over half a second and blows with
// force 2.
SceneObject& PlacePickup(test::EnemyArena& arena, SceneObject& claw) {
  // The pickup enters the world only when its fields are set, since it lies on the claw and can be
  // touched in the very first step.
  auto pickupObject = SceneObject::CreateDetached("PowerUp");
  pickupObject->transform().SetPosition({0, 1, -10});
  auto& trigger = pickupObject->Add<engine::SphereCollider>();
  trigger.radius = 1;
  trigger.isTrigger = true;
  auto& pickup = pickupObject->Add<game::PowerUp>();
  pickup.sizeIncreaseAmount = 1.5f;
  pickup.scaleDuration = 0.5f;
  pickup.claw = claw;
  pickup.clawCenter = claw;
  pickup.force = 2;
  return arena.world.Adopt(std::move(pickupObject));
}

}  // namespace

TEST(ClawPickup, GrowsTheClawAndBlowsTheZombiesAway) {
  test::EnemyArena arena;
  SceneObject& claw = PlaceClaw(arena);
  // A loose body on the zombies' layer: walking zombies place their bodies themselves each step.
  SceneObject& loose = arena.world.CreateObject("Loose");
  loose.SetLayer(6);
  loose.transform().SetPosition({3, 0.5f, -10});
  // Without drag nothing slows the push. The body starts 3 m from the claw and has to end more
  // than 4 m away.
  loose.Add<engine::Body>().drag = 0;
  loose.Add<engine::SphereCollider>().radius = 0.4f;
  auto& far = arena.Spawn({15, 0, 15});
  arena.Frames(2);
  Vec3 farBefore = far.transform().Position();

  // Held through a Ref because the pickup destroys its object when used; the Ref then tests false,
  // where a plain reference would dangle.
  engine::Ref<SceneObject> gone = PlacePickup(arena, claw);
  arena.Frames(3);
  EXPECT_FALSE(gone);  // used up at once
  // The growth takes 0.5 s and has to finish although the pickup that started it is already gone.
  arena.Run(0.5f);
  EXPECT_NEAR(claw.transform().LocalScale().x, 1.5f, 1e-3f);
  Vec3 off = loose.transform().Position() - claw.transform().Position();
  EXPECT_GT(glm::length(engine::Vec2(off.x, off.z)), 4);
  // This zombie is not held still, so the limit leaves room for its own walk, about 2 m a second,
  // but not for a blow.
  EXPECT_LT(glm::length(far.transform().Position() - farBefore), 3);
}

// A walking zombie sets its own step each physics step; the blow must still carry it away
// (and it walks on afterwards).
TEST(ClawPickup, BlowsAWalkingZombieAwayToo) {
  test::EnemyArena arena;
  SceneObject& claw = PlaceClaw(arena);
  auto& walker = arena.Spawn({3, 0, -10});
  arena.Frames(2);
  ASSERT_EQ(walker.currentState, &walker.walking);

  PlacePickup(arena, claw);
  arena.Run(0.6f);
  Vec3 off = walker.transform().Position() - claw.transform().Position();
  EXPECT_GT(glm::length(engine::Vec2(off.x, off.z)), 4);
  // The blow is spent soon: then it walks back toward the landmark at its own pace.
  arena.Run(1.5f);
  // The landmark stands at the origin, so the length of the position is the distance left to walk;
  // it should shrink by about 2 m in one second.
  float before = glm::length(walker.transform().Position());
  arena.Run(1);
  float after = glm::length(walker.transform().Position());
  EXPECT_NEAR(before - after, 2, 0.3f);
  EXPECT_EQ(walker.currentState, &walker.walking);
}

}  // namespace
