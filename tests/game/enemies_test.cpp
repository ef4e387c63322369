#include <gtest/gtest.h>

#include "enemy_scene.h"
#include "game/core/game_events.h"
#include "game/core/layers.h"

namespace {

using game::EnemyStateMachine;
using test::EnemyArena;
using Lines = std::vector<std::string>;

// The first contact takes 3 from 100 and moves the zombie to died in the same call, so the second
// finds it no longer walking and the health stays at 97. Death by contact leaves blood, unlists
// the zombie and parks it under the pool, but logs no coin.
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
    // A function rather than a pointer to a state, because the states are members of each machine
    // and every case spawns a new one.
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
    // The contact must leave the state alone too, so the zombie neither dies nor falls back to
    // walking.
    EXPECT_EQ(zombie.currentState, &c.state(zombie)) << c.role;
  }
}

TEST(Enemies, AnyOtherContactLeavesAWalkingZombieWalking) {
  EnemyArena arena;
  EnemyStateMachine& a = arena.Spawn({0, 0, 5});
  EnemyStateMachine& b = arena.Spawn({0, 0, 8});
  // Touch reports the contact to its first argument alone, so b hears nothing of it.
  EnemyArena::Touch(a, b.object());
  EXPECT_EQ(a.currentState, &a.walking);
  EXPECT_FLOAT_EQ(arena.landmark->CurrentHealth(), 100);
}

// Clearing hangs on the list becoming empty, not on a remove call being made: two late removals of
// zombies already gone must not raise the event again.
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

// One ChangeState call has a chain of effects: the last listed zombie dies, the list empties, the
// event is raised, and the unlisted zombies react before the call returns. The walking patient
// dies and pays, the grabbed one dies without paying, and the frozen one does not answer.
TEST(Enemies, TheLastDeathClearsTheWaveAndSettlesEveryoneElseInsideTheSameCall) {
  EnemyArena arena;
  EnemyStateMachine& last = arena.Spawn({0, 0, 5});
  EnemyStateMachine& patient = arena.Spawn({4, 0, 0}, false);  // waiting in the hospital
  // Differs from the template's 5, so the log shows whose coin was paid.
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
  // One each for the last zombie, the patient and the held one; the frozen patient has not died.
  EXPECT_EQ(arena.BloodCount(), 3);

  // Once it walks again, the surviving patient answers the next clearing.
  arena.Run(arena.settings->freezeDuration + 0.1f);
  // Later checks depend on this, since a zombie still frozen would let the second clearing pass
  // unanswered.
  ASSERT_EQ(frozenPatient.currentState, &frozenPatient.walking);
  // The list is empty by now, so this zombie is the whole next wave and its death clears it.
  EnemyStateMachine& nextWave = arena.Spawn({0, 0, 9});
  nextWave.ChangeState(nextWave.died);
  // The log keeps growing across both waves. The second coin is 5, the template's value, which
  // frozenPatient still carries.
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
  game::GameEvents::Current().OnWaveCleared.Raise();
  EXPECT_EQ(arena.log.lines, Lines{"wave cleared"});
}

TEST(Enemies, AZombieReusedFromThePoolStartsAsAWalkingZombie) {
  EnemyArena arena;
  EnemyStateMachine& first = arena.Spawn({0, 0, 5}, false);
  first.ChangeState(first.idle);  // a bystander: other layer, colour and speed
  ASSERT_EQ(first.object().layer(), game::kAllyLayer);
  // Leaves a stale holder behind, so that the check for an empty ClawBase after reuse proves
  // something.
  first.ClawBase = arena.landmark->object();
  first.ChangeState(first.died);
  arena.Frames(1);

  EnemyStateMachine& again = arena.Spawn({0, 0, 5}, false);
  // The checks below mean nothing unless the pool hands back the very zombie that was changed
  // above.
  EXPECT_EQ(&again, &first);
  EXPECT_EQ(again.currentState, &again.walking);
  EXPECT_EQ(again.object().layer(), game::kZombieLayer);
  EXPECT_EQ(again.rend->color, again.zombieColor);
  EXPECT_TRUE(again.isZombie);
  EXPECT_FALSE(again.ClawBase);
  EXPECT_EQ(again.transform().Parent(), nullptr);
  EXPECT_FLOAT_EQ(again.controller->SpeedMultiplier, arena.settings->zombieSpeed);
}

