// The third level played by the scripted player with its claw: it carries what it catches into
// the hospital, the patients come out as allies that take zombies down, the world coins they
// drop are picked up, and the balance rises with every payment.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "app/level_start.h"
#include "app/options.h"
#include "app/scripted_player.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui_text.h"
#include "game/core/event_manager.h"
#include "game/core/game_events.h"
#include "game/enemies/enemy_state_machine.h"
#include "game/enemies/grab_manager.h"
#include "game/grappler/grappler_controller.h"
#include "game/grappler/i_grappler.h"
#include "game/landmark/base_structure.h"
#include "game/landmark/hospital.h"
#include "game/upgrades/coin_manager.h"
#include "game/upgrades/coin_movement.h"
#include "game/waves/spawn_manager.h"
#include "tests/support/test_world.h"

namespace {

// What the level's events say happened.
struct Tally {
  int worldCoins = 0, screenCoins = 0, progress = 0;
  Tally() {
    game::GameEvents::Current().OnCollectMoneyWorld.Subscribe(this, &Tally::World);
    game::GameEvents::Current().OnCollectMoneyUI.Subscribe(this, &Tally::Screen);
    game::GameEvents::Current().OnLevelProgres.Subscribe(this, &Tally::Progress);
  }
  ~Tally() {
    game::GameEvents::Current().OnCollectMoneyWorld.Unsubscribe(this, &Tally::World);
    game::GameEvents::Current().OnCollectMoneyUI.Unsubscribe(this, &Tally::Screen);
    game::GameEvents::Current().OnLevelProgres.Unsubscribe(this, &Tally::Progress);
  }
  Tally(const Tally&) = delete;
  Tally& operator=(const Tally&) = delete;
  void World(engine::Vec3) { ++worldCoins; }
  void Screen(engine::Vec3, bool) { ++screenCoins; }
  void Progress() { ++progress; }
};

TEST(Delivery, TheScriptedPlayerDeliversAndTheAlliesAndCoinsFollow) {
  test::TestWorld tw(test::RepoContent());
  app::Options options;
  options.autoThrow = true;
  options.level = 3;
  app::EnterLevel(tw.world(), 3);
  app::ScriptedPlayer player(tw.world(), options);
  Tally tally;

  std::set<game::EnemyStateMachine*> allies;
  int patientsSeen = 0, coinsPickedUp = 0;
  float lowestBalance = 1e9f, balance = 0;
  std::set<game::CoinMovement*> picking;
  for (int frame = 0; frame < 3600 && !player.Finished(); ++frame) {
    player.BeforeFrame();
    tw.Step();
    auto* hospital = tw.world().FindFirst<game::Hospital>();
    if (hospital) patientsSeen = std::max(patientsSeen, static_cast<int>(hospital->Waiting()));
    std::vector<game::EnemyStateMachine*> enemies;
    tw.world().FindAll<game::EnemyStateMachine>(enemies);
    for (auto* e : enemies)
      if (e->currentState == &e->healed) allies.insert(e);
    std::vector<game::CoinMovement*> coins;
    tw.world().FindAll<game::CoinMovement>(coins);
    for (auto* c : coins)
      if (c->PickedUp() && picking.insert(c).second) ++coinsPickedUp;
    if (auto* wallet = game::CoinManager::Instance()) {
      balance = wallet->mainCurrentCoin;
      if (frame > 120) lowestBalance = std::min(lowestBalance, balance);
    }
  }

  EXPECT_GE(patientsSeen, 1) << "no catch was delivered to the hospital";
  EXPECT_GE(allies.size(), 1u) << "no ally came out";
  EXPECT_GE(tally.worldCoins, 1) << "no ally took a zombie down";
  EXPECT_GE(coinsPickedUp, 1) << "no world coin was picked up";
  EXPECT_GT(balance, 0);
  EXPECT_GT(balance, lowestBalance);
  auto* wallet = game::CoinManager::Instance();
  ASSERT_NE(wallet, nullptr);
  ASSERT_TRUE(wallet->CoinText);
  EXPECT_EQ(wallet->CoinText->Text(), std::to_string(wallet->TruncatedBalance()));
}

}  // namespace

