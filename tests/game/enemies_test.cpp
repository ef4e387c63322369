#include <gtest/gtest.h>

#include "enemy_scene.h"

namespace {

using game::EnemyStateMachine;
using test::EnemyArena;
using Lines = std::vector<std::string>;

TEST(Enemies, AWalkingZombieHitsTheLandmarkOnceAndDiesWithoutPaying) {
  EnemyArena arena;
  EnemyStateMachine& zombie = arena.Spawn({0, 0, 5});
  arena.Spawn({0, 0, -5});  // keeps the wave going
  arena.settings->zombieDamagePower = 3;

  EnemyArena::Touch(zombie, arena.landmark->object());
  EnemyArena::Touch(zombie, arena.landmark->object());  // a second contact in the same report

  EXPECT_FLOAT_EQ(arena.landmark->CurrentHealth(), 97);
  EXPECT_EQ(zombie.currentState, &zombie.died);
  EXPECT_FALSE(zombie.object().ActiveSelf());
  EXPECT_EQ(zombie.transform().Parent(), &arena.pool->transform());
  EXPECT_FALSE(arena.Listed(zombie));
  EXPECT_EQ(arena.BloodCount(), 1);
  EXPECT_EQ(arena.log.lines, Lines{});
}

TEST(Enemies, OnlyAWalkingZombieDamagesTheLandmark) {
  struct Case {
    const char* role;
    game::EnemyBaseState& (*state)(EnemyStateMachine&);
  };
  const Case cases[] = {
      {"frozen", [](EnemyStateMachine& m) -> game::EnemyBaseState& { return m.frozen; }},
      {"magnetised", [](EnemyStateMachine& m) -> game::EnemyBaseState& { return m.magnetizing; }},
      {"grabbed", [](EnemyStateMachine& m) -> game::EnemyBaseState& { return m.grabbed; }},
  };
  for (const Case& c : cases) {
    EnemyArena arena;
    EnemyStateMachine& zombie = arena.Spawn({0, 0, 5});
    zombie.ChangeState(c.state(zombie));
    EnemyArena::Touch(zombie, arena.landmark->object());
    EXPECT_FLOAT_EQ(arena.landmark->CurrentHealth(), 100) << c.role;
    EXPECT_TRUE(zombie.object().ActiveSelf()) << c.role;
    EXPECT_EQ(zombie.currentState, &c.state(zombie)) << c.role;
  }
}

TEST(Enemies, AnyOtherContactLeavesAWalkingZombieWalking) {
  EnemyArena arena;
  EnemyStateMachine& a = arena.Spawn({0, 0, 5});
  EnemyStateMachine& b = arena.Spawn({0, 0, 8});
  EnemyArena::Touch(a, b.object());
  EXPECT_EQ(a.currentState, &a.walking);
  EXPECT_FLOAT_EQ(arena.landmark->CurrentHealth(), 100);
}

TEST(Enemies, TheWaveClearsOnceHoweverOftenItsLastZombieIsRemoved) {
  EnemyArena arena;
  EnemyStateMachine& a = arena.Spawn({0, 0, 5});
  EnemyStateMachine& b = arena.Spawn({0, 0, 8});
  a.ChangeState(a.died);
  EXPECT_EQ(arena.log.lines, Lines{});
  b.ChangeState(b.died);
  EXPECT_EQ(arena.log.lines, Lines{"wave cleared"});
  arena.spawner->UpdateWaveEnemies(&b, game::WaveEnemyAction::remove);
  arena.spawner->UpdateWaveEnemies(&a, game::WaveEnemyAction::remove);
  EXPECT_EQ(arena.log.lines, Lines{"wave cleared"});
}

TEST(Enemies, TheLastDeathClearsTheWaveAndSettlesEveryoneElseInsideTheSameCall) {
  EnemyArena arena;
  EnemyStateMachine& last = arena.Spawn({0, 0, 5});
  EnemyStateMachine& patient = arena.Spawn({4, 0, 0}, false);  // waiting in the hospital
  patient.coinValue = 7;
  EnemyStateMachine& held = arena.Spawn({-4, 0, 0}, false);
  held.ChangeState(held.grabbed);
  EnemyStateMachine& frozenPatient = arena.Spawn({0, 0, -4}, false);
  frozenPatient.ChangeState(frozenPatient.frozen);

  last.ChangeState(last.died);

  EXPECT_EQ(arena.log.lines, (Lines{"wave cleared", "screen coin 7"}));
  EXPECT_FALSE(patient.object().ActiveSelf());
  EXPECT_FALSE(held.object().ActiveSelf());
  EXPECT_TRUE(frozenPatient.object().ActiveSelf());
  EXPECT_EQ(frozenPatient.currentState, &frozenPatient.frozen);
  EXPECT_EQ(arena.BloodCount(), 3);

  // Once it walks again, the surviving patient answers the next clearing.
  arena.Run(arena.settings->freezeDuration + 0.1f);
  ASSERT_EQ(frozenPatient.currentState, &frozenPatient.walking);
  EnemyStateMachine& nextWave = arena.Spawn({0, 0, 9});
  nextWave.ChangeState(nextWave.died);
  EXPECT_EQ(arena.log.lines,
            (Lines{"wave cleared", "screen coin 7", "wave cleared", "screen coin 5"}));
  EXPECT_FALSE(frozenPatient.object().ActiveSelf());
}

TEST(Enemies, ADeactivationThatIsNotADeathChangesNothingOfTheWave) {
  EnemyArena arena;
  EnemyStateMachine& zombie = arena.Spawn({0, 0, 5});
  zombie.object().SetActive(false);
  EXPECT_EQ(zombie.currentState, &zombie.died);
  EXPECT_TRUE(arena.Listed(zombie));
  EXPECT_EQ(arena.BloodCount(), 0);
  EXPECT_EQ(arena.log.lines, Lines{});
  // Nor does it answer a clearing while parked.
  game::SpawnManager::OnWaveCleared.Raise();
  EXPECT_EQ(arena.log.lines, Lines{"wave cleared"});
}

TEST(Enemies, AZombieReusedFromThePoolStartsAsAWalkingZombie) {
  EnemyArena arena;
  EnemyStateMachine& first = arena.Spawn({0, 0, 5}, false);
  first.ChangeState(first.idle);  // a bystander: other layer, colour and speed
  ASSERT_EQ(first.object().layer(), EnemyStateMachine::kAllyLayer);
  first.ClawBase = arena.landmark->object();
  first.ChangeState(first.died);
  arena.Frames(1);

  EnemyStateMachine& again = arena.Spawn({0, 0, 5}, false);
  EXPECT_EQ(&again, &first);
  EXPECT_EQ(again.currentState, &again.walking);
  EXPECT_EQ(again.object().layer(), EnemyStateMachine::kZombieLayer);
  EXPECT_EQ(again.rend->color, again.zombieColor);
  EXPECT_TRUE(again.isZombie);
  EXPECT_FALSE(again.ClawBase);
  EXPECT_EQ(again.transform().Parent(), nullptr);
  EXPECT_FLOAT_EQ(again.controller->SpeedMultiplier, arena.settings->zombieSpeed);
}

float IceWeight(EnemyStateMachine& zombie) {
  return zombie.iceEffectHandler->IceWeight();
}

TEST(Enemies, FreezingShowsTheIceNextFrameAndAFreshFreezeRestartsTheTimer) {
  EnemyArena arena;
  arena.settings->freezeDuration = 4;
  EnemyStateMachine& zombie = arena.Spawn({0, 0, 10});
  arena.Frames(1);
  ASSERT_FLOAT_EQ(IceWeight(zombie), 100);

  zombie.ChangeState(zombie.frozen);
  EXPECT_FLOAT_EQ(IceWeight(zombie), 100);
  EXPECT_FLOAT_EQ(zombie.controller->SpeedMultiplier, 0);
  arena.Frames(1);
  EXPECT_FLOAT_EQ(IceWeight(zombie), 0);

  arena.Run(3);
  zombie.ChangeState(zombie.frozen);  // the Ice claw again, three seconds in
  arena.Run(3);
  EXPECT_EQ(zombie.currentState, &zombie.frozen);
  EXPECT_FLOAT_EQ(IceWeight(zombie), 0);
  arena.Run(1.1f);
  EXPECT_EQ(zombie.currentState, &zombie.walking);
  EXPECT_FLOAT_EQ(IceWeight(zombie), 100);
  EXPECT_FLOAT_EQ(zombie.controller->SpeedMultiplier, arena.settings->zombieSpeed);
}

TEST(Enemies, AFrozenZombieThatIsGrabbedMeltsAndStaysHeld) {
  EnemyArena arena;
  arena.settings->freezeDuration = 1;
  EnemyStateMachine& zombie = arena.Spawn({0, 0, 10});
  zombie.ChangeState(zombie.frozen);
  arena.Frames(2);
  ASSERT_FLOAT_EQ(IceWeight(zombie), 0);

  zombie.ChangeState(zombie.grabbed);
  EXPECT_FLOAT_EQ(IceWeight(zombie), 0);
  EXPECT_EQ(zombie.object().layer(), EnemyArena::kGrabbedLayer);
  arena.Frames(1);
  EXPECT_FLOAT_EQ(IceWeight(zombie), 100);
  EXPECT_EQ(zombie.object().Get<engine::Body>(), nullptr);
  arena.Run(2);
  EXPECT_EQ(zombie.currentState, &zombie.grabbed);
}

TEST(Enemies, AZombieParkedWhileFrozenComesBackWithoutIce) {
  EnemyArena arena;
  EnemyStateMachine& zombie = arena.Spawn({0, 0, 10}, false);
  zombie.ChangeState(zombie.frozen);
  arena.Frames(2);
  arena.pool->EnqueueObject(zombie.object());
  EXPECT_FLOAT_EQ(IceWeight(zombie), 100);
  arena.Frames(2);
  EXPECT_FLOAT_EQ(IceWeight(zombie), 100);
}

}  // namespace