// The scale runs backwards: 100 is the weight without ice and 0 is the full ice cube.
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
  // The speed drops to zero inside ChangeState, but the ice routine has not run yet; it takes
  // effect with the next frame.
  EXPECT_FLOAT_EQ(IceWeight(zombie), 100);
  EXPECT_FLOAT_EQ(zombie.controller->SpeedMultiplier, 0);
  arena.Frames(1);
  EXPECT_FLOAT_EQ(IceWeight(zombie), 0);

  arena.Run(3);
  zombie.ChangeState(zombie.frozen);  // the Ice claw again, three seconds in
  arena.Run(3);
  // Six seconds after the first freeze but three after the second. With a duration of 4 the first
  // timer would have ended by now, so this shows that it was replaced. The next 1.1 seconds bring
  // the second one to 4.1 and past its end.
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
  // Melting, like freezing, begins a frame after the state change.
  EXPECT_FLOAT_EQ(IceWeight(zombie), 0);
  EXPECT_EQ(zombie.object().layer(), EnemyArena::kGrabbedLayer);
  arena.Frames(1);
  EXPECT_FLOAT_EQ(IceWeight(zombie), 100);
  EXPECT_EQ(zombie.object().Get<engine::Body>(), nullptr);
  // Twice the freeze duration: a timer left over from the frozen state would have set the zombie
  // walking while it is still held.
  arena.Run(2);
  EXPECT_EQ(zombie.currentState, &zombie.grabbed);
}

TEST(Enemies, AZombieParkedWhileFrozenComesBackWithoutIce) {
  EnemyArena arena;
  EnemyStateMachine& zombie = arena.Spawn({0, 0, 10}, false);
  zombie.ChangeState(zombie.frozen);
  arena.Frames(2);
  arena.pool->EnqueueObject(zombie.object());
  // Parking takes the ice off at once, with no frame in between, as an inactive object can't be
  // relied on to finish a melt.
  EXPECT_FLOAT_EQ(IceWeight(zombie), 100);
  // Two more frames show that no routine still under way puts the ice back.
  arena.Frames(2);
  EXPECT_FLOAT_EQ(IceWeight(zombie), 100);
}

}  // namespace

namespace {

// One zombie alone, `offset` away from its target, for `steps` physics steps.
struct MoveCase {
  const char* name;
  bool hasTarget;
  engine::Vec3 offset;  // target position minus the zombie's
  // Written to SpeedMultiplier after the spawn, because entering the walking state sets that field
  // from the settings.
  float multiplier;
  // Separate from turns, since the two have different limits: at 0.9 units the zombie stands but
  // still turns, at 0.05 it does neither.
  bool moves;
  bool turns;
};

class Locomotion : public testing::TestWithParam<MoveCase> {};

TEST_P(Locomotion, StepsStraightAtTheTargetAndTurnsToFaceIt) {
  const MoveCase& c = GetParam();
  EnemyArena arena;
  engine::SceneObject& target = arena.world.CreateObject("Target");
  // The scene is set around x = 20 to keep it clear of the landmark at the origin.
  target.transform().SetPosition(engine::Vec3(20, 0, 0) + c.offset);
  EnemyStateMachine& zombie = arena.Spawn({20, 0, 0}, false);
  zombie.controller->target = c.hasTarget ? &target : nullptr;
  arena.Frames(1);
  zombie.controller->SpeedMultiplier = c.multiplier;
  // Faces the zombie along -z. The targets lie toward +x, a heading of 90, so a zombie that turns
  // has a quarter circle to go and a few steps are enough to show it.
  zombie.transform().SetRotation(engine::EulerDegrees({0, 180, 0}));
  // Taken after the first frame, so whatever that frame moved does not count.
  engine::Vec3 start = zombie.transform().Position();

  // Each frame lasts exactly one step's time, which gives six physics steps.
  for (int i = 0; i < 6; ++i) arena.world.Frame(engine::Time::StepTime());

  engine::Vec3 moved = zombie.transform().Position() - start;
  float heading = zombie.transform().EulerAngles().y;
  if (c.moves) {
    EXPECT_GT(glm::length(moved), 0.1f);
    // The dot product of two unit vectors is the cosine of the angle between them, so 0.99 allows
    // about 8 degrees off the straight line.
    EXPECT_GT(glm::dot(glm::normalize(moved), glm::normalize(c.offset)), 0.99f);
  } else {
    EXPECT_LT(glm::length(moved), 1e-3f);
  }
  if (c.turns) {
    // DeltaAngle is signed, and a turn either way counts here.
    EXPECT_GT(std::abs(engine::DeltaAngle(180, heading)), 1) << heading;
  } else {
    EXPECT_NEAR(engine::DeltaAngle(180, heading), 0, 1e-3f);
  }
}

// The name in each row becomes part of the test's name, so it must be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(
    Table, Locomotion,
    testing::Values(MoveCase{"NoTarget", false, {5, 0, 0}, 1, false, false},
                    MoveCase{"FarTarget", true, {5, 0, 0}, 1, true, true},
                    MoveCase{"WithinOneUnit", true, {0.9f, 0, 0}, 1, false, true},
                    MoveCase{"WithinATenth", true, {0.05f, 0, 0}, 1, false, false},
                    MoveCase{"SpeedZeroStillTurns", true, {5, 0, 0}, 0, false, true}),
    [](const testing::TestParamInfo<MoveCase>& p) { return std::string(p.param.name); });