namespace {

// Patients wait in the healing yard as walking zombies: they walk along its fences toward the
// landmark and must not find a way out before they are healed.
TEST(Delivery, AZombieInTheHealingYardCannotWalkOut) {
  test::TestWorld tw(test::RepoContent());
  ASSERT_TRUE(app::StartLevel(tw.world(), 3));
  auto* hospital = tw.world().FindFirst<game::Hospital>();
  ASSERT_NE(hospital, nullptr);
  game::EnemyStateMachine* zombie = nullptr;
  ASSERT_TRUE(tw.StepUntil([&] {
    std::vector<game::EnemyStateMachine*> enemies;
    tw.world().FindAll<game::EnemyStateMachine>(enemies);
    for (game::EnemyStateMachine* e : enemies)
      if (e->currentState == &e->walking) zombie = e;
    return zombie != nullptr;
  }));
  // A patient, as the hospital makes one, though not in its queue: it waits for good.
  zombie->patient = true;
  engine::Transform& yard = hospital->healingArea->transform();
  for (float side : {-1.f, 0.f, 1.f}) {
    // Where the hospital's delivery puts a patient, and near each of the yard's side fences.
    zombie->transform().SetPosition(yard.Position() + yard.Right() * (3.f * side));
    float farthest = 0;
    for (int frame = 0; frame < 600; ++frame) {
      tw.Step();
      engine::Vec3 off = zombie->transform().Position() - yard.Position();
      farthest = std::max(farthest, glm::length(engine::Vec2(off.x, off.z)));
    }
    // The yard is 8.2 wide and 6.2 deep: its far corner is within 5.2 of its middle.
    EXPECT_LT(farthest, 5.3f) << "side " << side;
  }
}

}  // namespace

namespace {

// Patients wait in the yard as walking zombies, within reach of a claw that closes over it. The
// claw leaves them to the hospital, and each is healed and paid once: one screen coin and one
// step of progress, however the claw was thrown meanwhile.
TEST(Delivery, APatientIsLeftByTheClawAndHealedAndPaidOnce) {
  test::TestWorld tw(test::RepoContent());
  ASSERT_TRUE(app::StartLevel(tw.world(), 3));
  auto* hospital = tw.world().FindFirst<game::Hospital>();
  auto* claw = tw.world().FindFirst<game::GrapplerController>();
  ASSERT_TRUE(hospital && claw && claw->Grappler() && claw->Grappler()->Detector());
  // Two zombies of a wave that has more, so their delivery does not clear it.
  std::vector<game::EnemyStateMachine*> patients;
  ASSERT_TRUE(tw.StepUntil([&] {
    auto* spawner = game::SpawnManager::Instance();
    return spawner && spawner->WaveEnemies().size() >= 4;
  }));
  for (const auto& listed : game::SpawnManager::Instance()->WaveEnemies())
    if (patients.size() < 2) patients.push_back(listed.Get());
  auto* registry = game::GrabManager::Instance();
  for (auto* p : patients) registry->GrabEnemy(*p);
  Tally tally;
  hospital->TriggerEntered();
  ASSERT_EQ(hospital->Waiting(), 2u);
  tw.Step(3);

  // The claw closes over the yard where they wait.
  claw->Grappler()->Detector()->SetPosition(hospital->healingArea->transform().Position());
  claw->GrabEnemiesInReach();
  for (auto* p : patients) EXPECT_FALSE(registry->Holds(*p)) << "a patient hangs on the claw";
  tw.StepSeconds(1.5f);
  // The hero comes in again with whatever the claw holds.
  hospital->TriggerEntered();
  tw.StepSeconds(2.5f);

  EXPECT_EQ(hospital->Waiting(), 0u);
  // Healing pays screen coins; an ally's takedown pays a world coin and a step of its own.
  EXPECT_EQ(tally.screenCoins, 2);
  EXPECT_EQ(tally.progress, tally.screenCoins + tally.worldCoins);
}

}  // namespace

namespace {

// An ally takes a zombie down where it meets it, often at the foot of the tower or by a wall;
// the world coin hops off to a side and must land where the hero can walk: never inside the
// tower, never past the arena's walls.
TEST(Delivery, AWorldCoinLandsWhereTheHeroCanWalk) {
  for (int level : {3, 5, 8, 10}) {
    SCOPED_TRACE("level " + std::to_string(level));
    test::TestWorld tw(test::RepoContent());
    ASSERT_TRUE(app::StartLevel(tw.world(), level));
    auto* landmark = tw.world().FindFirst<game::BaseStructure>();
    auto* tower = landmark ? landmark->object().Get<engine::CylinderCollider>() : nullptr;
    ASSERT_TRUE(tower);
    const engine::Vec3 axis = landmark->transform().Position();
    // Where zombies fall: against the tower all round, and against the walls' middles and corners.
    std::vector<engine::Vec3> falls;
    for (int a = 0; a < 360; a += 15) {
      float r = glm::radians(static_cast<float>(a));
      falls.push_back(axis + engine::Vec3(std::sin(r), 0, std::cos(r)) * (tower->radius + 0.45f));
    }
    for (float x : {-24.5f, 0.f, 24.5f})
      for (float z : {-24.5f, 24.5f}) falls.push_back({x, 0, z}), falls.push_back({z, 0, x});
    int inTower = 0, pastWalls = 0, coins = 0;
    for (int round = 0; round < 4; ++round) {
      for (const engine::Vec3& p : falls) game::EventManager::Invoke_OnCollectMoneyWorld(p);
      tw.Step(45);  // the hop is over
      std::vector<game::CoinMovement*> landed;
      tw.world().FindAll<game::CoinMovement>(landed);
      for (game::CoinMovement* c : landed) {
        engine::Vec3 at = c->transform().Position();
        ++coins;
        if (glm::length(engine::Vec2(at.x - axis.x, at.z - axis.z)) < tower->radius) ++inTower;
        if (std::abs(at.x) > 25.5f || std::abs(at.z) > 25.5f) ++pastWalls;
        c->EarnMoney();  // picked up, so the next round counts its own
      }
      tw.Step();
    }
    EXPECT_GT(coins, 100);
    EXPECT_EQ(inTower, 0);
    EXPECT_EQ(pastWalls, 0);
  }
}

}  // namespace

