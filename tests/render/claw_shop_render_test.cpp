// The claws and their shop as a player sees them, drawn from the shipped level 3: the upgrade
// pad's ring filling, the upgrade panel open with its cards and pips, the claw after a size
// upgrade, zombies frozen in ice and the electric ball with zombies drawn to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "app/bootstrap.h"
#include "app/level_start.h"
#include "engine/content/content_library.h"
#include "engine/save/save_store.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_service.h"
#include "engine/ui/ui_text.h"
#include "engine/view/camera.h"
#include "game/core/game_manager.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_state_machine.h"
#include "game/grappler/default_grappler.h"
#include "game/grappler/overlap_sphere_enemy_detector.h"
#include "game/ui/ui_manager.h"
#include "game/upgrades/claw_upgrade_manager.h"
#include "game/upgrades/coin_manager.h"
#include "game/upgrades/upgrade_station.h"
#include "game/waves/pool_manager.h"
#include "game/waves/spawn_manager.h"
#include "tests/render/render_fixture.h"

namespace {

constexpr float kFrame = 1.f / 60.f;
constexpr int kLevel = 3;
constexpr int kWidth = 540, kHeight = 960;

engine::ContentLibrary& Content() {
  static engine::ContentLibrary* library = [] {
    app::RegisterAllTypes();
    engine::SaveStore::Install(nullptr);
    return new engine::ContentLibrary(std::filesystem::path(CLAWWARD_SOURCE_DIR) / "content");
  }();
  return *library;
}

// Ice over a zombie, and the ball's glow: bluer than anything else in the arena.
bool IsIcy(const uint8_t* p) {
  return p[2] > 140 && p[2] + 10 >= p[1] && p[0] + 30 < p[2];
}
// The ice over a green zombie or the grass: a pale, washed-out green-blue.
bool IsPale(const uint8_t* p) {
  return p[2] > 110 && p[1] > 130 && p[0] > 90 && p[1] - p[2] < 40;
}
bool IsGold(const uint8_t* p) {
  return p[0] > 140 && p[1] > 100 && p[2] < 70 && p[0] > p[1] + 25;
}

class ClawShopRender : public render_test::RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    if (IsSkipped()) return;
    // Types and physics settings first: a world takes the physics settings of its making.
    engine::ContentLibrary& content = Content();
    world = std::make_unique<engine::World>();
    world->SetSceneSource(&content);
    // The size the pictures are drawn at, so the pad's price follows the pad on screen.
    world->GetService<engine::UiService>().SetScreenSize(engine::Vec2(kWidth, kHeight));
    // The Default claw has two size levels from earlier play: the panel shows them earned.
    engine::SaveStore::Install(nullptr);
    engine::SaveStore::Current().SetInt("DefaultSizeLevel", 2);
    app::EnterLevel(*world, kLevel, app::LevelEntry::Direct);
    world->Frame(kFrame);
    game::PoolManager::Instance()->GeneratePoolForObjects();
    game::GameManager::SetGameState(game::GameState::started);
    hero = world->FindWithTag("Player");
    catalogue = game::ClawUpgradeManager::Instance();
    station = world->FindFirst<game::UpgradeStation>();
    coins = game::CoinManager::Instance();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world->Frame(kFrame);
  }
  void PutHero(engine::Vec3 at) {
    if (auto* body = hero->Get<engine::Body>()) body->MoveTo(at);
    hero->transform().SetPosition(at);
  }
  // Zombies in a ring round `centre`, walking.
  void Ring(engine::Vec3 centre, int count, float radius) {
    auto* spawner = game::SpawnManager::Instance();
    engine::TemplateRef zombie = Content().LoadTemplate("templates/zombie.json");
    for (int i = 0; i < count; ++i) {
      float a = 6.2832f * static_cast<float>(i) / static_cast<float>(count);
      engine::SceneObject* z = game::PoolManager::Instance()->DequeueObject(zombie);
      if (!z) continue;
      z->transform().SetParent(nullptr, true);
      z->transform().SetPosition(centre +
                                 engine::Vec3(radius * std::sin(a), 0, radius * std::cos(a)));
      auto* machine = z->Get<game::EnemyStateMachine>();
      if (auto* controller = z->Get<game::EnemyController>())
        controller->target = spawner->EnemyTargetStructure;
      spawner->UpdateWaveEnemies(machine, game::WaveEnemyAction::add);
      z->SetActive(true);
      // Zombies wait idle for their wave; these walk at once.
      machine->ChangeState(machine->walking);
    }
  }
  int Frozen() {
    int n = 0;
    for (const auto& ref : game::SpawnManager::Instance()->waveEnemies)
      if (auto* z = ref.Get(); z && z->currentState == &z->frozen) ++n;
    return n;
  }
  int Pulled() {
    int n = 0;
    for (const auto& ref : game::SpawnManager::Instance()->waveEnemies)
      if (auto* z = ref.Get(); z && z->currentState == &z->magnetizing) ++n;
    return n;
  }

  std::unique_ptr<engine::World> world;
  engine::SceneObject* hero = nullptr;
  game::ClawUpgradeManager* catalogue = nullptr;
  game::UpgradeStation* station = nullptr;
  game::CoinManager* coins = nullptr;
};