TEST(Locomotion, TurnsTheShortWayRound) {
  EnemyArena arena;
  engine::SceneObject& target = arena.world.CreateObject("Target");
  EnemyStateMachine& zombie = arena.Spawn({20, 0, 0}, false);
  zombie.controller->target = &target;
  // Heading 170 degrees, target at -170: the short way is on through 180.
  zombie.transform().SetRotation(engine::EulerDegrees({0, 170, 0}));
  // A heading h points along (sin h, cos h) in x and z, so -170 degrees at 10 units puts the
  // target at about (-1.7, -9.8) from the zombie.
  target.transform().SetPosition(engine::Vec3(20, 0, 0) +
                                 10.f * engine::Vec3(std::sin(-170 * engine::kDegToRad), 0,
                                                     std::cos(-170 * engine::kDegToRad)));
  arena.world.Frame(engine::Time::StepTime());
  float heading = zombie.transform().EulerAngles().y;
  // A turn the long way would bring the heading below 170. The upper bound is the target's own
  // heading, -170 + 360 = 190, which a single step must not overshoot.
  EXPECT_GT(heading, 170.01f);
  EXPECT_LE(heading, 190.01f);
}

// The target's place is kept between steps: whatever moves it (itself, the object it hangs from,
// or a new target in its place) must show in the next step's direction.
TEST(Locomotion, HeadsForWhereverItsTargetHasGoneSinceTheLastStep) {
  enum Change { MoveTarget, MoveItsParent, NewTarget };
  for (Change change : {MoveTarget, MoveItsParent, NewTarget}) {
    SCOPED_TRACE(change);
    EnemyArena arena;
    engine::SceneObject& holder = arena.world.CreateObject("Holder");
    holder.transform().SetPosition({20, 0, 10});
    engine::SceneObject& target = arena.world.CreateObject("Target", &holder.transform());
    target.transform().SetLocalPosition({0, 0, 5});
    engine::SceneObject& other = arena.world.CreateObject("Other");
    other.transform().SetPosition({30, 0, 0});
    EnemyStateMachine& zombie = arena.Spawn({20, 0, 0}, false);
    zombie.controller->target = &target;
    arena.world.Frame(engine::Time::StepTime());
    // Holder at z 10 plus the local 5 puts the target about 15 ahead. This first step also fills
    // the kept position that the change below must make stale.
    ASSERT_GT(zombie.controller->Direction().z, 10);

    // The target ends at (30, 0, 10) here, at (30, 0, 0) when its parent moves, and the new target
    // stands at (30, 0, 0). Each is far enough from the old (20, 0, 15) for a stale direction to
    // fail.
    if (change == MoveTarget) target.transform().SetLocalPosition({10, 0, 0});
    if (change == MoveItsParent) holder.transform().SetPosition({30, 0, -5});
    if (change == NewTarget) zombie.controller->target = &other;
    arena.world.Frame(engine::Time::StepTime());
    engine::Vec3 want = (change == NewTarget ? other : target).transform().Position() -
                        zombie.transform().Position();
    // The wanted direction is measured after the frame, when the zombie may have walked on a
    // little, hence the slack of 0.2.
    EXPECT_NEAR(glm::distance(zombie.controller->Direction(), want), 0, 0.2f);
  }
}

