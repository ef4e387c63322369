/*
 * Runs the hospital's intake and healing, and the fighting done by the allies it makes, in a scene
 * built in code. HospitalArena adds the claw's managers, the haptics, the building and a hero to
 * the enemy arena; a test then hangs zombies on the claw, calls the hospital's trigger handlers
 * directly and steps frames. Outcomes are read from the arena's log lines, whose order matters,
 * from the recorded haptic plays and from the hospital's own queue. The event hub, haptic plays
 * and captured log are reached through static calls and outlive an arena, so its construction and
 * destruction must subscribe, clear and release them in pairs.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "enemy_scene.h"
#include "engine/effects/haptic_feedback.h"
#include "engine/effects/particle_effect.h"
#include "engine/motion/animation_controller.h"
#include "engine/motion/animation_graph.h"
#include "game/core/game_events.h"
#include "game/core/game_manager.h"
#include "game/core/haptic_manager.h"
#include "game/enemies/grab_manager.h"
#include "game/landmark/hospital.h"
#include "hud_scene.h"

namespace {

using engine::SceneObject;
using engine::Vec3;
using Lines = std::vector<std::string>;

// Counts the hospital's announcements of the hero walking in and out.
struct HospitalLog {
  std::vector<bool> raised;
  HospitalLog() { game::GameEvents::Current().OnHospital.Subscribe(this, &HospitalLog::On); }
  ~HospitalLog() { game::GameEvents::Current().OnHospital.Unsubscribe(this, &HospitalLog::On); }
  // The hub is given this object's address. A copy would never have been subscribed itself, yet
  // its destructor would still unsubscribe, so copying is ruled out.
  HospitalLog(const HospitalLog&) = delete;
  HospitalLog& operator=(const HospitalLog&) = delete;
  void On(bool in) { raised.push_back(in); }
};

// The enemy arena with a hospital north of the landmark (healing area inside, ally spawn point
// outside), the claw's registry with a grab point, the haptics, and the hero.
// What the arena's objects point at, as a base made before the arena's world and freed after it.
struct HospitalAssets {
  engine::AnimationGraph graph;
  std::unique_ptr<SceneObject> effect = SceneObject::CreateDetached("AllySpawnEffect");
};

// The order of the bases matters: C++ builds them left to right and destroys them in reverse.
// Swapped, the graph and the effect template would be freed while objects of the arena's world
// still point at them.
class HospitalArena : private HospitalAssets, public test::EnemyArena {
 public:
  // World positions on opposite sides of the building, which stands at z 18: patients wait at z 20
  // and allies appear around z 14.
  static constexpr Vec3 kArea{0, 0, 20};
  static constexpr Vec3 kSpawnPoint{0, 0, 14};

  explicit HospitalArena(game::GameType type = game::GameType::GrabEnabled) {
    // Plays recorded by an earlier arena would otherwise be counted by tests that compare the
    // number of plays.
    engine::Haptics::ClearPlays();
    engine::Log::StartCapture();
    // Zombies that can play "Run" and hold "Idle", as the shipped animation graph does.
    graph.parameters = {{"Run", engine::ParameterType::Trigger},
                        {"Idle", engine::ParameterType::Bool}};
    // The animator and the ally colour go on the template before the pool is generated further
    // down, so that the zombies made from it have them from the start.
    auto& animator = zombieTemplate->Add<engine::AnimationController>();
    animator.graph = &graph;
    zombieTemplate->Get<game::EnemyStateMachine>()->enemyAnimator = animator;
    zombieTemplate->Get<game::EnemyStateMachine>()->allyColor = {0.2f, 0.4f, 0.9f, 1};

    // The list and the count have to be set before GeneratePoolForObjects, which works from them.
    pool->ObjectsToPool = {Zombie(), Effect()};
    pool->spawnCount = 4;
    pool->GeneratePoolForObjects();

    // The managers are put together on a detached tree, so the game type is already set when the
    // world takes them over.
    auto managers = SceneObject::CreateDetached("Claw");
    game_ = &managers->Add<game::GameManager>();
    game_->GameType = type;
    grabs = &managers->Add<game::GrabManager>();
    world.Adopt(std::move(managers));
    grabPoint = &world.CreateObject("GrabPoint");
    grabPoint->transform().SetPosition({5, 1.5f, 5});
    haptics = test::AddHaptics(world).Get<game::HapticManager>();

    // The building is also wired while detached: its trigger, healing area, spawn point and
    // particle are all in place before Adopt. The children are positioned after AddChild, in world
    // coordinates and not as offsets from the building.
    auto building = SceneObject::CreateDetached("Hospital");
    building->transform().SetPosition({0, 0, 18});
    auto& trigger = building->Add<engine::BoxCollider>();
    trigger.isTrigger = true;
    trigger.size = {4, 3, 2};
    auto& h = building->Add<game::Hospital>();
    SceneObject& area = building->AddChild(SceneObject::CreateDetached("HealingArea"));
    area.transform().SetPosition(kArea);
    SceneObject& spawn = building->AddChild(SceneObject::CreateDetached("AllySpawnPoint"));
    spawn.transform().SetPosition(kSpawnPoint);
    SceneObject& collected = building->AddChild(SceneObject::CreateDetached("Collected"));
    auto& particle = collected.Add<engine::ParticleEffect>();
    // With no play on enable, a playing particle in a test means the hospital started it.
    particle.playOnEnable = false;
    h.healingArea = area;
    h.allySpawnPoint = spawn;
    h.allySpawnParticle = Effect();
    h.zombieCollectedParticle = particle;
    hospital = world.Adopt(std::move(building)).Get<game::Hospital>();

    hero = &world.CreateObject("Hero");
    hero->SetLayer(7);
    // This collider is what the hospital's trigger handlers are handed when a test lets the hero
    // walk in or out.
    hero->Add<engine::SphereCollider>();
  }

  ~HospitalArena() { engine::Log::StopCapture(); }
  HospitalArena(const HospitalArena&) = delete;
  HospitalArena& operator=(const HospitalArena&) = delete;

  engine::TemplateRef Effect() const { return {effect.get(), "ally spawn effect"}; }

  // A listed zombie on the claw, as the grappler leaves it.
  game::EnemyStateMachine& Grabbed(Vec3 at = {5, 0, 5}) {
    game::EnemyStateMachine& z = Spawn(at);
    grabs->GrabEnemy(z);
    // The parent is part of what a delivery has to undo: the patients are expected to have no
    // parent once the hospital has taken them.
    z.transform().SetParent(&grabPoint->transform(), true);
    z.ClawBase = grabPoint;
    return z;
  }
  // Calls the handler directly, so a whole delivery happens inside this call. Tests can check the
  // queue and the log right after it without stepping a frame.
  void HeroWalksIn() { hospital->OnTriggerEnter(*hero->Get<engine::Collider>()); }
  void WalksIn(game::EnemyStateMachine& z) {
    hospital->OnTriggerEnter(*z.object().Get<engine::Collider>());
  }
  // Counts root objects carrying the effect template's name. Inactive copies, such as those
  // resting in the pool, are left out by the ActiveSelf check.
  int SpawnEffectsShown() const {
    int n = 0;
    for (const auto& r : world.Roots())
      if (r->name == "AllySpawnEffect" && r->ActiveSelf()) ++n;
    return n;
  }
  // The states are members of each machine, so comparing addresses tells which state this zombie
  // is in; another zombie's healed state would not match.
  static bool IsAlly(const game::EnemyStateMachine& z) { return z.currentState == &z.healed; }
  static bool Idle(const game::EnemyStateMachine& z) {
    return z.enemyAnimator->GetBool(game::EnemyStateMachine::kIdleBool);
  }
  // A zombie healed straight into an ally at `at`.
  game::EnemyStateMachine& Ally(Vec3 at) {
    game::EnemyStateMachine& z = Spawn(at, false);
    // Entering the healed state pays at once, without the hospital: it logs "screen coin 5" and
    // "progress". Tests interested in later payments therefore clear the log after calling this.
    z.ChangeState(z.healed);
    return z;
  }
  void Step() { world.Frame(test::kFrame); }

  // Borrowed pointers: the arena's world owns these objects, and nothing here frees them.
  game::GameManager* game_;
  game::GrabManager* grabs;
  SceneObject* grabPoint;
  game::HapticManager* haptics;
  game::Hospital* hospital;
  SceneObject* hero;
  // As a member it subscribes before the constructor body runs, so an announcement raised while
  // the scene is being built would show up in the tests too.
  HospitalLog announced;
};

TEST(Hospital, TheHeroWithAnEmptyClawOnlyAnnouncesItself) {
  HospitalArena arena;
  // A zombie on the ground and not on the claw, so the delivery has nobody to take.
  arena.Spawn({8, 0, 8});
  arena.Frames(1);
  arena.HeroWalksIn();
  EXPECT_EQ(arena.announced.raised, (std::vector<bool>{true}));
  EXPECT_EQ(arena.hospital->Waiting(), 0u);
  EXPECT_FALSE(arena.hospital->zombieCollectedParticle->IsPlaying());
  EXPECT_EQ(engine::Haptics::Plays().size(), 0u);
  arena.hospital->OnTriggerExit(*arena.hero->Get<engine::Collider>());
  EXPECT_EQ(arena.announced.raised, (std::vector<bool>{true, false}));
  // Two seconds is four times the healing time, so a patient queued by mistake would have left
  // coins in the log by then.
  arena.Run(2);
  EXPECT_TRUE(arena.log.lines.empty());
}

TEST(Hospital, ThreePatientsComeOutAsAlliesHalfASecondApart) {
  HospitalArena arena;
  arena.Spawn({-9, 0, -9});  // the wave goes on after the delivery
  game::EnemyStateMachine* patients[] = {&arena.Grabbed(), &arena.Grabbed(), &arena.Grabbed()};
  arena.Frames(1);
  arena.HeroWalksIn();

  EXPECT_TRUE(arena.grabs->GrabbedEnemies->empty());
  EXPECT_EQ(arena.hospital->Waiting(), 3u);
  EXPECT_TRUE(arena.hospital->zombieCollectedParticle->IsPlaying());
  // Patients leave the wave's list on delivery, not on healing, so the bystander alone remains
  // while all three still wait.
  EXPECT_EQ(arena.spawner->WaveEnemies().size(), 1u);
  for (auto* p : patients) {
    // Taken off the claw, a patient is a walking zombie again, with no parent, placed within half
    // a unit of the healing area.
    EXPECT_EQ(p->currentState, &p->walking);
    EXPECT_EQ(p->transform().Parent(), nullptr);
    EXPECT_LT(glm::length(p->transform().Position() - HospitalArena::kArea), 0.5f);
  }
  EXPECT_EQ(arena.announced.raised, (std::vector<bool>{true}));

  // Each heal comes in the first frame that has counted healingDuration since the last one.
  int healed[3] = {-1, -1, -1};
  // Records the first frame in which each patient is seen as an ally. A patient that is never
  // healed keeps -1, which becomes a negative time and fails the checks below.
  for (int frame = 1; frame <= 120; ++frame) {
    arena.Step();
    for (int k = 0; k < 3; ++k)
      if (healed[k] < 0 && HospitalArena::IsAlly(*patients[k])) healed[k] = frame;
  }
  // The tolerances widen from patient to patient because each wait ends on a whole frame: the
  // small overshoot of one heal delays the next, so by the third heal up to three overshoots have
  // added up.
  EXPECT_NEAR(healed[0] * test::kFrame, 0.5f, 0.05f);
  EXPECT_NEAR(healed[1] * test::kFrame, 1.0f, 0.07f);
  EXPECT_NEAR(healed[2] * test::kFrame, 1.5f, 0.09f);
  // One pair per heal, coin first. There is no "wave cleared", since the bystander is still alive.
  EXPECT_EQ(arena.log.lines, (Lines{"screen coin 5", "progress", "screen coin 5", "progress",
                                    "screen coin 5", "progress"}));
  EXPECT_EQ(arena.SpawnEffectsShown(), 3);
  EXPECT_EQ(arena.hospital->Waiting(), 0u);
}

TEST(Hospital, AHealedPatientComesOutNearTheSpawnPointInTheAllysColourAndLayer) {
  HospitalArena arena;
  arena.Spawn({-9, 0, -9});
  game::EnemyStateMachine& z = arena.Grabbed();
  arena.Frames(1);
  arena.HeroWalksIn();
  // Just past the half second that one heal takes.
  arena.Run(0.6f);
  ASSERT_TRUE(HospitalArena::IsAlly(z));
  Vec3 at = z.transform().Position();
  // The height is dropped so that the distance is measured on the ground; the ally may stand up to
  // 3.5 units from the spawn point.
  EXPECT_LE(glm::length(Vec3(at.x, 0, at.z) - HospitalArena::kSpawnPoint), 3.5f);
  EXPECT_EQ(z.object().layer(), 13);
  EXPECT_FALSE(z.isZombie);
  EXPECT_EQ(z.rend->color, z.allyColor);
  for (const auto& r : arena.world.Roots()) {
    if (r->name == "AllySpawnEffect" && r->ActiveSelf()) {
      // The effect appears one unit above the spawn point itself, not where the ally was put.
      EXPECT_EQ(r->transform().Position(), HospitalArena::kSpawnPoint + Vec3(0, 1, 0));
    }
  }
}

TEST(Hospital, DeliveringTheLastZombiesOfAWavePaysCoinsAndMakesNoAllies) {
  HospitalArena arena;
  // Nobody else is spawned, so taking these two off the wave's list leaves it empty and ends the
  // wave during the delivery.
  game::EnemyStateMachine& first = arena.Grabbed();
  game::EnemyStateMachine& last = arena.Grabbed();
  arena.Frames(1);
  arena.HeroWalksIn();
  // The wave is reported as cleared before the two payments. No "progress" follows, unlike after a
  // heal, and the patients are put away instead of waiting.
  EXPECT_EQ(arena.log.lines, (Lines{"wave cleared", "screen coin 5", "screen coin 5"}));
  EXPECT_EQ(arena.hospital->Waiting(), 0u);
  EXPECT_FALSE(first.object().ActiveSelf());
  EXPECT_FALSE(last.object().ActiveSelf());
  // Longer than the one second two heals would take, so a patient left in the queue would add
  // lines or effects.
  arena.Run(2);
  EXPECT_EQ(arena.log.lines.size(), 3u);
  EXPECT_EQ(arena.SpawnEffectsShown(), 0);
}

TEST(Hospital, AZombieWalkingInIsTakenOnlyWhenTheClawGrabsNobody) {
  // What one zombie on foot should lead to under each game type. Where the claw grabs, it is
  // ignored: nobody waits and no haptic plays. Where it does not, one patient waits and one haptic
  // plays.
  struct Case {
    game::GameType type;
    size_t waiting;
    size_t lightHaptics;
  };
  for (Case c :
       {Case{game::GameType::GrabEnabled, 0, 0}, Case{game::GameType::GrabDisabled, 1, 1}}) {
    SCOPED_TRACE(static_cast<int>(c.type));
    HospitalArena arena(c.type);
    arena.Spawn({-9, 0, -9});
    game::EnemyStateMachine& z = arena.Spawn({0, 0, 17});
    arena.Frames(1);
    arena.WalksIn(z);
    EXPECT_EQ(arena.hospital->Waiting(), c.waiting);
    // Being taken and being listed exclude each other: a queued zombie has left the wave, and an
    // ignored one is still part of it.
    EXPECT_EQ(arena.Listed(z), c.waiting == 0);
    EXPECT_EQ(engine::Haptics::Plays().size(), c.lightHaptics);
    // The announcement is for the hero; a zombie passing the same trigger must not raise it.
    EXPECT_TRUE(arena.announced.raised.empty());
  }
}

TEST(Hospital, TheGrabHintClosesOnceInEachOfTheFirstTwoWaves) {
  HospitalArena arena;
  arena.Spawn({-9, 0, -9});
  struct Delivery {
    int waveSpawned;  // the wave spawned before this delivery; -1 for none
    bool closesHint;
  };
  // Six deliveries over three waves. Wave 0 closes the hint on its first delivery and not on its
  // second, and wave 1 does the same after the hint has opened again. In wave 2 neither delivery
  // closes it.
  for (Delivery d : {Delivery{0, true}, Delivery{-1, false}, Delivery{1, true}, Delivery{-1, false},
                     Delivery{2, false}, Delivery{-1, false}}) {
    SCOPED_TRACE(d.waveSpawned);
    if (d.waveSpawned >= 0) game::GameEvents::Current().OnWaveSpawned.Raise(d.waveSpawned);
    arena.grabs->firstGrabbed = true;  // the first grab of the teaching level happened
    // Read before the delivery, because what counts is the change from open to closed. A hint that
    // was closed beforehand does not count as closed by this delivery.
    bool openBefore = !arena.grabs->onboardingDone;
    arena.Grabbed();
    arena.HeroWalksIn();
    EXPECT_EQ(openBefore && arena.grabs->onboardingDone, d.closesHint);
  }
}

TEST(Hospital, AClearedWaveDropsThePatientsAndTheCountedTime) {
  HospitalArena arena;
  game::EnemyStateMachine& inWave = arena.Spawn({-9, 0, -9});
  game::EnemyStateMachine& patient = arena.Grabbed();
  arena.Frames(1);
  arena.HeroWalksIn();
  // Shorter than the half second of a heal, so the patient is still waiting with some time counted
  // when the wave ends.
  arena.Run(0.3f);
  EXPECT_GT(arena.hospital->PassedDuration(), 0);
  // The patient is no longer on the wave's list, so this one death clears the wave, and the
  // hospital has emptied its queue before ChangeState returns.
  inWave.ChangeState(inWave.died);
  EXPECT_EQ(arena.hospital->Waiting(), 0u);
  EXPECT_FLOAT_EQ(arena.hospital->PassedDuration(), 0);
  EXPECT_FALSE(patient.object().ActiveSelf());
  // The dropped patient is still paid for, after the wave is reported cleared, but without the
  // "progress" of a heal.
  EXPECT_EQ(arena.log.lines, (Lines{"wave cleared", "screen coin 5"}));
}

TEST(Hospital, APatientThatDiedWhileWaitingIsNotHealedLaterInANewLife) {
  HospitalArena arena;
  arena.Spawn({-9, 0, -9});
  game::EnemyStateMachine& patient = arena.Grabbed();
  arena.Frames(1);
  arena.HeroWalksIn();
  arena.pool->EnqueueObject(patient.object());  // gone while it waited
  // The pool hands the same object out again for the next wave.
  game::EnemyStateMachine* again = nullptr;
  // Spawns until the pool gives back the very object that was a patient. The limit of ten makes
  // the test fail at the assertion below instead of looping forever.
  for (int k = 0; k < 10 && again != &patient; ++k) again = &arena.Spawn({9, 0, 9});
  ASSERT_EQ(again, &patient);
  // Twice the healing time: had the old entry stayed valid, the reused zombie would have turned
  // into an ally and been paid by now.
  arena.Run(1);
  EXPECT_EQ(patient.currentState, &patient.walking);
  EXPECT_TRUE(arena.Listed(patient));
  EXPECT_TRUE(arena.log.lines.empty());
}

// However a patient comes back in (brought on a claw, or walking in again where the claw grabs
// nobody), it is queued once, healed once and paid once; and its turn, come while it hangs on a
// claw, does not pull it off the claw.
TEST(Hospital, APatientBroughtInTwiceIsQueuedHealedAndPaidOnce) {
  for (game::GameType type : {game::GameType::GrabEnabled, game::GameType::GrabDisabled}) {
    SCOPED_TRACE(static_cast<int>(type));
    HospitalArena arena(type);
    arena.Spawn({-9, 0, -9});
    // Grabbed calls the grab manager itself, so the zombie is delivered by claw in both game types
    // and only the second visit differs.
    game::EnemyStateMachine& z = arena.Grabbed();
    arena.Frames(1);
    arena.HeroWalksIn();
    EXPECT_TRUE(z.patient);
    if (type == game::GameType::GrabEnabled) {
      arena.grabs->GrabEnemy(z);  // hung on the claw again while it waits
      // Runs past the half second at which its turn comes, while it hangs on the claw. The turn
      // must leave it there and keep it due for healing.
      arena.Run(0.7f);
      EXPECT_EQ(z.currentState, &z.grabbed) << "its turn took it off the claw";
      arena.HeroWalksIn();
    } else {
      arena.WalksIn(z);
    }
    // Still one entry after the second visit, not two.
    EXPECT_EQ(arena.hospital->Waiting(), 1u);
    arena.Run(2);
    EXPECT_TRUE(HospitalArena::IsAlly(z));
    // The flag is cleared on healing, once the queue has let go of it.
    EXPECT_FALSE(z.patient);
    EXPECT_EQ(arena.log.lines, (Lines{"screen coin 5", "progress"}));
  }
}

// ---- the ally ----

TEST(Ally, ChasesTheNearestZombieAndTiesGoToTheFirstInTheWaveList) {
  HospitalArena arena;
  // Spawned first but 12 units away, against 6 for the other two. This shows that distance decides
  // and that list order only breaks the tie.
  game::EnemyStateMachine& far = arena.Spawn({0, 0, -12});
  game::EnemyStateMachine& tieA = arena.Spawn({6, 0, 0});
  game::EnemyStateMachine& tieB = arena.Spawn({-6, 0, 0});
  (void)far;
  (void)tieB;
  game::EnemyStateMachine& ally = arena.Ally({0, 0, 0.f});
  ally.transform().SetPosition({0, 0, 0});
  // No frame has run since the ally was made, so the target was chosen on entering the healed
  // state.
  EXPECT_EQ(ally.healed.targetEnemy.Get(), &tieA.object());
  EXPECT_EQ(ally.controller->target.Get(), &tieA.object());
  // A yaw of 90 degrees looks along +x, where the chosen zombie stands.
  EXPECT_NEAR(ally.transform().EulerAngles().y, 90, 1);  // faces it at once
  EXPECT_EQ(arena.log.lines, (Lines{"screen coin 5", "progress"}));
}

TEST(Ally, StandsIdleAndSearchesEveryStepWhileItsTargetIsHeldOrGone) {
  HospitalArena arena;
  game::EnemyStateMachine& target = arena.Spawn({4, 0, 0});
  game::EnemyStateMachine& ally = arena.Ally({-4, 0, 0});
  ASSERT_EQ(ally.healed.targetEnemy.Get(), &target.object());
  arena.Frames(3);
  EXPECT_FALSE(HospitalArena::Idle(ally));

  // The target is still active, only held, so the ally has to notice that it can no longer be
  // chased.
  arena.grabs->GrabEnemy(target);  // the claw takes it: off layer 6
  arena.Frames(1);
  EXPECT_TRUE(HospitalArena::Idle(ally));
  arena.Frames(60);  // the last step's speed dies away; nothing drives the ally any more
  Vec3 stood = ally.transform().Position();
  arena.Frames(10);
  EXPECT_NEAR(glm::length(ally.transform().Position() - stood), 0, 0.01f);
  EXPECT_EQ(ally.healed.targetEnemy.Get(), &target.object());  // nobody else to chase

  // A new zombie is enough to end the wait: one frame later the ally has swapped its held target
  // for this one, without being told.
  game::EnemyStateMachine& next = arena.Spawn({-4, 0, 9});
  arena.Frames(1);
  EXPECT_EQ(ally.healed.targetEnemy.Get(), &next.object());
  arena.Frames(2);
  EXPECT_FALSE(HospitalArena::Idle(ally));

  arena.pool->EnqueueObject(next.object());  // its target died and went back to the pool
  arena.Frames(2);
  EXPECT_TRUE(HospitalArena::Idle(ally));
}

TEST(Ally, TakesDownOnlyTheFirstOfTwoZombiesTouchedInOneStep) {
  HospitalArena arena;
  // Keeps the wave open after the takedown, so the log holds the payment alone.
  arena.Spawn({-12, 0, -12});
  game::EnemyStateMachine& a = arena.Spawn({1, 0, 0});
  game::EnemyStateMachine& b = arena.Spawn({-1, 0, 0});
  game::EnemyStateMachine& ally = arena.Ally({0, 0, 0});
  arena.log.lines.clear();
  // With the increase at 0 and a coin value of its own, the 7 in the log can be traced to this
  // ally and not to the usual 5.
  arena.coins->increaseAmount = 0;
  ally.coinValue = 7;
  test::EnemyArena::Touch(ally, a.object());
  // The second touch arrives after the first has already put the ally away. It must change
  // nothing: one payment is logged and this zombie walks on.
  test::EnemyArena::Touch(ally, b.object());
  EXPECT_EQ(arena.log.lines, (Lines{"world coin 7", "progress"}));
  EXPECT_FALSE(ally.object().ActiveSelf());
  EXPECT_FALSE(a.object().ActiveSelf());
  EXPECT_TRUE(b.object().ActiveSelf());
  EXPECT_EQ(b.currentState, &b.walking);
  EXPECT_TRUE(engine::Log::Contains("Hit 0"));
}

TEST(Ally, TheHeroAndOtherAlliesAreNotTakenDown) {
  HospitalArena arena;
  arena.Spawn({-12, 0, -12});
  game::EnemyStateMachine& ally = arena.Ally({0, 0, 0});
  game::EnemyStateMachine& other = arena.Ally({1, 0, 0});
  arena.log.lines.clear();
  // Touches that must have no effect: the hero is no zombie, and the other ally has stopped being
  // one.
  test::EnemyArena::Touch(ally, *arena.hero);
  test::EnemyArena::Touch(ally, other.object());
  EXPECT_TRUE(HospitalArena::IsAlly(ally));
  EXPECT_TRUE(HospitalArena::IsAlly(other));
  EXPECT_TRUE(arena.log.lines.empty());
}

TEST(Ally, TheLastTakedownOfAWavePaysEveryStandingAllyInsideTheSameCall) {
  HospitalArena arena;
  // The one zombie of the wave, so its fall also ends the wave.
  game::EnemyStateMachine& last = arena.Spawn({0, 0, 6});
  game::EnemyStateMachine& hunter = arena.Ally({0, 0, 5});
  game::EnemyStateMachine& standing1 = arena.Ally({-8, 0, 0});
  game::EnemyStateMachine& standing2 = arena.Ally({8, 0, 0});
  arena.log.lines.clear();
  test::EnemyArena::Touch(hunter, last.object());
  // The order shows the nesting: the takedown is paid and counted, the wave is cleared, then the
  // two standing allies are paid 5 each. The hunter is not paid a second time, and no frame runs
  // in between.
  EXPECT_EQ(arena.log.lines,
            (Lines{"world coin 5", "progress", "wave cleared", "world coin 5", "world coin 5"}));
  for (auto* e : {&hunter, &last, &standing1, &standing2}) EXPECT_FALSE(e->object().ActiveSelf());
}

TEST(Ally, AnAllyWalksIntoItsTargetThroughThePhysicsAndBothFall) {
  HospitalArena arena;
  // Far behind the ally, so the zombie 6 units ahead is the nearer target, and the wave stays open
  // when that one falls.
  arena.Spawn({-15, 0, -15});
  game::EnemyStateMachine& target = arena.Spawn({0, 0, 8});
  target.controller->SpeedMultiplier = 0;  // stands still, so the ally must close the gap
  game::EnemyStateMachine& ally = arena.Ally({0, 0, 2});
  arena.log.lines.clear();
  // No Touch call here: the ally has to cross the gap and the contact has to come from stepping
  // the world.
  arena.Run(6);
  EXPECT_FALSE(target.object().ActiveSelf());
  EXPECT_FALSE(ally.object().ActiveSelf());
  EXPECT_EQ(arena.log.lines, (Lines{"world coin 5", "progress"}));
}

}  // namespace
