// What the screen says back: the landmark's flash, shake and fall, the wave-cleared banner, and
// the player's "reduce motion" choice that keeps all of them still.
#include <gtest/gtest.h>

#include <memory>

#include "app/bootstrap.h"
#include "engine/content/content_library.h"
#include "engine/effects/line_renderer.h"
#include "engine/physics/physics.h"
#include "engine/save/user_settings.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "game/core/game_events.h"
#include "game/core/game_manager.h"
#include "game/core/layers.h"
#include "game/ui/ally_mark.h"
#include "game/ui/ball_arcs.h"
#include "game/ui/landmark_feedback.h"
#include "game/ui/wave_banner.h"
#include "game/waves/level_enemies.h"
#include "tests/game/enemy_scene.h"
#include "tests/support/test_world.h"

namespace {

using engine::Vec3;

// The player's settings for one test, with reduce motion as asked; the defaults come back after.
struct MotionSetting {
  // Tests declare this before their scene, so the choice is stored before a component is built.
  // Locals are destroyed in reverse order, so it also outlasts the scene.
  explicit MotionSetting(bool reduce) {
    engine::SettingsStore::Install(std::make_unique<engine::SettingsStore>());
    engine::UserSettings s;
    s.reduceMotion = reduce;
    engine::SettingsStore::Current().Set(s);
  }
  ~MotionSetting() { engine::SettingsStore::Install(nullptr); }
};

// The arena's landmark with a drawn tower of two parts and one edge bar.
struct LandmarkScene {
  LandmarkScene() {
    auto& landmark = arena.landmark->object();
    auto tower = engine::SceneObject::CreateDetached("Tower");
    tower->transform().SetLocalPosition({0, 3, 0});
    // Taken before the move: the landmark owns the tower afterwards, and this raw pointer is how
    // the scene still reaches it.
    towerPart = tower.get();
    landmark.AddChild(std::move(tower));
    auto edge = engine::SceneObject::CreateDetached("Edge");
    edge->Add<engine::UIRect>();
    edgeBar = &edge->Add<engine::UIImage>();
    landmark.AddChild(std::move(edge));
    feedback = &landmark.Add<game::LandmarkFeedback>();
    feedback->landmark = arena.landmark;
    feedback->parts = {towerPart};
    feedback->edges = {edgeBar};
    // The game state is set through a static call and is not part of the arena, so the destructor
    // has to put it back to loaded or the next test would begin in a started game.
    game::GameManager::SetGameState(game::GameState::started);
    arena.Frames(1);
  }
  // The body runs before the members are destroyed, so the arena is still whole when the state
  // changes.
  ~LandmarkScene() { game::GameManager::SetGameState(game::GameState::loaded); }
  // Local to the landmark, so the resting value is the (0, 3, 0) given in the constructor.
  Vec3 TowerAt() const { return towerPart->transform().LocalPosition(); }