TEST(Locomotion, TheBodyHandlerTakesOverAnExistingBodyWithItsOwnSettings) {
  engine::World world;
  engine::SceneObject& o = world.CreateObject("Enemy");
  auto& existing = o.Add<engine::Body>();
  existing.mass = 5;
  existing.drag = 0;
  auto& handler = o.Add<game::RigidbodyController>();
  engine::Body& body = handler.Body();
  // The same address shows that the body was taken over, not joined by a second one; the mass and
  // drag set above are then overwritten.
  EXPECT_EQ(&body, &existing);
  EXPECT_FLOAT_EQ(body.mass, 0.1f);
  EXPECT_FLOAT_EQ(body.drag, 4);
  EXPECT_EQ(body.collisionDetection, engine::CollisionDetection::Continuous);
  EXPECT_EQ(body.constraints, 116);

  // Removed at the end of the frame; asked for again, a new one is made.
  handler.ResetBody();
  // Until the frame ends the old body is still attached, so asking in between returns it rather
  // than a new one.
  EXPECT_EQ(&handler.Body(), &existing);
  world.Frame(1.f / 60);
  EXPECT_EQ(o.Get<engine::Body>(), nullptr);
  EXPECT_NE(&handler.Body(), nullptr);
  EXPECT_NE(o.Get<engine::Body>(), nullptr);
}

TEST(Locomotion, AWalkingZombieReachesTheLandmarkThroughThePhysicsAndDamagesItOnce) {
  EnemyArena arena;
  EnemyStateMachine& zombie = arena.Spawn({0, 0, 6});
  arena.Spawn({0, 0, -40});  // far away: keeps the wave open
  // Contacts come from the physics here, not from Touch. At 2 units a second the walk takes under
  // 3 seconds, and 600 frames give it 10 before the test fails instead of hanging.
  for (int i = 0; i < 600 && zombie.object().ActiveSelf(); ++i) arena.Frames(1);
  EXPECT_FALSE(zombie.object().ActiveSelf());
  // One hit at the default damage of 1.
  EXPECT_FLOAT_EQ(arena.landmark->CurrentHealth(), 99);
  EXPECT_EQ(arena.BloodCount(), 1);
}

// Static geometry across the straight line from the zombie to the landmark: the zombie must
// find its way round it, whether it meets a wall square on (nothing to slide along), off
// centre or at a slant, a crate, or a pocket open only behind it; and the wave must not stay
// open behind it.
struct Wall {
  engine::Vec3 centre;
  float yaw;  // degrees about the vertical axis; 0 lies across the zombie's path
  engine::Vec3 size;
};
struct BlockCase {
  const char* name;
  std::vector<Wall> walls;
  engine::Vec3 start = {0, 0, -14};
  float seconds = 40;  // walking 14 units at 2 per second takes 7 s; going round takes some more
};

class BlockedWalk : public testing::TestWithParam<BlockCase> {};

TEST_P(BlockedWalk, AZombieGetsRoundStaticGeometryAndReachesTheLandmark) {
  const BlockCase& c = GetParam();
  EnemyArena arena;
  for (const Wall& w : c.walls) {
    engine::SceneObject& wall = arena.world.CreateObject("Fence");
    wall.transform().SetPosition(w.centre);
    wall.transform().SetRotation(engine::EulerDegrees({0, w.yaw, 0}));
    wall.Add<engine::BoxCollider>().size = w.size;
  }
  EnemyStateMachine& zombie = arena.Spawn(c.start);
  arena.Spawn({0, 0, 200});  // far away: keeps the wave open
  for (int i = 0; i < 60 * c.seconds && zombie.object().ActiveSelf(); ++i) arena.Frames(1);
  EXPECT_FALSE(zombie.object().ActiveSelf())
      << "stuck at " << zombie.transform().Position().x << ", " << zombie.transform().Position().z;
  EXPECT_FLOAT_EQ(arena.landmark->CurrentHealth(), 99);
}

