// The scripted player (--autothrow) ends every level it plays, as any player who keeps playing
// must: it carries its catch to the hospital round the walls in its way, and where the claw
// grabs nobody it keeps off the zombies rather than pinning them in a corner for good.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/level_start.h"
#include "app/options.h"
#include "app/scripted_player.h"
#include "engine/save/save_store.h"
#include "game/core/game_manager.h"
#include "game/enemies/enemy_state_machine.h"
#include "game/enemies/grab_manager.h"
#include "game/grappler/grappler_controller.h"
#include "game/grappler/i_grappler.h"
#include "game/landmark/hospital.h"
#include "game/waves/spawn_manager.h"
#include "tests/support/test_world.h"

namespace {

app::Options AutoThrow(int level) {
  app::Options options;
  options.autoThrow = true;
  options.level = level;
  return options;
}

// Level 8 grabs nobody: its zombies walk to the tower or into the hospital by themselves. The
// last zombie of a wave, in a corner of the arena or in the pocket two crates make there, is
// where the scripted player used to walk into it, push it in further and freeze it with every
// throw, for good.
struct Corner {
  const char* name;
  engine::Vec3 at;
};

void PrintTo(const Corner& c, std::ostream* os) {
  *os << c.name;
}

class GrablessCorner : public testing::TestWithParam<Corner> {};

TEST_P(GrablessCorner, TheLastZombieOfTheWaveGetsOut) {
  test::TestWorld tw(test::RepoContent());
  // The Ice claw a campaign brings from level 3, grown some: every throw freezes what it reaches.
  engine::SaveStore& save = engine::SaveStore::Current();
  save.SetInt("clawType", 1);
  save.SetInt("IceSizeLevel", 3);
  save.SetInt("IceLengthLevel", 3);
  app::EnterLevel(tw.world(), 8);
  app::ScriptedPlayer player(tw.world(), AutoThrow(8));
  auto spawner = [] { return game::SpawnManager::Instance(); };
  // The first wave out of its spawn points.
  ASSERT_TRUE(tw.StepUntil(
      [&] {
        player.BeforeFrame();
        return spawner() && spawner()->WaveEnemies().size() >= 2;
      },
      60 * 60));
  tw.Step(30);
  // All but one fall where they stand; the one left is set down in the corner.
  std::vector<engine::Ref<game::EnemyStateMachine>> wave(spawner()->WaveEnemies().begin(),
                                                         spawner()->WaveEnemies().end());
  game::EnemyStateMachine* last = wave.back().Get();
  ASSERT_NE(last, nullptr);
  for (const auto& z : wave)
    if (z.Get() && z.Get() != last) z->ChangeState(z->died);
  last->transform().SetPosition(GetParam().at);
  const int wavesBefore = spawner()->currentWaveIndex;

  // A minute: far more than the walk to the tower takes.
  bool out = false;
  for (int frame = 0; frame < 60 * 60 && !out; ++frame) {
    player.BeforeFrame();
    tw.Step();
    out = !last->object().ActiveInHierarchy() || last->currentState == &last->died ||
          last->patient || spawner()->currentWaveIndex != wavesBefore;
  }
  const engine::Vec3 p = last->transform().Position();
  const engine::SceneObject* hero = tw.world().FindWithTag("Player");
  const engine::Vec3 h = hero ? hero->transform().Position() : engine::Vec3(0);
  EXPECT_TRUE(out) << "the last zombie is still at " << p.x << ", " << p.z
                   << (last->currentState == &last->frozen ? ", frozen" : "") << "; the hero at "
                   << h.x << ", " << h.z;
}

INSTANTIATE_TEST_SUITE_P(ScriptedPlayer, GrablessCorner,
                         testing::Values(Corner{"SouthEast", {24.5f, 0, -24.5f}},
                                         Corner{"NorthWest", {-24.5f, 0, 24.5f}},
                                         Corner{"CratePocket", {-20.1f, 0, -18.6f}}),
                         [](const testing::TestParamInfo<Corner>& p) {
                           return std::string(p.param.name);
                         });

// Level 6 fences the arena into sectors with walls of crates that start some metres out from
// the tower. A hero caught on the far side of one from the hospital walks round its end with the
// catch, rather than into it.
TEST(ScriptedPlayer, CarriesItsCatchRoundAWallToTheHospital) {
  test::TestWorld tw(test::RepoContent());
  app::EnterLevel(tw.world(), 6);
  app::ScriptedPlayer player(tw.world(), AutoThrow(6));
  auto spawner = [] { return game::SpawnManager::Instance(); };
  ASSERT_TRUE(tw.StepUntil(
      [&] {
        player.BeforeFrame();
        return spawner() && spawner()->WaveEnemies().size() >= 3;
      },
      60 * 60));
  auto* claw = tw.world().FindFirst<game::GrapplerController>();
  auto* hospital = tw.world().FindFirst<game::Hospital>();
  engine::SceneObject* hero = tw.world().FindWithTag("Player");
  ASSERT_TRUE(claw && claw->Grappler() && claw->Grappler()->Detector() && hospital && hero);
  // The whole wave on the claw, and the hero west of the wall that runs from (-3.3, -7.9) out to
  // (-7.5, -18.2), with the hospital east of it.
  auto* registry = game::GrabManager::Instance();
  std::vector<engine::Ref<game::EnemyStateMachine>> wave(spawner()->WaveEnemies().begin(),
                                                         spawner()->WaveEnemies().end());
  for (const auto& z : wave)
    if (z && z->currentState != &z->grabbed)
      registry->GrabEnemy(*z, &claw->Grappler()->Detector()->object(), claw->Grappler()->Footing());
  for (int frame = 0; frame < 30; ++frame) {
    hero->transform().SetPosition({-4.7f, 0, -10.5f});
    player.BeforeFrame();
    tw.Step();
  }
  // Twenty seconds: the walk round the wall's end to the door takes a few.
  bool delivered = false;
  for (int frame = 0; frame < 60 * 20 && !delivered; ++frame) {
    player.BeforeFrame();
    tw.Step();
    delivered = hospital->Waiting() > 0;
  }
  const engine::Vec3 h = hero->transform().Position();
  EXPECT_TRUE(delivered) << "the hero is at " << h.x << ", " << h.z;
}

}  // namespace
