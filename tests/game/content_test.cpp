#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/level_start.h"
#include "engine/content/content_library.h"
#include "engine/effects/blend_shape_mesh.h"
#include "engine/effects/haptic_feedback.h"
#include "engine/effects/mesh_renderer.h"
#include "engine/effects/particle_effect.h"
#include "engine/input/input.h"
#include "engine/input/joystick.h"
#include "engine/motion/animation_controller.h"
#include "engine/motion/motion.h"
#include "engine/motion/register_motion_types.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_service.h"
#include "engine/ui/ui_text.h"
#include "engine/view/camera.h"
#include "engine/view/world_anchor.h"
#include "game/core/event_manager.h"
#include "game/core/game_manager.h"
#include "game/core/haptic_manager.h"
#include "game/enemies/enemy_state_machine.h"
#include "game/landmark/base_structure.h"
#include "game/landmark/health_bar_controller.h"
#include "game/landmark/hospital.h"
#include "game/registry.h"
#include "game/ui/button_manager.h"
#include "game/ui/ui_manager.h"
#include "game/ui/unlock_controller.h"
#include "game/ui/wave_banner.h"
#include "game/waves/spawn_manager.h"
#include "game/waves/wave_transition.h"
#include "tests/support/scratch_path.h"
#include "tests/support/test_world.h"

namespace {

using engine::SceneObject;

SceneObject& At(SceneObject& root, std::initializer_list<size_t> path) {
  engine::Transform* t = &root.transform();
  for (size_t i : path) {
    EXPECT_LT(i, t->ChildCount()) << "below " << t->object().name;
    if (i >= t->ChildCount()) return root;
    t = &t->Child(i);
  }
  return t->object();
}

class OwnContent : public testing::Test {
 protected:
  void SetUp() override {
    game::RegisterGameTypes(engine::Registry::Global());
    engine::RegisterMotionTypes(engine::Registry::Global());
  }
  test::TestWorld run{test::RepoContent()};
};

TEST_F(OwnContent, TheZombieCarriesItsIceCubeAtChildThreeAndItsAnimationGraphParameters) {
  engine::TemplateRef zombie = run.content().LoadTemplate("templates/zombie.json");
  ASSERT_TRUE(zombie);
  SceneObject& root = *zombie.root;
  EXPECT_EQ(root.layer(), engine::Layers::ByName("Enemy"));
  EXPECT_EQ(At(root, {3}).name, "IceCube");
  EXPECT_NE(At(root, {3}).Get<engine::BlendShapeMesh>(), nullptr);
  auto* machine = root.Get<game::EnemyStateMachine>();
  ASSERT_NE(machine, nullptr);
  EXPECT_EQ(machine->rend.Get(), At(root, {0}).Get<engine::MeshRenderer>());
  EXPECT_TRUE(machine->bloodParticle);
  auto* animator = root.Get<engine::AnimationController>();
  ASSERT_TRUE(animator && animator->graph);
  std::vector<std::string> names;
  for (const auto& p : animator->graph->parameters) names.push_back(p.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Run", "Idle"}));
}

TEST_F(OwnContent, TheUiRootKeepsEveryElementWhereTheGameLooksForIt) {
  engine::TemplateRef ui = run.content().LoadTemplate("templates/ui_root.json");
  ASSERT_TRUE(ui);
  SceneObject& root = *ui.root;
  auto* hud = root.Get<game::UIManager>();
  ASSERT_NE(hud, nullptr);
  EXPECT_NE(root.Get<game::UnlockController>(), nullptr);
  EXPECT_EQ(hud->upgradePanelGameObject.Get(), &At(root, {2, 3}));
  EXPECT_EQ(hud->clawChangePanelGameObject.Get(), &At(root, {2, 4}));
  EXPECT_NE(At(root, {2, 1, 1}).Get<engine::UIText>(), nullptr);  // the coin counter
  EXPECT_EQ(At(root, {2, 3}).transform().ChildCount(), 14u);
  for (size_t button = 4; button <= 9; ++button)
    EXPECT_NE(At(root, {2, 3, button, 1}).Get<engine::AnimationController>(), nullptr) << button;
  for (size_t card = 1; card <= 3; ++card) {
    EXPECT_NE(At(root, {2, 3, card, 0, 0}).Get<engine::UIImage>(), nullptr);
    EXPECT_GE(At(root, {2, 3, card, 1}).transform().ChildCount(), 1u);
    EXPECT_GE(At(root, {2, 3, card, 2}).transform().ChildCount(), 1u);
    EXPECT_NE(At(root, {2, 3, card, 3, 1}).Get<engine::UIImage>(), nullptr);
    EXPECT_GE(At(root, {2, 4, card}).transform().ChildCount(), 1u);
  }
  EXPECT_NE(At(root, {3, 0, 1, 0}).Get<engine::UIImage>(), nullptr);
  EXPECT_NE(At(root, {3, 0, 1, 1}).Get<engine::UIImage>(), nullptr);
  EXPECT_NE(At(root, {3, 0, 0, 1}).Get<engine::UIImage>(), nullptr);
  EXPECT_NE(At(root, {3, 0, 0, 2}).Get<engine::UIText>(), nullptr);
  EXPECT_EQ(At(root, {3, 1}).name, "NextButton");
  EXPECT_NE(At(root, {5, 0, 1}).Get<engine::ParticleEffect>(), nullptr);
  EXPECT_EQ(hud->DurabilityText->Text(), "100/100");
  EXPECT_EQ(At(root, {4, 0}).Get<engine::UIText>()->Text(), "TAP TO START");
  auto* haptics = At(root, {8}).Get<game::HapticManager>();
  ASSERT_NE(haptics, nullptr);
  EXPECT_TRUE(haptics->LightHaptic && haptics->MediumHaptic && haptics->SoftHaptic);
}

TEST_F(OwnContent, TheArenaLandmarkHasItsHealthBarAndCollider) {
  engine::TemplateRef arena = run.content().LoadTemplate("templates/arena.json");
  ASSERT_TRUE(arena);
  engine::Transform* landmark = arena.root->transform().Find("Landmark");
  ASSERT_NE(landmark, nullptr);
  EXPECT_NE(landmark->object().Get<game::BaseStructure>(), nullptr);
  engine::Transform* bar = landmark->Find("HealthBar/Fill");
  ASSERT_NE(bar, nullptr);
  auto* health = bar->object().Get<game::HealthBarController>();
  ASSERT_NE(health, nullptr);
  EXPECT_FLOAT_EQ(health->TargetFill(), 1);
}

}  // namespace

namespace {

// The first level as shipped, started through the loading scene.
class ShippedLevel : public testing::Test {
 protected:
  void SetUp() override {
    game::RegisterGameTypes(engine::Registry::Global());
    engine::RegisterMotionTypes(engine::Registry::Global());
    ASSERT_TRUE(app::LoadLevel(run.world(), 1));
    run.Step(2);
    ui = engine::Scene::FindFirst<game::UIManager>();
    ASSERT_NE(ui, nullptr);
  }
  void TearDown() override { engine::Time::SetScale(1); }
  SceneObject& Under(std::initializer_list<size_t> path) { return At(ui->object(), path); }