const Wall kAcross{{0, 1, -7}, 0, {8, 2, 0.4f}};
INSTANTIATE_TEST_SUITE_P(
    Table, BlockedWalk,
    testing::Values(
        BlockCase{"SquareOn", {kAcross}},
        BlockCase{"SquareOnOffCentre", {{{1.5f, 1, -7}, 0, {8, 2, 0.4f}}}},
        BlockCase{"Slanted", {{{0, 1, -7}, 30, {8, 2, 0.4f}}}},
        BlockCase{"SteepSlant", {{{0, 1, -7}, -70, {8, 2, 0.4f}}}},
        BlockCase{"Crate", {{{0, 0.75f, -7}, 17, {1.5f, 1.5f, 1.5f}}}},
        BlockCase{"LongWall", {{{0, 1, -7}, 0, {22, 2, 0.4f}}}},
        // So long that the walk along it times out halfway, the zombie still
        // touching it: it must take the wall up again, the same way, not press into
        // it for good nor turn back.
        BlockCase{
            "WallLongerThanTheWalkAlongLasts", {{{0, 1, -7}, 0, {64, 2, 0.4f}}}, {0, 0, -14}, 70},
        // A fenced yard open at the far side, with the zombie inside against its front.
        BlockCase{"Pocket",
                  {kAcross, {{-4, 1, -10}, 0, {0.4f, 2, 6}}, {{4, 1, -10}, 0, {0.4f, 2, 6}}},
                  {1, 0, -9}}),
    [](const testing::TestParamInfo<BlockCase>& p) { return std::string(p.param.name); });

// A hero who does not give way (a kinematic body here) square on the zombie's line holds it up
// for a moment, never for good: the zombie walks round the hero's side and reaches the landmark,
// whether the hero stands in the open or pressed against the tower.
TEST(Locomotion, AZombieHeldUpByTheHeroWalksRoundItAndReachesTheLandmark) {
  struct Case {
    const char* name;
    float heroAt;  // on the zombie's line, from the landmark's centre
  };
  for (const Case& c : {Case{"in the open", 5}, Case{"against the tower", 1.5f}}) {
    SCOPED_TRACE(c.name);
    EnemyArena arena;
    engine::SceneObject& hero = arena.world.CreateObject("Hero");
    hero.SetLayer(game::kHeroLayer);
    hero.transform().SetPosition({0, 0, -c.heroAt});
    hero.Add<engine::Body>().isKinematic = true;
    auto& capsule = hero.Add<engine::CapsuleCollider>();
    capsule.radius = 0.45f;
    capsule.height = 1.8f;
    capsule.center = {0, 0.9f, 0};
    EnemyStateMachine& zombie = arena.Spawn({0, 0, -c.heroAt - 4});
    arena.Spawn({0, 0, 60});  // far away: keeps the wave open
    // Four metres to the hero take 2 s; a moment held there, then the way round.
    int frames = 0;
    bool passed = false;
    for (; frames < 60 * 20 && zombie.object().ActiveSelf(); ++frames) {
      arena.Frames(1);
      passed = passed || zombie.controller->PassingHero();
      if (frames == 60 * 3) {
        EXPECT_FALSE(passed) << "a hero may hold a zombie up for a moment";
      }
    }
    EXPECT_TRUE(passed);
    EXPECT_FALSE(zombie.object().ActiveSelf())
        << "held at " << zombie.transform().Position().x << ", " << zombie.transform().Position().z;
    EXPECT_FLOAT_EQ(arena.landmark->CurrentHealth(), 99);
  }
}