namespace {

// A zombie of the wave that comes to be inside the healing yard is taken in, as though it came
// through the door: shut in there as a walking zombie it would keep its wave, and the level,
// open for good. The claw's catch hangs through the hospital's fences and walls, so a hero
// beside the yard can let go of it in there; and a zombie walking along a fence piece, pressed
// by the crowd behind it, has come through one. One set down outside the fence walks on.
struct YardDrop {
  const char* where;
  engine::Vec3 offset;  // from the middle of the healing area, along its own axes
  bool byClaw;          // let go of by the claw, else set down walking
  bool takenIn;
};

void PrintTo(const YardDrop& d, std::ostream* os) {
  *os << d.where;
}

class SetDownByTheYard : public testing::TestWithParam<YardDrop> {};

TEST_P(SetDownByTheYard, InsideItIsTakenInAndOutsideItWalksOn) {
  const YardDrop& drop = GetParam();
  test::TestWorld tw(test::RepoContent());
  ASSERT_TRUE(app::StartLevel(tw.world(), 3));
  auto* hospital = tw.world().FindFirst<game::Hospital>();
  auto* claw = tw.world().FindFirst<game::GrapplerController>();
  ASSERT_TRUE(hospital && claw && claw->Grappler());
  ASSERT_TRUE(tw.StepUntil([&] {
    auto* spawner = game::SpawnManager::Instance();
    return spawner && spawner->WaveEnemies().size() >= 2;
  }));
  game::EnemyStateMachine* zombie = game::SpawnManager::Instance()->WaveEnemies().front().Get();
  if (drop.byClaw) {
    game::GrabManager::Instance()->GrabEnemy(*zombie);
    tw.Step();
  }
  engine::Transform& area = hospital->healingArea->transform();
  zombie->transform().SetPosition(area.Position() + area.Rotation() * drop.offset);
  if (drop.byClaw) claw->Grappler()->Release();
  tw.StepSeconds(0.4f);

  EXPECT_EQ(zombie->patient, drop.takenIn);
  EXPECT_EQ(hospital->Waiting(), drop.takenIn ? 1u : 0u);
  tw.StepSeconds(1.5f);
  if (drop.takenIn) {
    EXPECT_EQ(zombie->currentState, &zombie->healed) << "the patient came out as no ally";
  } else {
    EXPECT_EQ(zombie->currentState, &zombie->walking);
    EXPECT_FALSE(zombie->patient);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Delivery, SetDownByTheYard,
    testing::Values(YardDrop{"LetGoInTheMiddle", {0, 0, 0}, true, true},
                    // Where a hero beside the building hangs its catch: against the back wall.
                    YardDrop{"LetGoByTheBuilding", {2.9f, 0, 2.7f}, true, true},
                    YardDrop{"LetGoInTheFarCorner", {-3.7f, 0, -2.7f}, true, true},
                    YardDrop{"LetGoBehindTheBackFence", {0, 0, -4.5f}, true, false},
                    YardDrop{"LetGoPastTheSideFence", {5.2f, 0, 0}, true, false},
                    // Just through the fence piece between the side fence and the building.
                    YardDrop{"WalkedInByTheBuilding", {2.9f, 0, 2.7f}, false, true},
                    YardDrop{"WalkedInTheMiddle", {0, 0, 0}, false, true},
                    YardDrop{"WalkingPastTheSideFence", {5.2f, 0, 0}, false, false}),
    [](const testing::TestParamInfo<YardDrop>& p) { return std::string(p.param.where); });

}  // namespace