  // Declared first and so destroyed last: the pointers below lead to objects that its world owns.
  test::EnemyArena arena;
  engine::SceneObject* towerPart = nullptr;
  engine::UIImage* edgeBar = nullptr;
  game::LandmarkFeedback* feedback = nullptr;
};

TEST(LandmarkFeedback, AHitFlashesTheEdgesAndShakesTheTowerUnlessMotionIsReduced) {
  for (bool reduce : {false, true}) {
    MotionSetting setting(reduce);
    LandmarkScene s;
    EXPECT_EQ(s.edgeBar->color.a, 0) << "no flash before a hit";
    s.arena.landmark->GetDamage(10);
    s.arena.Frames(2);
    if (reduce) {
      EXPECT_EQ(s.edgeBar->color.a, 0);
      EXPECT_EQ(s.TowerAt(), Vec3(0, 3, 0));
    } else {
      // Two frames are about 0.03 s, so the flash must still be strong this soon after the hit.
      EXPECT_GT(s.edgeBar->color.a, 0.3f);
      EXPECT_NE(s.TowerAt(), Vec3(0, 3, 0));
    }
    // Both are short, and the tower is back where it stood.
    s.arena.Run(0.5f);
    // Half a second is 30 frames. The alpha must be exactly 0 by then, so a flash that only fades
    // close to nothing fails.
    EXPECT_EQ(s.edgeBar->color.a, 0) << "reduce motion " << reduce;
    EXPECT_EQ(s.TowerAt(), Vec3(0, 3, 0)) << "reduce motion " << reduce;
  }
}

TEST(LandmarkFeedback, ALostLevelCrumblesTheTowerIntoTheGround) {
  for (bool reduce : {false, true}) {
    MotionSetting setting(reduce);
    LandmarkScene s;
    s.arena.landmark->GetDamage(1000);
    s.arena.Frames(1);
    EXPECT_EQ(s.feedback->Crumbling(), !reduce);
    // The extra 0.2 s is 12 frames past the end of the fall, so the checks below read the final
    // pose.
    s.arena.Run(s.feedback->crumbleSeconds + 0.2f);
    if (reduce) {
      EXPECT_EQ(s.TowerAt(), Vec3(0, 3, 0)) << "it simply stands";
    } else {
      // Sunk by the whole depth, leaning: its top is lower and off to the side.
      EXPECT_LT(s.TowerAt().y, 3 - s.feedback->crumbleDepth + 1);
      // Only the size of the sideways shift is checked, so the tower may lean either way.
      EXPECT_GT(std::abs(s.TowerAt().x), 0.3f);
    }
    // A crumbled landmark flashes no more (the hits after the fall change nothing).
    s.arena.landmark->GetDamage(10);
    s.arena.Frames(1);
    EXPECT_EQ(s.edgeBar->color.a, 0);
  }
}

// A spawner with three waves and a banner on the screen.
struct BannerScene {
  BannerScene() {
    table.Levels.resize(1);
    table.Levels[0].Waves.resize(3);
    // The spawner is given the address of the scene's own table, which is why the table is
    // declared ahead of the arena and outlives it.
    arena.spawner->LevelEnemyInfo = &table;
    auto banner = engine::SceneObject::CreateDetached("Banner");
    banner->Add<engine::UIRect>();
    auto text = engine::SceneObject::CreateDetached("Text");
    text->Add<engine::UIRect>();
    label = &text->Add<engine::UIText>();
    banner->AddChild(std::move(text));
    shown = &banner->Add<game::WaveBanner>();
    shown->text = label;
    arena.world.Adopt(std::move(banner));
    game::GameManager::SetGameState(game::GameState::started);
    arena.Frames(1);
  }
  ~BannerScene() { game::GameManager::SetGameState(game::GameState::loaded); }
  // Plays the clear of wave number `wavesSpawned`, counted from 1. The index is written before the
  // event is raised, so a listener that reads the spawner during the call finds the new value.
  // With three waves, Clear(1) gives "WAVE 1" and Clear(3) is the last wave.
  void Clear(int wavesSpawned) {
    arena.spawner->currentWaveIndex = wavesSpawned;
    game::GameEvents::Current().OnWaveCleared.Raise();
    arena.Frames(1);
  }