// A hero who wedges a zombie into a corner (two fences across its way to the landmark) leaves
// no room to walk round on either side: after a long while the zombie slips past the hero, stops
// touching it only as long as that takes, and walks on to the landmark.
TEST(Locomotion, AZombieTheHeroWedgesIntoACornerSlipsPastItInTheEnd) {
  EnemyArena arena;
  // A held catch touches neither the hero nor the crowd, as the shipped project settings have it.
  for (int layer : {6, game::kHeroLayer, 13})
    engine::Layers::SetCollides(layer, EnemyArena::kGrabbedLayer, false);
  for (const Wall& w : {Wall{{0, 1, -5}, 0, {4, 2, 0.4f}}, Wall{{1, 1, -6.5f}, 0, {0.4f, 2, 3}}}) {
    engine::SceneObject& wall = arena.world.CreateObject("Fence");
    wall.transform().SetPosition(w.centre);
    wall.Add<engine::BoxCollider>().size = w.size;
  }
  engine::SceneObject& hero = arena.world.CreateObject("Hero");
  hero.SetLayer(game::kHeroLayer);
  hero.transform().SetPosition({-0.1f, 0, -6.3f});
  hero.Add<engine::Body>().isKinematic = true;
  auto& capsule = hero.Add<engine::CapsuleCollider>();
  capsule.radius = 0.45f;
  capsule.height = 1.8f;
  capsule.center = {0, 0.9f, 0};
  EnemyStateMachine& zombie = arena.Spawn({0.5f, 0, -5.7f});
  arena.Spawn({0, 0, 60});  // far away: keeps the wave open
  bool slipped = false;
  int wedged = 0;
  for (int i = 0; i < 60 * 60 && zombie.object().ActiveSelf(); ++i) {
    arena.Frames(1);
    bool slipping = zombie.controller->SlippingPastHero();
    if (!slipped && !slipping) ++wedged;
    if (slipped && !slipping && zombie.object().ActiveSelf()) {
      EXPECT_EQ(zombie.object().layer(), game::kZombieLayer) << "the slip is over";
    }
    slipped = slipped || slipping;
  }
  EXPECT_TRUE(slipped);
  EXPECT_GT(wedged, 60 * 8) << "a hero may keep a zombie for a while";
  EXPECT_FALSE(zombie.object().ActiveSelf())
      << "wedged at " << zombie.transform().Position().x << ", " << zombie.transform().Position().z;
  EXPECT_FLOAT_EQ(arena.landmark->CurrentHealth(), 99);
}

TEST(Enemies, AMagnetisedZombieIsPulledToTheBall) {
  EnemyArena arena;
  engine::SceneObject& ball = arena.world.CreateObject("Ball");
  ball.transform().SetPosition({10, 0, 10});
  EnemyStateMachine& zombie = arena.Spawn({10, 0, 20}, false);
  // Set before the state change, so that the state has the ball to pull toward from its first
  // frame.
  zombie.ClawBase = ball;
  zombie.ChangeState(zombie.magnetizing);
  float before = glm::length(ball.transform().Position() - zombie.transform().Position());
  arena.Run(1);
  float after = glm::length(ball.transform().Position() - zombie.transform().Position());
  // The distance starts at 10, so after one second it must be below 9.5.
  EXPECT_LT(after, before - 0.5f);
  EXPECT_EQ(zombie.currentState, &zombie.magnetizing);
}

// The ice routines count frame time × factor and stop once past 0.1: at 60 frames per second
// they snap after one frame; only short frames show the steps in between.
TEST(IceEffect, GrowsInStepsOnlyWhenFramesAreShort) {
  EnemyArena arena;
  EnemyStateMachine& zombie = arena.Spawn({0, 0, 20}, false);
  // Called directly, without the frozen state, to watch the routine alone.
  game::EnemyIceEffect& ice = *zombie.iceEffectHandler;
  std::vector<float> weights;
  arena.world.Frame(0.004f);
  ice.ApplyIceEffect();
  // Read right after the call, before any frame, so the weight is still the full 100.
  weights.push_back(IceWeight(zombie));
  for (int i = 0; i < 3; ++i) {
    arena.world.Frame(0.004f);
    weights.push_back(IceWeight(zombie));
  }
  ASSERT_EQ(weights.size(), 4u);
  EXPECT_FLOAT_EQ(weights[0], 100);
  EXPECT_NEAR(weights[1], 96, 1e-3f);
  EXPECT_NEAR(weights[2], 92, 1e-3f);
  // Each short frame takes off 4, giving 96 and 92. The third passes the 0.1 limit, so the weight
  // snaps to 0 instead of going on to 88.
  EXPECT_FLOAT_EQ(weights[3], 0);
}

}  // namespace
