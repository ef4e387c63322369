// Pickups in the arena: the hero's trigger handler tells a boost who touched it, the pickup
// applies it when the hero walks in, hides while it recharges and comes back.
#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "game/core/game_manager.h"
#include "game/core/layers.h"
#include "game/player/base_heal_boost.h"
#include "game/player/boost_pickup.h"
#include "game/player/i_handle_movement.h"
#include "game/player/player_speed_boost.h"
#include "game/player/player_trigger_handler.h"
#include "hud_scene.h"
#include "tests/support/test_world.h"

namespace {

using engine::Vec3;

// Movement that only keeps its multiplier: the walk itself is the hero's own test.
struct FakeMovement : engine::Component, game::IHandleMovement {
  float multiplier = 1;
  const game::MovementInfo* Info() const override { return nullptr; }
  engine::Body* Body() const override { return nullptr; }
  void SetBody(engine::Body*) override {}
  float SpeedMultiplier() const override { return multiplier; }
  void SetSpeedMultiplier(float m) override { multiplier = m; }
  void Move(const Vec3&) override {}
  void Rotate(const Vec3&) override {}
  void ResetMovement() override {}
};

// A hero (kinematic body, sphere, trigger handler) and a pickup 5 m away.
struct PickupScene {
  // Each object is switched off before its parts are added and switched on only once they are all
  // there with their values set, so neither goes live half built. The landmark is created here
  // too, because the heal tests read and write its health.
  PickupScene() {
    engine::World& w = t.world();
    test::AddHaptics(w);
    w.Adopt(test::MakeHudRoot());
    landmark = &test::AddLandmark(w);
    hero = &w.CreateObject("Hero");
    hero->SetLayer(game::kHeroLayer);
    hero->SetActive(false);
    auto& body = hero->Add<engine::Body>();
    body.isKinematic = true;
    hero->Add<engine::SphereCollider>().radius = 0.5f;
    movement = &hero->Add<FakeMovement>();
    hero->Add<game::PlayerTriggerHandler>();
    hero->SetActive(true);

    pickup = &w.CreateObject("Pickup");
    pickup->transform().SetPosition({5, 0, 0});
    pickup->SetActive(false);
    auto& trigger = pickup->Add<engine::SphereCollider>();
    trigger.isTrigger = true;
    trigger.radius = 1;
    speed = &pickup->Add<game::PlayerSpeedBoost>();
    speed->boostAmount = 1.5f;
    speed->boostDuration = 3;
    zone = &pickup->Add<game::BoostPickup>();
    zone->rechargeTime = 10;
    // The look is a child of the pickup, so it can be hidden while the pickup itself, with its
    // trigger and recharge, stays active.
    zone->look = w.CreateObject("Look", &pickup->transform());
    pickup->SetActive(true);
    // The hero is still at the origin: 5 m away against radii of 0.5 and 1, so this first step
    // touches nothing.
    t.Step();
  }
  // Puts the hero on the pickup's centre in one jump, then steps the world so that physics can
  // report the overlap to the trigger handler.
  void WalkIn() {
    hero->transform().SetPosition({5, 0, 0});
    t.Step(3);
  }
  void WalkOut() {
    hero->transform().SetPosition({0, 0, 0});
    t.Step(3);
  }
  test::TestWorld t;
  game::BaseStructure* landmark = nullptr;
  engine::SceneObject* hero = nullptr;
  engine::SceneObject* pickup = nullptr;
  FakeMovement* movement = nullptr;
  game::PlayerSpeedBoost* speed = nullptr;
  game::BoostPickup* zone = nullptr;
};

// Neither boost has been told of a hero through TriggerEntered, so applying it must change
// nothing. The heal is not even attached to an object, and the landmark stays at 50.
TEST(Boosts, NeverTouchedDoesNothing) {
  PickupScene s;
  s.speed->ApplyUpgrade();
  EXPECT_FLOAT_EQ(s.movement->multiplier, 1);
  game::BaseHealBoost heal;
  heal.boostAmount = 20;
  s.landmark->SetCurrentHealth(50);
  heal.ApplyUpgrade();
  EXPECT_FLOAT_EQ(s.landmark->CurrentHealth(), 50);
}

TEST(Boosts, HealOf20At50Gives70) {
  PickupScene s;
  game::GameManager::ResetGameState(game::GameState::started);
  s.landmark->SetCurrentHealth(50);
  auto& heal = s.pickup->Add<game::BaseHealBoost>();
  heal.boostAmount = 20;
  // Called by hand in place of a physics contact; without it ApplyUpgrade would have nobody to act
  // for, as in the test above.
  heal.TriggerEntered(*s.hero);
  heal.ApplyUpgrade();
  EXPECT_FLOAT_EQ(s.landmark->CurrentHealth(), 70);
}

TEST(Boosts, SpeedOneAndAHalfForThreeSecondsThenBackToOne) {
  PickupScene s;
  s.WalkIn();
  EXPECT_FLOAT_EQ(s.movement->multiplier, 1.5f);
  s.WalkOut();
  // Checks both sides of the 3 s duration: at a little over 2.5 s the boost still holds, and 0.6 s
  // later it has run out.
  s.t.StepSeconds(2.5f);
  EXPECT_FLOAT_EQ(s.movement->multiplier, 1.5f);
  s.t.StepSeconds(0.6f);
  EXPECT_FLOAT_EQ(s.movement->multiplier, 1);
}

TEST(Boosts, TwoOverlappingBoostsEndWithTheFirst) {
  PickupScene s;
  s.speed->TriggerEntered(*s.hero);
  s.speed->ApplyUpgrade();
  s.t.StepSeconds(2);
  // The second boost starts at 2 s and alone would last until 5 s. The check comes at 3.1 s, just
  // after the first one's end, and already finds normal speed.
  s.speed->ApplyUpgrade();
  s.t.StepSeconds(1.1f);
  EXPECT_FLOAT_EQ(s.movement->multiplier, 1) << "the first boost's end restores normal speed";
}

TEST(BoostPickup, HidesWhileRechargingAndComesBack) {
  PickupScene s;
  s.WalkIn();
  EXPECT_FALSE(s.zone->Ready());
  EXPECT_FALSE(s.zone->look->ActiveSelf());
  s.WalkOut();
  // By now the 3 s boost is over but the 10 s recharge is not, so a multiplier of 1 after the next
  // walk shows that the hidden pickup gave nothing.
  s.t.StepSeconds(3.5f);
  s.WalkIn();  // gone: walking over the spot takes nothing
  EXPECT_FLOAT_EQ(s.movement->multiplier, 1);
  s.WalkOut();
  // With the 3.5 s above this makes more than 10.5 s since the pickup was taken, past its recharge
  // of 10 s.
  s.t.StepSeconds(7);
  EXPECT_TRUE(s.zone->Ready());
  EXPECT_TRUE(s.zone->look->ActiveSelf());
  s.WalkIn();
  EXPECT_FLOAT_EQ(s.movement->multiplier, 1.5f);
}

TEST(BoostPickup, OnlyTheHeroTakesIt) {
  PickupScene s;
  engine::SceneObject& other = s.t.world().CreateObject("Zombie");
  other.SetLayer(game::kZombieLayer);
  other.Add<engine::Body>().isKinematic = true;
  other.Add<engine::SphereCollider>();
  other.transform().SetPosition({5, 0, 0});
  s.t.Step(3);
  EXPECT_TRUE(s.zone->Ready());
  // A collider with no ITriggerPlayer touching the hero: the handler does nothing.
  engine::SceneObject& rock = s.t.world().CreateObject("Rock");
  // The rock is left where it was created, as the hero was, so the two overlap from the first
  // step.
  rock.Add<engine::SphereCollider>().isTrigger = true;
  s.t.Step(3);
  EXPECT_FLOAT_EQ(s.movement->multiplier, 1);
}

}  // namespace