  struct Panel {
    const char* name;
    SceneObject* object;  // null when the level lacks it
  };
  // The panels that take the whole screen when they open.
  std::vector<Panel> ScreenPanels() {
    engine::Transform* settings = Under({}).transform().Find("SettingsPanel");
    return {{"pause", ui->buttonManager->PausePanel.Get()},
            {"settings", settings ? &settings->object() : nullptr},
            {"lose", ui->losePanelGameObject.Get()},
            {"win", ui->winPanelGameObject.Get()},
            {"upgrade", ui->upgradePanelGameObject.Get()},
            {"claw change", ui->clawChangePanelGameObject.Get()}};
  }

  test::TestWorld run{test::RepoContent()};
  game::UIManager* ui = nullptr;
};

TEST_F(ShippedLevel, TheFirstTapStartsPlayAndAWinShowsTheFirstUnlock) {
  EXPECT_EQ(ui->levelText->Text(), "LEVEL 1");
  EXPECT_TRUE(ui->startPanelGameObject->ActiveSelf());
  EXPECT_FALSE(Under({3, 0}).ActiveSelf());  // the unlock display waits for a win
  app::TapStartPanel(run.world());
  run.Step(1);
  EXPECT_FALSE(ui->startPanelGameObject->ActiveSelf());
  EXPECT_TRUE(ui->StartedGame);

  game::EventManager::Invoke_OnChangeWinPanelCondition(true);
  EXPECT_TRUE(Under({3, 0}).ActiveSelf());
  EXPECT_EQ(Under({3, 0, 0, 2}).Get<engine::UIText>()->Text(), "%100");
  run.StepSeconds(1.6f);
  EXPECT_TRUE(ui->winPanelGameObject->ActiveSelf());
  EXPECT_TRUE(Under({3, 1}).ActiveSelf());
}

TEST_F(ShippedLevel, ALandmarkHitShowsOnTheGaugeAndFeelsMedium) {
  auto* landmark = engine::Scene::FindFirst<game::BaseStructure>();
  ASSERT_NE(landmark, nullptr);
  size_t before = run.HapticPlays();
  landmark->GetDamage(7);
  EXPECT_EQ(ui->DurabilityText->Text(), "93/100");
  EXPECT_EQ(run.HapticPlays(), before + 1);
  EXPECT_NEAR(engine::Scene::FindFirst<game::HealthBarController>()->TargetFill(), 0.93f, 1e-5f);
}

// The follow camera looks from behind and above: a hero just beyond the landmark stands
// behind the tower, which fades while it is in the way so the hero and its catch stay in sight.
TEST_F(ShippedLevel, TheLandmarkNeverHidesTheHero) {
  app::TapStartPanel(run.world());
  run.Step(1);
  SceneObject* hero = engine::Scene::FindWithTag("Player");
  ASSERT_NE(hero, nullptr);
  engine::Body* body = hero->Get<engine::Body>();
  ASSERT_NE(body, nullptr);
  auto* landmark = engine::Scene::FindFirst<game::BaseStructure>();
  ASSERT_NE(landmark, nullptr);
  engine::Transform* tower = landmark->transform().Find("Tower");
  ASSERT_NE(tower, nullptr);
  auto opacity = [&] { return tower->object().Get<engine::MeshRenderer>()->color.a; };
  struct Spot {
    engine::Vec3 at;
    bool behind;
  } spots[] = {{{0, 0, 3.4f}, true}, {{2, 0, 3.2f}, true}, {{0, 0, 5}, true},
               {{0, 0, -8}, false},  {{9, 0, 0}, false},   {{0, 0, 14}, false}};
  for (const Spot& s : spots) {
    body->MoveTo(s.at);
    hero->transform().SetPosition(s.at);
    run.StepSeconds(1.5f);
    if (s.behind) {
      EXPECT_LT(opacity(), 0.5f) << s.at.x << ", " << s.at.z;
    } else {
      EXPECT_FLOAT_EQ(opacity(), 1) << s.at.x << ", " << s.at.z;
    }
  }
}

// The level title and the coin count sit on a backing of their own, and the bar over the
// landmark stays clear of it, wherever the landmark is seen.
TEST_F(ShippedLevel, TheTopBarHasABackingThatTheLandmarksBarKeepsClearOf) {
  SceneObject& topBar = Under({0, 0});
  ASSERT_EQ(topBar.name, "TopBar");
  auto* backing = topBar.Get<engine::UIImage>();
  ASSERT_NE(backing, nullptr) << "the white title and coin count need something dark behind them";
  EXPECT_GE(backing->color.a, 0.5f);
  EXPECT_LT(backing->color.r + backing->color.g + backing->color.b, 1.2f);
  auto& screen = run.world().GetService<engine::UiService>();
  screen.Layout();
  engine::ScreenRect bar = topBar.Get<engine::UIRect>()->GetScreenRect();
  engine::ScreenRect coins = Under({2, 1}).Get<engine::UIRect>()->GetScreenRect();
  EXPECT_GE(coins.min.y, bar.min.y) << "the coin count is on the backing";

  SceneObject* hero = engine::Scene::FindWithTag("Player");
  ASSERT_NE(hero, nullptr);
  auto* landmark = engine::Scene::FindFirst<game::BaseStructure>();
  engine::Transform* health = landmark->transform().Find("HealthBar");
  ASSERT_NE(health, nullptr);
  // At the start, and with the hero far south so that the landmark is seen near the top.
  for (engine::Vec3 at : {hero->transform().Position(), engine::Vec3(0, 0, -20)}) {
    hero->Get<engine::Body>()->MoveTo(at);
    hero->transform().SetPosition(at);
    run.StepSeconds(1.5f);
    screen.Layout();
    engine::ScreenRect r = health->object().Get<engine::UIRect>()->GetScreenRect();
    EXPECT_LE(r.max.y, bar.min.y + 0.5f) << at.z;
  }
}

}  // namespace

namespace {

// The shipped content copied aside with one file changed, so each case shows one fault.
struct BadCopy {
  const char* name;
  const char* file;
  std::string from, to;
  std::string errorFile;
  std::string pointerEnd;  // the JSON pointer ends with this
  std::string reason;      // a part of the reason
};

void PrintTo(const BadCopy& c, std::ostream* os) {
  *os << c.name;
}

class PaymentContentErrors : public testing::TestWithParam<BadCopy> {};

TEST_P(PaymentContentErrors, NameTheFileThePlaceAndTheReasonAtLoad) {
  const BadCopy& c = GetParam();
  test::TestWorld every;  // every type registered, as the game has them
  namespace fs = std::filesystem;
  fs::path dir = test::ScratchPath("clawward_bad_" + std::string(c.name));
  fs::remove_all(dir);
  fs::copy(test::RepoContent(), dir, fs::copy_options::recursive);
  fs::path file = dir / c.file;
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t at = text.find(c.from);
  ASSERT_NE(at, std::string::npos) << c.from;
  text.replace(at, c.from.size(), c.to);
  std::ofstream(file, std::ios::trunc) << text;

  try {
    engine::ContentLibrary library(dir);
    library.CheckAll();
    ADD_FAILURE() << "no content error";
  } catch (const engine::ContentError& e) {
    EXPECT_EQ(e.file(), c.errorFile);
    EXPECT_TRUE(e.pointer().ends_with(c.pointerEnd)) << e.pointer();
    EXPECT_THAT(e.reason(), testing::HasSubstr(c.reason));
  }
  fs::remove_all(dir);
  engine::Layers::Reset();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PaymentContentErrors,
    testing::Values(
        BadCopy{"NoScreenCoins", "templates/ui_root.json", "\"poolSize\": 24", "\"poolSize\": 0",
                "templates/ui_root.json", "/poolSize", "at least one coin"},
        BadCopy{"NegativeWorth", "templates/zombie.json", "\"coinValue\": 5", "\"coinValue\": -1",
                "templates/zombie.json", "/coinValue", "negative"},
        BadCopy{"NoHealingArea", "templates/hospital.json",
                "\"healingArea\": {\n    \"ref\": \"Hospital/HealingArea\"\n   },", "",
                "templates/hospital.json", "/healingArea", "healing area"},
        BadCopy{"NoAllySpawnPoint", "templates/hospital.json",
                "\"allySpawnPoint\": {\n    \"ref\": \"Hospital/AllySpawnPoint\"\n   },", "",
                "templates/hospital.json", "/allySpawnPoint", "ally spawn point"},
        BadCopy{"NoTriggerVolume", "templates/hospital.json", "\"isTrigger\": true",
                "\"isTrigger\": false", "templates/hospital.json", "/components/1",
                "trigger volume"},
        BadCopy{"SpawnEffectNotPooled", "scenes/level1.json",
                "{\n            \"template\": \"templates/ally_spawn_effect.json\"\n          }",
                "{\n            \"template\": \"templates/zombie.json\"\n          }",
                "scenes/level1.json", "/objects/2", "pooled templates"},
        BadCopy{"AlliesPassThroughZombies", "assets/project.json", "[\"Enemy\", \"Grabbed\"],",
                "[\"Enemy\", \"Grabbed\"], [\"Ally\", \"Enemy\"],", "scenes/level1.json",
                "/objects/2", "layer table"}),
    [](const testing::TestParamInfo<BadCopy>& c) { return std::string(c.param.name); });

// The win screen: its dark overlay goes under the unlock display and the NEXT LEVEL button,
// the title stays off the unlock picture, and the claw button and the landmark's bar go under
// the overlay.
TEST_F(ShippedLevel, TheWinPanelsOverlayIsUnderItsOwnContent) {
  app::TapStartPanel(run.world());
  run.Step(1);
  game::GameManager::SetGameState(game::GameState::win);
  game::EventManager::Invoke_OnChangeWinPanelCondition(true);
  run.StepSeconds(3);
  ASSERT_TRUE(ui->winPanelGameObject->ActiveSelf());
  SceneObject& next = Under({3, 1});
  ASSERT_TRUE(next.ActiveInHierarchy());
  const engine::DrawList& list = run.world().GetService<engine::UiService>().BuildDrawList();
  // The first item drawn of the object or anything under it.
  auto firstOf = [&](SceneObject& o) {
    for (size_t i = 0; i < list.items.size(); ++i) {
      const SceneObject* source = list.items[i].source;
      if (source == &o || (source && source->transform().IsChildOf(o.transform())))
        return static_cast<int>(i);
    }
    return -1;
  };
  int overlay = firstOf(*ui->winPanelGameObject);
  ASSERT_GE(overlay, 0);
  EXPECT_GT(firstOf(next), overlay) << "the NEXT LEVEL button is drawn over the overlay";
  EXPECT_GT(firstOf(Under({3, 0, 1, 0})), overlay) << "the unlock picture too";
  SceneObject* hero = engine::Scene::FindWithTag("Player");
  engine::Transform* rig = hero ? hero->transform().Parent() : nullptr;
  engine::Transform* claw = rig ? rig->Find("CooldownCircle") : nullptr;
  ASSERT_NE(claw, nullptr);
  EXPECT_EQ(firstOf(claw->object()), -1) << "the claw button leaves the win screen";
  engine::Transform* bar =
      engine::Scene::FindFirst<game::BaseStructure>()->transform().Find("HealthBar");
  ASSERT_GE(firstOf(bar->object()), 0);
  EXPECT_LT(firstOf(bar->object()), overlay) << "the landmark's bar goes under the overlay";
  // And so do the pads' displays on the ground.
  for (const char* pad : {"UpgradePad", "ClawChangePad"}) {
    for (const auto& root : run.world().Roots()) {
      if (root->name != pad) continue;
      SceneObject& display = root->transform().Child(0).object();
      int at = firstOf(display);
      if (at >= 0) {
        EXPECT_LT(at, overlay) << pad;
      }
    }
  }
  engine::ScreenRect title =
      ui->winPanelGameObject->transform().Child(0).object().Get<engine::UIRect>()->GetScreenRect();
  for (size_t part : {0, 1}) {
    engine::ScreenRect r = Under({3, 0, part}).Get<engine::UIRect>()->GetScreenRect();
    bool apart = title.max.y <= r.min.y || title.min.y >= r.max.y;
    EXPECT_TRUE(apart) << "the title is printed across the unlock display's part " << part;
  }
  engine::ScreenRect button = next.Get<engine::UIRect>()->GetScreenRect();
  EXPECT_GE(title.min.y, button.max.y) << "the title stays above the NEXT LEVEL button";
  game::GameManager::SetGameState(game::GameState::loaded);
}

// Play's own buttons leave the end screens: beside TRY AGAIN or NEXT LEVEL, the claw button and
// the pause button looked as live as the panel's. A pause keeps them, dimmed under its panel, as
// play goes on after it.
class ShippedLevelEnd : public ShippedLevel, public testing::WithParamInterface<game::GameState> {
 protected:
  bool Drawn(const SceneObject& o) {
    const engine::DrawList& list = run.world().GetService<engine::UiService>().BuildDrawList();
    for (const auto& item : list.items)
      if (item.source == &o || (item.source && item.source->transform().IsChildOf(o.transform())))
        return true;
    return false;
  }
};

TEST_P(ShippedLevelEnd, ShowsNoneOfPlaysButtons) {
  const bool won = GetParam() == game::GameState::win;
  SceneObject* hero = engine::Scene::FindWithTag("Player");
  engine::Transform* rig = hero ? hero->transform().Parent() : nullptr;
  engine::Transform* clawButton = rig ? rig->Find("CooldownCircle") : nullptr;
  engine::Transform* pauseButton = Under({}).transform().Find("HUD/PauseButton");
  ASSERT_NE(clawButton, nullptr);
  ASSERT_NE(pauseButton, nullptr);
  app::TapStartPanel(run.world());
  run.Step(1);
  ui->buttonManager->PressPauseButton();
  run.Step(1);
  EXPECT_TRUE(Drawn(clawButton->object())) << "paused";
  EXPECT_TRUE(Drawn(pauseButton->object())) << "paused";
  ui->buttonManager->PressResumeButton();

  game::GameManager::SetGameState(GetParam());
  if (won)
    game::EventManager::Invoke_OnChangeWinPanelCondition(true);
  else
    game::EventManager::Invoke_OnChangeLosePanelCondition(true);
  run.StepSeconds(3);
  SceneObject* panel = won ? ui->winPanelGameObject.Get() : ui->losePanelGameObject.Get();
  ASSERT_TRUE(panel->ActiveSelf());
  EXPECT_FALSE(Drawn(clawButton->object())) << "the claw button";
  EXPECT_FALSE(Drawn(pauseButton->object())) << "the pause button";
  game::GameManager::SetGameState(game::GameState::loaded);
}

// A cleared wave says so once: the wave display's "Wave cleared!" and, apart from it, the
// banner with what the display lacks, the wave's number. The banner once said "WAVE 1 CLEARED"
// across the display, the same words twice in two styles.
TEST_F(ShippedLevel, AClearedWaveIsToldOnceWithItsNumber) {
  auto* banner = engine::Scene::FindFirst<game::WaveBanner>();
  auto* display = engine::Scene::FindFirst<game::WaveTransition>();
  auto* spawner = game::SpawnManager::Instance();
  ASSERT_TRUE(banner && display && spawner);
  engine::Transform* said = display->transform().Find("Text");
  ASSERT_NE(said, nullptr);
  app::TapStartPanel(run.world());
  run.Step(1);
  spawner->currentWaveIndex = 1;
  game::GameEvents::Current().OnWaveCleared.Raise();
  run.StepSeconds(0.5f);
  ASSERT_TRUE(banner->Shown());
  EXPECT_EQ(said->object().Get<engine::UIText>()->Text(), "Wave cleared!");
  const std::string told = banner->text->Text();
  EXPECT_THAT(told, testing::HasSubstr("1"));
  EXPECT_THAT(told, testing::Not(testing::HasSubstr("CLEAR")));
  auto& service = run.world().GetService<engine::UiService>();
  for (engine::Vec2 screen : {engine::Vec2(540, 960), engine::Vec2(1080, 1920),
                              engine::Vec2(540, 1170), engine::Vec2(768, 1024)}) {
    service.SetScreenSize(screen);
    service.Layout();
    engine::ScreenRect b = banner->text->object().Get<engine::UIRect>()->GetScreenRect();
    engine::ScreenRect d = display->object().Get<engine::UIRect>()->GetScreenRect();
    bool apart = b.max.y <= d.min.y || b.min.y >= d.max.y;
    EXPECT_TRUE(apart) << "the banner is printed across the wave display at " << screen.x << " x "
                       << screen.y;
  }
}

INSTANTIATE_TEST_SUITE_P(WonOrLost, ShippedLevelEnd,
                         testing::Values(game::GameState::win, game::GameState::fail),
                         [](const testing::TestParamInfo<game::GameState>& p) {
                           return std::string(p.param == game::GameState::win ? "Won" : "Lost");
                         });

}  // namespace

namespace {

// A healed zombie is an ally from head to hands, and a zombie again is the zombie's colour all
// over: the head and arms take the role's colour with the body, and the ice cube and the ally's
// mark keep their own.
TEST_F(ShippedLevel, AnAllyWearsTheAllysColourOnItsWholeFigure) {
  app::TapStartPanel(run.world());
  game::EnemyStateMachine* zombie = nullptr;
  for (int i = 0; i < 600 && !zombie; ++i) {
    run.Step(1);
    std::vector<game::EnemyStateMachine*> all;
    run.world().FindAll(all);
    for (auto* m : all)
      if (m->object().ActiveInHierarchy() && m->currentState == &m->walking) zombie = m;
  }
  ASSERT_NE(zombie, nullptr) << "no zombie came in 10 s";
  auto figure = [&] {
    std::vector<engine::MeshRenderer*> parts;
    auto walk = [&](auto& self, engine::Transform& t) -> void {
      if (t.object().name == "IceCube" || t.object().name == "AllyMark") return;
      if (auto* r = t.object().Get<engine::MeshRenderer>()) parts.push_back(r);
      for (size_t i = 0; i < t.ChildCount(); ++i) self(self, t.Child(i));
    };
    walk(walk, zombie->transform());
    return parts;
  };
  ASSERT_GE(figure().size(), 4u) << "body, head and two arms";
  auto dominant = [](const engine::Color& c) {
    return c.b > c.r && c.b > c.g ? 'b' : c.g > c.r && c.g > c.b ? 'g' : 'r';
  };
  const char zombieHue = dominant(zombie->zombieColor), allyHue = dominant(zombie->allyColor);
  ASSERT_NE(zombieHue, allyHue) << "the two roles need colours apart";
  for (auto* r : figure()) EXPECT_EQ(dominant(r->color), zombieHue) << r->object().name;
  zombie->ChangeState(zombie->healed);
  for (auto* r : figure()) EXPECT_EQ(dominant(r->color), allyHue) << r->object().name;
  zombie->ChangeState(zombie->walking);
  for (auto* r : figure()) EXPECT_EQ(dominant(r->color), zombieHue) << r->object().name;
  game::GameManager::SetGameState(game::GameState::loaded);
}

}  // namespace

namespace {

// Every panel that dims the level covers all of it: once a panel draws, nothing from outside
// the UI root (the claw button, the wave countdown, the onboarding's hints, the landmark's bar,
// the pads' displays) draws over it.
TEST_F(ShippedLevel, NothingOfTheLevelDrawsOverAnOpenPanel) {
  app::TapStartPanel(run.world());
  run.StepSeconds(2);
  auto& service = run.world().GetService<engine::UiService>();
  auto sourceUnder = [](const engine::DrawItem& item, const SceneObject& o) {
    return item.source && (item.source == &o || item.source->transform().IsChildOf(o.transform()));
  };
  auto named = [&](const char* name) -> SceneObject* {
    for (const auto& root : run.world().Roots())
      if (root->name == name) return root.get();
    return nullptr;
  };
  // The level's own displays are there to be covered.
  const engine::DrawList& playing = service.BuildDrawList();
  for (const char* name : {"WaveHUD", "Onboarding"}) {
    SceneObject* o = named(name);
    ASSERT_NE(o, nullptr) << name;
    EXPECT_TRUE(std::any_of(playing.items.begin(), playing.items.end(),
                            [&](const engine::DrawItem& i) { return sourceUnder(i, *o); }))
        << name << " shows nothing while playing";
  }
  for (const Panel& p : ScreenPanels()) {
    ASSERT_NE(p.object, nullptr) << p.name;
    p.object->SetActive(true);
    const engine::DrawList& list = service.BuildDrawList();
    size_t first = list.items.size();
    for (size_t i = 0; i < list.items.size() && first == list.items.size(); ++i)
      if (sourceUnder(list.items[i], *p.object)) first = i;
    ASSERT_LT(first, list.items.size()) << "the " << p.name << " panel draws nothing";
    for (size_t i = first; i < list.items.size(); ++i) {
      const engine::DrawItem& item = list.items[i];
      ASSERT_NE(item.source, nullptr);
      EXPECT_TRUE(sourceUnder(item, ui->object()))
          << item.source->name << " (" << item.text << ") draws over the " << p.name << " panel";
    }
    p.object->SetActive(false);
  }
}

}  // namespace

namespace {

// The floating stick is the finger's mark in play. Under a panel that takes the screen it is
// not drawn at all, not even dimmed through the panel's overlay, while the finger held from
// play still steers; once the panel goes the ring is back under the finger.
TEST_F(ShippedLevel, TheStickIsNotDrawnWhileAFullScreenPanelIsShown) {
  app::TapStartPanel(run.world());
  run.StepSeconds(1);
  auto& service = run.world().GetService<engine::UiService>();
  SceneObject& area = Under({1});
  auto* stick = area.Get<engine::Joystick>();
  ASSERT_NE(stick, nullptr);
  auto ringDrawn = [&] {
    const engine::DrawList& list = service.BuildDrawList();
    return std::any_of(list.items.begin(), list.items.end(),
                       [&](const engine::DrawItem& i) { return i.source == &area; });
  };
  engine::Vec2 at = run.ScreenCentre() - engine::Vec2(0, 300);
  run.PointerDown(at);
  run.Step(1);
  run.PointerMove(at + engine::Vec2(200, 0));
  run.Step(1);
  ASSERT_TRUE(stick->Active());
  ASSERT_TRUE(ringDrawn()) << "the stick shows under the finger in play";
  std::vector<Panel> panels = ScreenPanels();
  panels.push_back({"unlock", &Under({3, 0})});
  panels.push_back({"next level", &Under({3, 1})});
  for (const Panel& p : panels) {
    ASSERT_NE(p.object, nullptr) << p.name;
    bool was = p.object->ActiveSelf();
    p.object->SetActive(true);
    EXPECT_FALSE(ringDrawn()) << "the stick shows over the " << p.name << " panel";
    EXPECT_TRUE(stick->Active()) << p.name;
    EXPECT_GT(stick->Horizontal(), 0.5f) << "the finger held from play still steers";
    p.object->SetActive(was);
  }
  EXPECT_TRUE(ringDrawn()) << "the ring is back once the panels are gone";
  run.PointerUp(at + engine::Vec2(200, 0));
  run.Step(1);
  game::GameManager::SetGameState(game::GameState::loaded);
}

// A panel over the game takes every press that lands on it: a tap on an end panel's dark overlay
// or on a station panel's card away from its buttons starts no stick and no throw below it.
struct CoveringPanel {
  const char* name;
  engine::Vec2 at;  // canvas units from the bottom left: in the stick's area, on no button
};
void PrintTo(const CoveringPanel& p, std::ostream* os) {
  *os << p.name;
}

class ShippedLevelPanel : public ShippedLevel, public testing::WithParamInterface<CoveringPanel> {
 protected:
  void Open(const std::string& name) {
    if (name == "win" || name == "lose") {
      const bool won = name == "win";
      game::GameManager::SetGameState(won ? game::GameState::win : game::GameState::fail);
      if (won)
        game::EventManager::Invoke_OnChangeWinPanelCondition(true);
      else
        game::EventManager::Invoke_OnChangeLosePanelCondition(true);
    } else if (name == "pause") {
      run.world().FindFirst<game::ButtonManager>()->PressPauseButton();
    } else if (name == "upgrade") {
      ui->OpenUpgradePanel();
    } else if (name == "claw change") {
      ui->OpenClawChangePanel();
    }
  }
};

TEST_P(ShippedLevelPanel, APressOnItGoesNoFurther) {
  app::TapStartPanel(run.world());
  run.StepSeconds(1);
  auto& service = run.world().GetService<engine::UiService>();
  auto& input = run.world().GetService<engine::InputState>();
  auto* stick = Under({1}).Get<engine::Joystick>();
  ASSERT_NE(stick, nullptr);
  Open(GetParam().name);
  // Frames rather than game time: the pause and the claw panel stop the clock.
  run.Step(150);
  const engine::Vec2 at = GetParam().at * service.CanvasScale();
  ASSERT_EQ(service.ButtonAt(at), nullptr) << "the press is meant to miss the buttons";
  run.PointerDown(at);
  run.Step(1);
  EXPECT_TRUE(input.PressOverUI());
  EXPECT_FALSE(stick->Active()) << "the stick took a press on the panel";
  run.PointerMove(at + engine::Vec2(200, 0));
  run.Step(1);
  EXPECT_EQ(stick->Horizontal(), 0);
  run.PointerUp(at + engine::Vec2(200, 0));
  run.Step(1);
  // The panel's own buttons still take their taps: none is hidden under its overlay. The win
  // panel's next-level button stands in the unlock display over it.
  std::vector<const SceneObject*> owners;
  for (const Panel& p : ScreenPanels())
    if (p.object && p.object->ActiveInHierarchy()) owners.push_back(p.object);
  if (GetParam().name == std::string("win")) owners.push_back(&Under({3}));
  std::vector<engine::UIButton*> shown;
  run.world().FindAll(shown);
  int reachable = 0;
  for (engine::UIButton* b : shown) {
    if (!b->IsActiveAndEnabled() || !b->interactable) continue;
    if (std::none_of(owners.begin(), owners.end(), [&](const SceneObject* o) {
          return b->transform().IsChildOf(o->transform());
        }))
      continue;
    engine::ScreenRect r = b->object().Get<engine::UIRect>()->GetScreenRect();
    if (r.max.x < 0 || r.min.y > service.ScreenSize().y || r.max.y < 0) continue;
    ++reachable;
    EXPECT_EQ(service.ButtonAt(r.Center()), b) << b->object().name << " is covered";
  }
  EXPECT_GT(reachable, 0) << "the panel has a button to leave it by";
  game::GameManager::SetGameState(game::GameState::loaded);
}

INSTANTIATE_TEST_SUITE_P(OverTheGame, ShippedLevelPanel,
                         testing::Values(CoveringPanel{"win", {150, 1100}},
                                         CoveringPanel{"lose", {150, 1100}},
                                         CoveringPanel{"pause", {150, 1100}},
                                         CoveringPanel{"upgrade", {60, 650}},
                                         CoveringPanel{"claw change", {60, 450}}),
                         [](const testing::TestParamInfo<CoveringPanel>& p) {
                           std::string name = p.param.name;
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

}  // namespace

namespace {

// The landmark's bar hangs over the tower wherever the camera sees it, but never climbs into
// the top strip: wherever the tower stands on the screen, on phones of every shape, the bar
// stays clear of the top bar, the durability gauge and the pause button.
TEST_F(ShippedLevel, TheLandmarksBarStaysClearOfTheTopStrip) {
  app::TapStartPanel(run.world());
  run.Step(1);
  auto& service = run.world().GetService<engine::UiService>();
  auto* landmark = engine::Scene::FindFirst<game::BaseStructure>();
  ASSERT_NE(landmark, nullptr);
  engine::Transform* bar = landmark->transform().Find("HealthBar");
  ASSERT_NE(bar, nullptr);
  auto* anchor = bar->object().Get<engine::WorldAnchor>();
  ASSERT_NE(anchor, nullptr);
  engine::Camera* camera = engine::Camera::Main();
  ASSERT_NE(camera, nullptr);
  engine::Transform& tower = landmark->transform();
  const engine::Vec3 home = tower.Position();
  struct Piece {
    const char* name;
    SceneObject* object;
  };
  const Piece top[] = {{"top bar", &Under({0, 0})},
                       {"pause button", &Under({0, 1})},
                       {"durability gauge", &Under({0, 2})}};
  for (engine::Vec2 screen :
       {engine::Vec2(540, 960), engine::Vec2(540, 1170), engine::Vec2(768, 1024)}) {
    service.SetScreenSize(screen);
    service.Layout();
    float depth = camera->WorldToScreenPoint(home + anchor->offset).z;
    // The tower seen under the pause button, under the gauge, at the top left, and in the
    // middle of the screen (where the bar is left where the camera puts it).
    for (engine::Vec2 seen : {screen - engine::Vec2(70, 150), screen - engine::Vec2(70, 20),
                              engine::Vec2(screen.x / 2, screen.y - 120),
                              engine::Vec2(80, screen.y - 150), screen * 0.5f}) {
      engine::Vec3 world = camera->ScreenToWorldPoint(engine::Vec3(seen, depth));
      tower.SetPosition(world - anchor->offset);
      anchor->Place();
      service.Layout();
      engine::ScreenRect r = bar->object().Get<engine::UIRect>()->GetScreenRect();
      for (const Piece& p : top) {
        engine::ScreenRect o = p.object->Get<engine::UIRect>()->GetScreenRect();
        bool apart =
            r.max.x <= o.min.x || r.min.x >= o.max.x || r.max.y <= o.min.y || r.min.y >= o.max.y;
        EXPECT_TRUE(apart) << "the bar over a tower seen at " << seen.x << ", " << seen.y
                           << " runs under the " << p.name << " at " << screen.x << " x "
                           << screen.y;
      }
    }
  }
  tower.SetPosition(home);
  game::GameManager::SetGameState(game::GameState::loaded);
}

}  // namespace

namespace {

// Level 2 shows its claw hint before the first tap, under the start panel: the panel's lines
// sit clear of every hint card, on a phone of the reference shape, a taller one and a tablet.
TEST_F(ShippedLevel, TheStartPanelsLinesClearTheHintCards) {
  auto& service = run.world().GetService<engine::UiService>();
  SceneObject* onboarding = nullptr;
  for (const auto& root : run.world().Roots())
    if (root->name == "Onboarding") onboarding = root.get();
  ASSERT_NE(onboarding, nullptr);
  engine::Transform& hints = onboarding->transform().Child(0);
  ASSERT_EQ(hints.ChildCount(), 6u);
  engine::Transform& panel = ui->startPanelGameObject->transform();
  for (engine::Vec2 screen :
       {engine::Vec2(540, 960), engine::Vec2(540, 1170), engine::Vec2(768, 1024)}) {
    service.SetScreenSize(screen);
    for (size_t h = 0; h < hints.ChildCount(); ++h) {
      SceneObject& card = hints.Child(h).object();
      bool was = card.ActiveSelf();
      card.SetActive(true);
      service.Layout();
      engine::ScreenRect c = card.Get<engine::UIRect>()->GetScreenRect();
      for (size_t i = 0; i < panel.ChildCount(); ++i) {
        auto* line = panel.Child(i).object().Get<engine::UIText>();
        if (!line) continue;
        engine::ScreenRect r = line->object().Get<engine::UIRect>()->GetScreenRect();
        // The glyphs' height about the rectangle's middle.
        float half = line->fontSize * service.CanvasScale() / 2;
        float mid = r.Center().y;
        EXPECT_TRUE(mid - half >= c.max.y || mid + half <= c.min.y)
            << "\"" << line->Text() << "\" crosses hint " << h << " at " << screen.x << " x "
            << screen.y;
      }
      card.SetActive(was);
    }
  }
}

}  // namespace

namespace {

// The camera looks from the south and the hospital's door faces the landmark, away from it: a
// hero walking in with a catch stands behind the building, which fades while it is in the way.
TEST_F(ShippedLevel, TheHospitalNeverHidesTheHeroAtItsDoor) {
  app::TapStartPanel(run.world());
  run.Step(1);
  SceneObject* hero = engine::Scene::FindWithTag("Player");
  ASSERT_NE(hero, nullptr);
  auto* hospital = engine::Scene::FindFirst<game::Hospital>();
  ASSERT_NE(hospital, nullptr);
  engine::Transform* walls = hospital->transform().Find("Building/Walls");
  ASSERT_NE(walls, nullptr);
  auto opacity = [&] { return walls->object().Get<engine::MeshRenderer>()->color.a; };
  struct Spot {
    engine::Vec3 local;  // in the hospital's frame: the door looks along +z
    bool behind;
  } spots[] = {{{0, 0, 0.6f}, true}, {{1, 0, 1.2f}, true}, {{0, 0, 9}, false},
               {{0, 0, -8}, false},  {{-8, 0, -2}, false}, {{0, 0, 0.6f}, true}};
  for (const Spot& s : spots) {
    engine::Vec3 at = hospital->transform().TransformPoint(s.local);
    at.y = 0;
    hero->Get<engine::Body>()->MoveTo(at);
    hero->transform().SetPosition(at);
    run.StepSeconds(1.5f);
    if (s.behind) {
      EXPECT_LT(opacity(), 0.5f) << s.local.x << ", " << s.local.z;
    } else {
      EXPECT_FLOAT_EQ(opacity(), 1) << s.local.x << ", " << s.local.z;
    }
  }
}

}  // namespace

namespace {

// A station panel slides up from below and must come to rest with all of it on the screen: its
// DONE and BACK buttons sit at its bottom edge. At the reference size and on a taller phone.
TEST_F(ShippedLevel, AnOpenStationPanelShowsEveryButtonOnTheScreen) {
  app::TapStartPanel(run.world());
  run.Step(1);
  auto& service = run.world().GetService<engine::UiService>();
  for (engine::Vec2 screen : {engine::Vec2(540, 960), engine::Vec2(540, 1170)}) {
    service.SetScreenSize(screen);
    // Plain functions, not pointers to members: GCC's undefined-behaviour checks misread a call
    // through a pointer to member here as a member access at a bad address.
    struct Panel {
      const char* name;
      void (*open)(game::UIManager&);
      void (*close)(game::UIManager&);
      SceneObject* object;
    };
    const Panel panels[] = {
        {"upgrade", [](game::UIManager& m) { m.OpenUpgradePanel(); },
         [](game::UIManager& m) { m.CloseUpgradePanel(); }, ui->upgradePanelGameObject.Get()},
        {"claw change", [](game::UIManager& m) { m.OpenClawChangePanel(); },
         [](game::UIManager& m) { m.CloseClawChangePanel(); },
         ui->clawChangePanelGameObject.Get()}};
    for (const Panel& p : panels) {
      ASSERT_NE(p.object, nullptr) << p.name;
      p.open(*ui);
      // The slide runs on the frame's own clock, whatever the time scale it leaves behind.
      for (int i = 0; i < 60; ++i) run.Step(1);
      service.Layout();
      std::vector<engine::UIButton*> buttons;
      auto walk = [&](auto& self, engine::Transform& t) -> void {
        if (!t.object().ActiveSelf()) return;
        if (auto* b = t.object().Get<engine::UIButton>()) buttons.push_back(b);
        for (size_t i = 0; i < t.ChildCount(); ++i) self(self, t.Child(i));
      };
      walk(walk, p.object->transform());
      ASSERT_FALSE(buttons.empty()) << p.name;
      for (engine::UIButton* b : buttons) {
        engine::ScreenRect r = b->object().Get<engine::UIRect>()->GetScreenRect();
        EXPECT_GE(r.min.y, 0) << b->object().name << " of the " << p.name << " panel at "
                              << screen.y << " px";
        EXPECT_LE(r.max.y, screen.y) << b->object().name;
        EXPECT_GE(r.min.x, 0) << b->object().name;
        EXPECT_LE(r.max.x, screen.x) << b->object().name;
      }
      p.close(*ui);
      for (int i = 0; i < 60; ++i) run.Step(1);
    }
  }
  engine::Time::SetScale(1);
  game::GameManager::SetGameState(game::GameState::loaded);
}

}  // namespace