TEST_F(ClawShopRender, TheRingFillsAsCoinsGoIn) {
  // Standing there with nothing to pay until the camera has settled, then 15 coins go in.
  coins->mainCurrentCoin = 0;
  PutHero(station->transform().Position());
  Frames(90);
  engine::Vec3 pad = engine::Camera::Main()->WorldToScreenPoint(station->transform().Position(),
                                                                engine::Vec2(kWidth, kHeight));
  // Pixels round the pad that turned gold between two pictures.
  auto turnedGold = [&](const render_test::Frame& from, const render_test::Frame& to) {
    int x0 = static_cast<int>(pad.x), y0 = static_cast<int>(pad.y), n = 0;
    for (int y = std::max(0, y0 - 60); y < std::min(kHeight, y0 + 60); ++y)
      for (int x = std::max(0, x0 - 60); x < std::min(kWidth, x0 + 60); ++x)
        if (!IsGold(from.At(x, y)) && IsGold(to.At(x, y))) ++n;
    return n;
  };
  render_test::Frame empty = Draw(*world, kWidth, kHeight);
  coins->mainCurrentCoin = 15;
  station->UpgradeCheck(15);
  Frames(40);
  // Most of the price of 25 is paid: the ring is filled over half way round.
  EXPECT_GT(station->FillingImage->FillAmount(), 0.5f);
  EXPECT_LT(station->FillingImage->FillAmount(), 0.7f);
  EXPECT_EQ(station->UpgradeText->Text(), "10");
  EXPECT_GT(turnedGold(empty, Draw(*world, kWidth, kHeight)), 150);
}

TEST_F(ClawShopRender, ThePanelOpensWithCardsAndPips) {
  coins->mainCurrentCoin = 60;
  int closed = Draw(*world, kWidth, kHeight).CountAll(IsGold);
  PutHero(station->transform().Position());
  Frames(60);
  ASSERT_TRUE(catalogue->UpgradePanel->ActiveSelf());
  Frames(20);
  EXPECT_FLOAT_EQ(engine::Time::Scale(), 0.01f);
  // The six gold upgrade buttons and the earned pips.
  auto shown = Draw(*world, kWidth, kHeight);
  EXPECT_GT(shown.CountAll(IsGold), closed + 5000);
  engine::Transform& sizePips = catalogue->UpgradePanel->transform().Child(1).Child(1);
  EXPECT_EQ(sizePips.ChildCount(), catalogue->Claw(0)->SizeList.size());
}

TEST_F(ClawShopRender, TheClawGrowsAfterASizeUpgrade) {
  auto* claw = world->FindFirst<game::DefaultGrappler>();
  engine::Transform& mount = *claw->Claw()->transform().Parent();
  float before = mount.LocalScale().x;
  station->DefaultSizeUpgrade();
  station->DefaultSizeUpgrade();
  Frames(60);
  EXPECT_GT(mount.LocalScale().x, before);
  Draw(*world, kWidth, kHeight);
}

TEST_F(ClawShopRender, ZombiesFrozenInIce) {
  catalogue->ClawTypeChange(game::ClawType::Ice);
  Frames(1);
  engine::Vec3 point = hero->transform().Position() + engine::Vec3(4, 1, 2);
  Ring({point.x, 0, point.z}, 8, 2.5f);
  Frames(10);
  int before = Draw(*world, kWidth, kHeight).CountAll(IsPale);
  engine::SceneObject& at = world->CreateObject("ClosingPoint");
  at.transform().SetPosition(point);
  catalogue->currentClawScript->ApplyEffect(at.transform());
  Frames(3);
  EXPECT_GE(Frozen(), 6);
  EXPECT_GT(Draw(*world, kWidth, kHeight).CountAll(IsPale), before + 1500);
}

TEST_F(ClawShopRender, TheElectricBallDrawsZombiesIn) {
  catalogue->ClawTypeChange(game::ClawType::Magnet);
  Frames(1);
  engine::Vec3 point = hero->transform().Position() + engine::Vec3(4, 2, 2);
  Ring({point.x, 0, point.z}, 8, 2);
  Frames(2);
  engine::SceneObject& at = world->CreateObject("ClosingPoint");
  at.transform().SetPosition(point);
  catalogue->currentClawScript->ApplyEffect(at.transform());
  Frames(30);
  EXPECT_GE(Pulled(), 6);
  EXPECT_GT(Draw(*world, kWidth, kHeight).CountAll(IsIcy), 5000);
}

}  // namespace