  game::LevelEnemies table;
  test::EnemyArena arena;
  engine::UIText* label = nullptr;
  game::WaveBanner* shown = nullptr;
};

TEST(WaveBanner, NamesTheClearedWaveForAMomentButNotTheLastOne) {
  BannerScene s;
  EXPECT_FALSE(s.shown->Shown());
  s.Clear(1);
  ASSERT_TRUE(s.shown->Shown());
  EXPECT_EQ(s.label->Text(), "WAVE 1");
  // Waits 0.1 s, or six frames, beyond the banner's own time, so rounding to whole frames cannot
  // end the wait early.
  s.arena.Run(s.shown->seconds + 0.1f);
  EXPECT_FALSE(s.shown->Shown()) << "a moment only";
  s.Clear(2);
  EXPECT_EQ(s.label->Text(), "WAVE 2");
  s.arena.Run(s.shown->seconds + 0.1f);
  s.Clear(3);
  EXPECT_FALSE(s.shown->Shown()) << "the last wave's clear is the win panel's to tell";
}

TEST(WaveBanner, PopsInUnlessMotionIsReduced) {
  for (bool reduce : {false, true}) {
    MotionSetting setting(reduce);
    BannerScene s;
    s.Clear(1);
    // Clear has already run one frame, so this is the size at the start of the pop, before it can
    // settle at 1.
    float scale = s.label->transform().LocalScale().x;
    if (reduce)
      EXPECT_EQ(scale, 1);
    else
      EXPECT_NE(scale, 1);
  }
}

// --- readable units

TEST(AllyMark, AHealedFigureWearsItsMarkAndAZombieNone) {
  app::RegisterAllTypes();
  // Kept outside the loop so that it outlives each world, which holds a copy of a template loaded
  // from it.
  engine::ContentLibrary content(test::RepoContent());
  for (const char* path :
       {"templates/zombie.json", "templates/zombie_runner.json", "templates/zombie_brute.json"}) {
    engine::World world;
    engine::TemplateRef figure = content.LoadTemplate(path);
    engine::SceneObject& copy = world.CreateCopy(*figure.root);
    auto* mark = copy.Get<game::AllyMark>();
    ASSERT_NE(mark, nullptr) << path;
    // A frame runs before each check, so the mark may follow the layer in its update and need not
    // react inside SetLayer.
    world.Frame(1 / 60.f);
    EXPECT_FALSE(mark->Shown()) << path << ": a zombie wears no mark";
    copy.SetLayer(game::kAllyLayer);
    world.Frame(1 / 60.f);
    EXPECT_TRUE(mark->Shown()) << path << ": an ally does";
    // The mark is looks only: nothing of it collides.
    EXPECT_EQ(mark->mark->GetInChildren<engine::Collider>(true), nullptr) << path;
    // The same copy goes from zombie to ally and back, as a pooled object does, so a mark that is
    // only ever switched on fails here.
    copy.SetLayer(game::kZombieLayer);
    world.Frame(1 / 60.f);
    EXPECT_FALSE(mark->Shown()) << path << ": back in the pool as a zombie";
  }
}

TEST(BallArcs, CrackleFromTheCentreWithinTheBallUnlessMotionIsReduced) {
  for (bool reduce : {false, true}) {
    MotionSetting setting(reduce);
    engine::World world;
    auto ball = engine::SceneObject::CreateDetached("Ball");
    auto arcObject = engine::SceneObject::CreateDetached("Arc");
    auto& line = arcObject->Add<engine::LineRenderer>();
    // All six points start at the centre, so the rim check below passes only if the arcs have
    // really moved the last one.
    line.points.assign(6, Vec3(0));
    // With local points, each length below is a distance from the ball's centre wherever the ball
    // stands.
    line.useWorldSpace = false;
    ball->AddChild(std::move(arcObject));
    auto& arcs = ball->Add<game::BallArcs>();
    arcs.arcs = {&line};
    world.Adopt(std::move(ball));
    world.Frame(1 / 60.f);
    // A copy, because the line's own points may be rewritten by the frames that follow.
    std::vector<Vec3> first = line.points;
    EXPECT_EQ(first.front(), Vec3(0)) << "from the centre";
    EXPECT_NEAR(glm::length(first.back()), arcs.radius, 1e-4f) << "to the rim";
    for (const Vec3& p : first) EXPECT_LE(glm::length(p), arcs.radius + 2 * arcs.jitter);
    for (int i = 0; i < 10; ++i) world.Frame(1 / 60.f);
    // One changed point is enough to count as crackling, while reduced motion demands that all of
    // them stay exactly equal over the ten frames.
    EXPECT_EQ(line.points != first, !reduce) << "reduce motion " << reduce;
  }
}

}  // namespace
