// The claw: its throw cycle on the real hero template and animations, the grab registry, the
// cooldown and the zones that forbid throwing.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

#include "app/bootstrap.h"
#include "engine/content/content_library.h"
#include "engine/effects/mesh_renderer.h"
#include "engine/input/input.h"
#include "engine/motion/animation_controller.h"
#include "engine/save/save_store.h"
#include "engine/save/user_settings.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "game/core/game_events.h"
#include "game/core/game_manager.h"
#include "game/enemies/grab_manager.h"
#include "game/grappler/block_throw_ability.h"
#include "game/grappler/claw_blocked.h"
#include "game/grappler/default_grappler.h"
#include "game/grappler/grappler_controller.h"
#include "game/grappler/grappler_cool_down_handler.h"
#include "game/landmark/hospital.h"
#include "game/player/player_controller.h"
#include "game/ui/aim_ring.h"
#include "game/ui/button_manager.h"
#include "game/ui/camera_shake.h"
#include "game/ui/catch_feedback.h"
#include "game/upgrades/claw_change_station.h"
#include "game/upgrades/claw_upgrade_manager.h"
#include "game/upgrades/upgrade_station.h"
#include "game/waves/spawn_manager.h"
#include "tests/game/enemy_scene.h"
#include "tests/game/level_fixture.h"
#include "tests/support/test_world.h"

namespace {

using engine::Vec3;

// Counts the effects the claw applies.
class CountingClaw : public game::UpgradeableObject {
 public:
  int applied = 0;
  Vec3 where{0};
  void ApplyEffect(engine::Transform& efectPos) override {
    ++applied;
    where = efectPos.Position();
  }
};

// The real hero (template and animations) in the enemy tests' arena. The hero stands at
// (0, 0, -20) facing +z, so the claw reaches toward the landmark at the origin, and zombies
// around the grab point are still far from the landmark they walk to.
class ClawScene {
 public:
  // `scene`: the build index the arena pretends to be (-1: none).
  explicit ClawScene(game::GameType type = game::GameType::GrabEnabled, int scene = -1) {
    app::RegisterAllTypes();
    engine::SaveStore::Install(nullptr);
    if (scene >= 0) {
      for (const auto& root : arena.world.Roots()) arena.world.KeepAcrossLoads(*root);
      arena.world.SetSceneSource(&scenes);
      arena.world.LoadSceneNow(scene);
    }
    content = std::make_unique<engine::ContentLibrary>(test::RepoContent());
    auto managers = engine::SceneObject::CreateDetached("Game");
    managers->Add<game::GameManager>().GameType = type;
    arena.world.Adopt(std::move(managers));
    engine::TemplateRef heroTemplate = content->LoadTemplate("templates/hero.json");
    rig = &arena.world.CreateCopy(*heroTemplate.root);
    engine::Transform& claw = *rig->transform().Find("Hero/Claws/DefaultClaw");
    controller = claw.object().Get<game::GrapplerController>();
    grappler = claw.object().Get<game::DefaultGrappler>();
    cooldown = claw.object().Get<game::GrapplerCoolDownHandler>();
    arm = claw.object().Get<engine::AnimationController>();
    head = rig->transform().Find("Hero/Claws/DefaultClaw/Head");
    clawAnimator = grappler->claw->Get<engine::AnimationController>();
    hero = rig->transform().Find("Hero")->object().Get<game::PlayerController>();
    registry = rig->Get<game::GrabManager>();
    catalogue = rig->Get<game::ClawUpgradeManager>();
    circle = cooldown->coolDownCircle.Get();
    hero->CanMove = true;
    hero->transform().SetPosition({0, 0, -20});
    arena.Frames(1);
    catalogue->currentClawScript = &effect;
  }

  void Release() {
    auto& input = arena.world.GetService<engine::InputState>();
    input.PointerDown({540, 900});
    input.PointerUp({540, 900});
  }
  // Throws and runs until the throw's pull-back is over; returns the farthest the claw head got
  // (and in `largestStep` the most it moved in one frame).
  float ThrowAndWait(float* largestStep = nullptr) {
    Release();
    float reach = 0, step = 0, last = head->LocalPosition().z;
    arena.Frames(1);
    EXPECT_TRUE(grappler->throwed);
    for (int i = 0; i < 600 && grappler->throwed; ++i) {
      arena.Frames(1);
      float z = head->LocalPosition().z;
      reach = std::max(reach, z);
      step = std::max(step, std::abs(z - last));
      last = z;
    }
    EXPECT_FALSE(grappler->throwed);
    if (largestStep) *largestStep = step;
    return reach;
  }
  Vec3 GrabPoint() const { return grappler->Detector()->Position(); }
  // Where a throw's grab closes: the grab point ends about 6 m ahead of the claw's rest place.
  Vec3 Reach() const { return GrabPoint() + Vec3(0, 0, 5.3f); }
  // A zombie standing where a throw's grab closes.
  game::EnemyStateMachine& SpawnInReach() {
    Vec3 aim = Reach();
    return arena.Spawn({aim.x, 0, aim.z});
  }
  bool ClawIn(const char* state) const { return clawAnimator->IsInState(0, state); }
  bool Hangs(const game::EnemyStateMachine& z) const {
    return z.transform().Parent() == grappler->Detector();
  }

  // The content outlives the arena's world, which holds copies of its templates.
  std::unique_ptr<engine::ContentLibrary> content;
  test::EnemyArena arena;
  gametest::BuildScenes scenes = gametest::BuildScenes::Empty(4);
  CountingClaw effect;
  engine::SceneObject* rig = nullptr;
  game::GrapplerController* controller = nullptr;
  game::DefaultGrappler* grappler = nullptr;
  game::GrapplerCoolDownHandler* cooldown = nullptr;
  engine::AnimationController* arm = nullptr;
  engine::AnimationController* clawAnimator = nullptr;
  engine::Transform* head = nullptr;
  game::PlayerController* hero = nullptr;
  game::GrabManager* registry = nullptr;
  game::ClawUpgradeManager* catalogue = nullptr;
  engine::UIImage* circle = nullptr;
};

bool SameColor(const engine::Color& a, const engine::Color32& b) {
  engine::Color c = b.ToColor();
  return std::abs(a.r - c.r) < 1e-4f && std::abs(a.g - c.g) < 1e-4f && std::abs(a.b - c.b) < 1e-4f;
}

// --- the throw cycle

TEST(ClawThrow, StopsAtTheCheckpointOfItsLengthLevel) {
  // The arm slows to a stop over 0.5 s after its checkpoint, so it ends 2.5 m past it; the
  // checkpoints are 0.05 s (0.5 m) apart, up to the eighth at the top of the reach ladder.
  struct Case {
    int lengthLevel;
    float reach;
  } cases[] = {{1, 6.0f}, {3, 7.0f}, {6, 8.5f}, {8, 9.5f}};
  for (const Case& c : cases) {
    ClawScene s;
    s.controller->lengthLevel = c.lengthLevel;
    float largestStep = 0;
    float reach = s.ThrowAndWait(&largestStep);
    EXPECT_NEAR(reach, c.reach, 0.35f) << "length level " << c.lengthLevel;
    // Out at 10 m/s and back at 30 m/s from wherever it stopped: never a jump.
    EXPECT_LT(largestStep, 0.55f) << "length level " << c.lengthLevel;
    // Back to rest, the arm switched off, the hero free and the cooldown running.
    s.arena.Frames(2);
    EXPECT_NEAR(s.head->LocalPosition().z, 0.7f, 0.05f);
    EXPECT_FALSE(s.arm->enabled());
    EXPECT_TRUE(s.hero->CanMove);
    EXPECT_TRUE(s.cooldown->onCoolDown);
    EXPECT_EQ(s.effect.applied, 1);
  }
}

TEST(ClawThrow, HoldsTheHeroUntilTheClawIsBack) {
  ClawScene s;
  engine::Body* body = s.hero->object().Get<engine::Body>();
  s.Release();
  s.arena.Frames(1);
  EXPECT_FALSE(s.hero->CanMove);
  EXPECT_EQ(body->constraints, engine::BodyConstraints::FreezeAll);
  // The claw head gets a body of its own for the throw, which goes when the claw is back.
  EXPECT_NE(s.grappler->claw->Get<engine::Body>(), nullptr);
  // A release while the claw is out does nothing.
  s.arena.Frames(10);
  s.Release();
  s.arena.Frames(1);
  s.arena.Run(3);
  EXPECT_EQ(s.effect.applied, 1);
  EXPECT_EQ(body->constraints, game::PlayerController::kMovementEnabled);
  EXPECT_EQ(s.grappler->claw->Get<engine::Body>(), nullptr);
}

TEST(ClawThrow, CoolsDownBeforeTheNextThrow) {
  ClawScene s;
  s.ThrowAndWait();
  EXPECT_TRUE(SameColor(s.circle->color, s.cooldown->onCDColor));
  s.arena.Run(1);
  EXPECT_NEAR(s.circle->FillAmount(), 0.5f, 0.05f);
  s.Release();
  s.arena.Frames(1);
  EXPECT_FALSE(s.grappler->throwed) << "refused while cooling down";
  s.arena.Run(1.1f);
  EXPECT_FALSE(s.cooldown->onCoolDown);
  EXPECT_TRUE(SameColor(s.circle->color, s.cooldown->CDCompletedColor));
  EXPECT_EQ(s.circle->FillAmount(), 1);
  s.Release();
  s.arena.Frames(1);
  EXPECT_TRUE(s.grappler->throwed);
}

TEST(ClawThrow, GrabbingNobodyOpensTheClaw) {
  ClawScene s;
  game::EnemyStateMachine& far = s.arena.Spawn({15, 0, 15});
  s.ThrowAndWait();
  s.arena.Run(0.4f);
  EXPECT_TRUE(s.ClawIn("Claw_Open"));
  EXPECT_TRUE(s.registry->GrabbedEnemies->empty());
  EXPECT_FALSE(s.Hangs(far));
}

TEST(ClawThrow, TwoGrabbedZombiesHangFromTheGrabPoint) {
  ClawScene s;
  Vec3 aim = s.Reach();
  game::EnemyStateMachine& a = s.arena.Spawn({aim.x - 1, 0, aim.z});
  game::EnemyStateMachine& b = s.arena.Spawn({aim.x + 1.5f, 0, aim.z + 0.5f});
  game::EnemyStateMachine& far = s.arena.Spawn({aim.x + 9, 0, aim.z});
  s.ThrowAndWait();
  ASSERT_EQ(s.registry->GrabbedEnemies->size(), 2u);
  EXPECT_EQ((*s.registry->GrabbedEnemies)[0].Get(), &a);
  EXPECT_EQ((*s.registry->GrabbedEnemies)[1].Get(), &b);
  for (game::EnemyStateMachine* z : {&a, &b}) {
    EXPECT_TRUE(s.Hangs(*z));
    EXPECT_EQ(z->currentState, &z->grabbed);
    EXPECT_EQ(z->ClawBase.Get(), &s.grappler->Detector()->object());
  }
  EXPECT_FALSE(s.Hangs(far));
  EXPECT_TRUE(s.cooldown->onCoolDown);
  s.arena.Run(0.5f);
  EXPECT_TRUE(s.ClawIn("Claw_Closed"));
  EXPECT_TRUE(s.hero->CanMove);
  // They hang below the claw, lifted off the ground, and come along with the hero.
  EXPECT_GT(a.transform().Position().y, 0.3f);
  Vec3 before = b.transform().Position();
  s.hero->transform().Translate({2, 0, 0});
  EXPECT_NEAR(b.transform().Position().x, before.x + 2, 1e-3f);

  // Throwing again opens the claw at once and sets them walking where they are, put down on
  // the ground.
  s.arena.Run(2);
  Vec3 where = a.transform().Position();
  s.Release();
  s.arena.Frames(1);
  for (game::EnemyStateMachine* z : {&a, &b}) {
    EXPECT_EQ(z->currentState, &z->walking);
    EXPECT_EQ(z->transform().Parent(), nullptr);
  }
  Vec3 now = a.transform().Position();
  EXPECT_NEAR(glm::length(engine::Vec2(now.x - where.x, now.z - where.z)), 0, 0.2f);
  EXPECT_NEAR(now.y, 0, 0.05f);
  EXPECT_TRUE(s.registry->GrabbedEnemies->empty());
}

TEST(ClawThrow, AZombieLetGoWhileStillBeingDrawnInStaysWhereItWasPutDown) {
  ClawScene s;
  Vec3 p = s.GrabPoint();
  game::EnemyStateMachine& z = s.arena.Spawn({p.x + 1, 0, p.z});
  s.arena.Frames(1);
  s.controller->GrabEnemiesInReach();
  ASSERT_TRUE(s.Hangs(z));
  // Let go within the 0.3 s the claw takes to draw it in: the pull toward its hanging spot must
  // not go on in the world once it walks again.
  s.arena.Frames(2);
  s.registry->ResetGrabList();
  Vec3 released = z.transform().Position();
  EXPECT_EQ(z.transform().Parent(), nullptr);
  EXPECT_NEAR(released.y, 0, 0.05f);
  s.arena.Run(0.4f);
  Vec3 now = z.transform().Position();
  EXPECT_LT(glm::length(engine::Vec2(now.x - released.x, now.z - released.z)), 1.f);
  EXPECT_NEAR(now.y, 0, 0.05f);
}

TEST(ClawThrow, ScaleLevelWidensTheGrabRadius) {
  struct Case {
    float scale;
    int grabbed;
  } cases[] = {{1, 1}, {1.5f, 2}};
  for (const Case& c : cases) {
    ClawScene s;
    game::UpgradeableObject* asset = s.controller->upgradeRespond;
    asset->SizeList = {c.scale};
    asset->effectRadius = {1};
    asset->currentSizeLevel = 0;
    s.controller->ChangeSize();
    EXPECT_EQ(s.controller->scaleLevel, c.scale);
    EXPECT_EQ(s.grappler->claw->transform().Parent()->LocalScale(), Vec3(c.scale, 1, c.scale));
    // Zombies' capsules are 0.4 m wide: the near one touches a 5 m sphere, the other only 7.5.
    Vec3 p = s.GrabPoint();
    s.arena.Spawn({p.x + 4.4f, 0, p.z});
    s.arena.Spawn({p.x - 6.9f, 0, p.z});
    s.arena.Spawn({p.x, 0, p.z - 8.2f});
    s.arena.Frames(1);
    s.controller->GrabEnemiesInReach();
    EXPECT_EQ(static_cast<int>(s.registry->GrabbedEnemies->size()), c.grabbed) << c.scale;
  }
}

TEST(ClawThrow, SwitchedOffMidThrowGivesTheHeroBack) {
  ClawScene s;
  s.Release();
  s.arena.Run(0.3f);
  ASSERT_TRUE(s.grappler->throwed);
  ASSERT_FALSE(s.hero->CanMove);
  s.grappler->object().SetActive(false);
  EXPECT_TRUE(s.hero->CanMove);
  EXPECT_EQ(s.hero->object().Get<engine::Body>()->constraints,
            game::PlayerController::kMovementEnabled);
  s.arena.Frames(1);
  EXPECT_EQ(s.grappler->claw->Get<engine::Body>(), nullptr);
  // Switched on again, it throws at the next release.
  s.grappler->object().SetActive(true);
  s.Release();
  s.arena.Frames(1);
  EXPECT_TRUE(s.grappler->throwed);
}

// Claws are switched by turning their objects off and on: one switched off while it cools down
// throws again once it is back on, instead of keeping the cooldown's flag for good.
TEST(ClawThrow, SwitchedOffWhileCoolingDownThrowsAgain) {
  ClawScene s;
  s.ThrowAndWait();
  ASSERT_TRUE(s.cooldown->onCoolDown);
  s.grappler->object().SetActive(false);
  s.arena.Run(3);
  s.grappler->object().SetActive(true);
  s.arena.Frames(1);
  s.Release();
  s.arena.Frames(1);
  EXPECT_TRUE(s.grappler->throwed);
}

// The zombies a claw holds when it is switched off are let go where they hang, as when the claw
// opens: they walk again and still count for their wave.
TEST(ClawThrow, SwitchedOffWithZombiesOnItLetsThemGo) {
  ClawScene s;
  game::EnemyStateMachine& z = s.SpawnInReach();
  s.ThrowAndWait();
  ASSERT_TRUE(s.Hangs(z));
  s.grappler->object().SetActive(false);
  EXPECT_TRUE(z.object().ActiveInHierarchy());
  EXPECT_EQ(z.currentState, &z.walking);
  EXPECT_EQ(z.transform().Parent(), nullptr);
  EXPECT_TRUE(s.registry->GrabbedEnemies->empty());
  EXPECT_TRUE(s.arena.Listed(z));
}

// A held zombie that dies when its wave clears leaves the registry: letting go later must not
// wake a parked pool object, which would walk and pay at the next clear.
TEST(GrabRegistry, AHeldZombieThatDiesLeavesTheRegistry) {
  ClawScene s;
  game::EnemyStateMachine& z = s.SpawnInReach();
  s.ThrowAndWait();
  ASSERT_TRUE(s.Hangs(z));
  game::GameEvents::Current().OnWaveCleared.Raise();
  EXPECT_FALSE(z.object().ActiveSelf());
  EXPECT_FALSE(s.registry->Holds(z));
  EXPECT_TRUE(s.registry->GrabbedEnemies->empty());
  s.grappler->Release();
  EXPECT_FALSE(z.object().ActiveSelf());
  EXPECT_EQ(z.currentState, &z.died);
}

TEST(ClawThrow, SecondPullInOneThrowIsIgnored) {
  ClawScene s;
  s.Release();
  for (int i = 0; i < 600 && !s.grappler->PullingBack(); ++i) s.arena.Frames(1);
  ASSERT_TRUE(s.grappler->PullingBack());
  // An animation asking again after the slow-down did: one pull-back, one cooldown.
  s.controller->PullGrappler();
  s.controller->BlockGrappler();
  for (int i = 0; i < 600 && s.grappler->throwed; ++i) s.arena.Frames(1);
  s.arena.Run(1);
  EXPECT_NEAR(s.cooldown->passedDuration, 1, 0.05f);
  s.arena.Run(0.9f);
  EXPECT_TRUE(s.cooldown->onCoolDown);
  s.arena.Run(0.2f);
  EXPECT_FALSE(s.cooldown->onCoolDown);
  // A pull with no throw under way does nothing.
  s.controller->PullGrappler();
  EXPECT_FALSE(s.grappler->PullingBack());
}

TEST(ClawThrow, GrabDisabledAppliesTheEffectOnceAndOpens) {
  ClawScene s(game::GameType::GrabDisabled);
  EXPECT_TRUE(s.clawAnimator->GetBool("Disabled"));
  Vec3 aim = s.Reach();
  game::EnemyStateMachine& near = s.SpawnInReach();
  for (int round = 1; round <= 2; ++round) {
    s.ThrowAndWait();
    EXPECT_EQ(s.effect.applied, round);
    EXPECT_NEAR(s.effect.where.z, aim.z, 0.5f);
    s.arena.Frames(1);
    EXPECT_TRUE(s.ClawIn("Snap")) << "the release's \"Open\" ends the throw";
    EXPECT_TRUE(s.registry->GrabbedEnemies->empty());
    EXPECT_FALSE(s.Hangs(near));
    s.arena.Run(2.2f);
  }
}

TEST(DefaultClawEffect, ReportsAFirstGrabOnlyWhereTheClawGrabsNobody) {
  struct Case {
    game::GameType type;
    int scene;
    float zombieDistance;
    bool reported;
  } cases[] = {{game::GameType::GrabDisabled, 1, 3, true},
               {game::GameType::GrabDisabled, 1, 7, false},
               {game::GameType::GrabDisabled, 2, 3, false},
               {game::GameType::GrabEnabled, 1, 3, false}};
  for (const Case& c : cases) {
    ClawScene s(c.type, c.scene);
    Vec3 p = s.GrabPoint();
    s.arena.Spawn({p.x + c.zombieDistance, 0, p.z});
    s.arena.Frames(1);
    s.controller->upgradeRespond->ApplyEffect(*s.grappler->Detector());
    EXPECT_EQ(s.registry->firstGrabbed, c.reported)
        << "scene " << c.scene << ", zombie " << c.zombieDistance << " m away";
  }
}

// --- who may throw

TEST(ThrowPermission, StationsAndTheHospitalForbidThrowing) {
  using Raise = void (*)(bool);
  struct Case {
    const char* zone;
    Raise raise;
  } cases[] = {
      {"upgrade station", [](bool in) { game::GameEvents::Current().OnUpgradeStation.Raise(in); }},
      {"claw change station",
       [](bool in) { game::GameEvents::Current().OnClawChangeStation.Raise(in); }},
      {"hospital", [](bool in) { game::GameEvents::Current().OnHospital.Raise(in); }},
  };
  for (const Case& c : cases) {
    ClawScene s;
    c.raise(true);
    EXPECT_FALSE(s.controller->CanThrow()) << c.zone;
    s.Release();
    s.arena.Frames(1);
    EXPECT_FALSE(s.grappler->throwed) << c.zone;
    c.raise(false);
    EXPECT_TRUE(s.controller->CanThrow()) << c.zone;
    s.Release();
    s.arena.Frames(1);
    EXPECT_TRUE(s.grappler->throwed) << c.zone;
  }
}

TEST(ThrowPermission, ATapOnTheUIDoesNotThrow) {
  ClawScene s;
  auto panel = engine::SceneObject::CreateDetached("Panel");
  auto& rect = panel->Add<engine::UIRect>();
  rect.anchorMin = {0, 0};
  rect.anchorMax = {1, 1};
  rect.size = {0, 0};
  panel->Add<engine::UIImage>().catchesPointer = true;
  engine::SceneObject& panelRef = s.arena.world.Adopt(std::move(panel));
  s.Release();
  s.arena.Frames(1);
  EXPECT_FALSE(s.grappler->throwed);
  panelRef.SetActive(false);
  s.Release();
  s.arena.Frames(1);
  EXPECT_TRUE(s.grappler->throwed);
}

TEST(ThrowPermission, EnteringTheHospitalOpensAShutClaw) {
  ClawScene s;
  game::EnemyStateMachine& z = s.SpawnInReach();
  s.ThrowAndWait();
  s.arena.Run(0.5f);
  ASSERT_TRUE(s.ClawIn("Claw_Closed"));
  game::GameEvents::Current().OnHospital.Raise(true);
  s.arena.Run(0.4f);
  EXPECT_TRUE(s.ClawIn("Claw_Open"));
  EXPECT_EQ(z.currentState, &z.walking);
  game::GameEvents::Current().OnHospital.Raise(false);
  EXPECT_TRUE(s.controller->CanThrow());
}

TEST(ThrowPermission, GameStateWritesTheThrowPermission) {
  struct Case {
    bool before;
    game::GameState state;
    bool after;
  } cases[] = {{false, game::GameState::started, true},
               {true, game::GameState::win, false},
               {true, game::GameState::fail, false},
               {false, game::GameState::loaded, false}};
  for (const Case& c : cases) {
    ClawScene s;
    s.controller->SetCanThrow(c.before);
    game::GameManager::SetGameState(c.state);
    EXPECT_EQ(s.controller->CanThrow(), c.after);
  }
}

// Once the level is won or lost the claw stays put: neither leaving a station or the hospital
// nor the end of a throw that was under way lets it fly again.
TEST(ThrowPermission, NoThrowAfterTheLevelEnds) {
  for (game::GameState end : {game::GameState::win, game::GameState::fail}) {
    ClawScene s;
    game::GameManager::SetGameState(game::GameState::started);
    s.Release();
    s.arena.Frames(1);
    ASSERT_TRUE(s.grappler->throwed);
    game::GameManager::SetGameState(end);
    s.arena.Run(5);
    ASSERT_FALSE(s.grappler->throwed);
    EXPECT_FALSE(s.hero->CanMove) << "the throw's end left the hero still";
    game::GameEvents::Current().OnUpgradeStation.Raise(false);
    game::GameEvents::Current().OnHospital.Raise(false);
    s.Release();
    s.arena.Frames(1);
    EXPECT_FALSE(s.grappler->throwed) << static_cast<int>(end);
  }
}

TEST(ThrowBlockingZone, CoolsTheClawWhileTheHeroIsInside) {
  for (bool cooling : {false, true}) {
    ClawScene s;
    auto zoneObject = engine::SceneObject::CreateDetached("Zone");
    auto& zone = zoneObject->Add<game::BlockThrowAbility>();
    zone.controllers = {s.controller};
    s.arena.world.Adopt(std::move(zoneObject));
    engine::Collider* heroCollider = s.hero->object().Get<engine::Collider>();
    ASSERT_EQ(s.hero->object().tag, "Player");
    if (cooling) s.cooldown->StartCoolDownProcess();

    zone.OnTriggerEnter(*heroCollider);
    EXPECT_FALSE(s.controller->CanThrow());
    EXPECT_TRUE(s.cooldown->onCoolDown);
    EXPECT_TRUE(SameColor(s.circle->color, s.cooldown->onCDColor));
    s.arena.Run(2.2f);
    zone.OnTriggerStay(*heroCollider);
    // A running cooldown still ends on time inside; without one the zone holds it.
    EXPECT_EQ(s.cooldown->onCoolDown, !cooling);
    EXPECT_TRUE(
        SameColor(s.circle->color, cooling ? s.cooldown->CDCompletedColor : s.cooldown->onCDColor));
    EXPECT_FALSE(s.controller->CanThrow());

    zone.OnTriggerExit(*heroCollider);
    EXPECT_TRUE(s.controller->CanThrow());
    EXPECT_FALSE(s.cooldown->onCoolDown);
    EXPECT_TRUE(SameColor(s.circle->color, s.cooldown->CDCompletedColor));
  }
}

TEST(ThrowBlockingZone, OnlyTheHeroCounts) {
  ClawScene s;
  auto zoneObject = engine::SceneObject::CreateDetached("Zone");
  auto& zone = zoneObject->Add<game::BlockThrowAbility>();
  zone.controllers = {s.controller};
  s.arena.world.Adopt(std::move(zoneObject));
  game::EnemyStateMachine& z = s.arena.Spawn({10, 0, 10});
  zone.OnTriggerEnter(*z.object().Get<engine::Collider>());
  EXPECT_TRUE(s.controller->CanThrow());
  EXPECT_FALSE(s.cooldown->onCoolDown);
}

TEST(Cooldown, ASecondStartDoesNotShortenIt) {
  ClawScene s;
  s.cooldown->StartCoolDownProcess();
  s.arena.Run(1);
  s.cooldown->StartCoolDownProcess();
  s.arena.Run(1.5f);
  EXPECT_TRUE(s.cooldown->onCoolDown);
  EXPECT_NEAR(s.cooldown->passedDuration, 1.5f, 0.05f);
  s.arena.Run(0.6f);
  EXPECT_FALSE(s.cooldown->onCoolDown);
}

TEST(ClawBlockedZone, NotesTheClaw) {
  ClawScene s;
  auto zoneObject = engine::SceneObject::CreateDetached("Wall");
  auto& zone = zoneObject->Add<game::ClawBlocked>();
  s.arena.world.Adopt(std::move(zoneObject));
  engine::Log::StartCapture();
  zone.OnTriggerEnter(*s.grappler->claw->Get<engine::Collider>());
  zone.OnTriggerEnter(*s.hero->object().Get<engine::Collider>());
  auto crushes = std::count(engine::Log::Captured().begin(), engine::Log::Captured().end(),
                            std::string("Crush!"));
  EXPECT_EQ(crushes, 1);
  engine::Log::StopCapture();
}

// --- the grab registry

TEST(GrabRegistry, ResetLeavesTheOldListToItsHolder) {
  ClawScene s;
  std::vector<game::EnemyStateMachine*> held;
  for (float x : {-4.f, 0.f, 4.f}) {
    game::EnemyStateMachine& z = s.arena.Spawn({x, 0, 12});
    s.registry->GrabEnemy(z);
    held.push_back(&z);
  }
  std::shared_ptr<game::EnemyList> old = s.registry->GrabbedEnemies;
  s.registry->ResetGrabList();
  ASSERT_EQ(old->size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ((*old)[i].Get(), held[i]);
    EXPECT_EQ(held[i]->currentState, &held[i]->walking);
  }
  EXPECT_NE(s.registry->GrabbedEnemies, old);
  EXPECT_TRUE(s.registry->GrabbedEnemies->empty());

  // Empty: nothing happens and the same list stays.
  std::shared_ptr<game::EnemyList> current = s.registry->GrabbedEnemies;
  s.registry->ResetGrabList();
  EXPECT_EQ(s.registry->GrabbedEnemies, current);
}

TEST(GrabRegistry, FirstGrabIsReportedOnlyInTheFirstLevel) {
  struct Case {
    int scene;
    bool reported;
  } cases[] = {{1, true}, {2, false}, {3, false}};
  for (const Case& c : cases) {
    gametest::BuildScenes build;
    for (int i = 0; i < 4; ++i) {
      build.scenes.push_back([] {
        gametest::Roots roots;
        auto o = engine::SceneObject::CreateDetached("Managers");
        o->Add<game::GrabManager>();
        o->Add<game::ButtonManager>();
        roots.push_back(std::move(o));
        return roots;
      });
    }
    gametest::LevelWorld level(std::move(build));
    level.world.LoadSceneNow(c.scene);
    // Every grab hint the registry asks the HUD to show.
    struct HintLog {
      int shown = 0;
      HintLog() { game::GameEvents::Current().OnGrabHint.Subscribe(this, &HintLog::On); }
      ~HintLog() { game::GameEvents::Current().OnGrabHint.Unsubscribe(this, &HintLog::On); }
      void On(bool show) { shown += show ? 1 : 0; }
    } hints;
    game::GrabManager* registry = game::GrabManager::Instance();
    ASSERT_NE(registry, nullptr);
    registry->HandleOnBoarding();
    EXPECT_EQ(registry->firstGrabbed, c.reported) << "scene " << c.scene;
    EXPECT_EQ(hints.shown, c.reported ? 1 : 0);
    if (!c.reported) continue;
    // Later grabs say nothing until wave 0 is spawned again; other waves change nothing.
    registry->HandleOnBoarding();
    EXPECT_EQ(hints.shown, 1);
    game::GameEvents::Current().OnWaveSpawned.Raise(1);
    EXPECT_TRUE(registry->firstGrabbed);
    game::GameEvents::Current().OnWaveSpawned.Raise(0);
    EXPECT_FALSE(registry->firstGrabbed);
    registry->HandleOnBoarding();
    EXPECT_EQ(hints.shown, 2);
  }
}

// --- the aim ring

// The hero's aim ring, held down but not lifted.
struct Aim {
  explicit Aim(ClawScene& s) : s(s) {
    ring = s.rig->transform().Find("AimRing")->object().Get<game::AimRing>();
  }
  void Hold() {
    s.arena.world.GetService<engine::InputState>().PointerDown({540, 900});
    s.arena.Frames(1);
  }
  void Lift() {
    s.arena.world.GetService<engine::InputState>().PointerUp({540, 900});
    s.arena.Frames(1);
  }
  const engine::MeshRenderer& Ring() const { return *ring->ring.Get(); }
  ClawScene& s;
  game::AimRing* ring = nullptr;
};

TEST(AimRing, LiesWhereTheClawShutsAndAsWideAsItsGrab) {
  // Reach and size levels as the upgrades set them: the ring moves out and grows with them.
  struct Case {
    int lengthLevel;
    float scaleLevel;
  } cases[] = {{1, 1}, {3, 1}, {6, 1}, {1, 1.5f}, {4, 1.3f}};
  float lastDistance = 0;
  for (const Case& c : cases) {
    ClawScene s;
    Aim aim(s);
    ASSERT_NE(aim.ring, nullptr);
    s.controller->lengthLevel = c.lengthLevel;
    s.controller->scaleLevel = c.scaleLevel;
    s.grappler->claw->transform().Parent()->SetLocalScale(Vec3(c.scaleLevel, 1, c.scaleLevel));
    aim.Hold();
    ASSERT_TRUE(aim.Ring().visible) << "length " << c.lengthLevel;
    Vec3 centre = aim.Ring().transform().Position();
    float radius = aim.Ring().transform().LocalScale().x;
    EXPECT_NEAR(radius, s.grappler->grabRadius * c.scaleLevel, 1e-4f);
    EXPECT_LT(centre.y, 0.1f) << "on the ground";

    aim.Lift();
    s.arena.Run(2.5f);
    ASSERT_EQ(s.effect.applied, 1);
    // Where the claw looked for zombies, seen from above, within a frame's travel.
    engine::Vec2 looked(s.effect.where.x, s.effect.where.z);
    EXPECT_LT(glm::length(looked - engine::Vec2(centre.x, centre.z)), 0.3f)
        << "length " << c.lengthLevel << " size " << c.scaleLevel;
    if (c.scaleLevel == 1) {
      float distance = centre.z - s.hero->transform().Position().z;
      EXPECT_GT(distance, lastDistance) << "a longer reach puts the ring farther";
      lastDistance = distance;
    }
  }
}

TEST(AimRing, MarksTheZombiesTheThrowBringsBack) {
  ClawScene s;
  Aim aim(s);
  Vec3 at = s.Reach();
  game::EnemyStateMachine& centre = s.arena.Spawn({at.x, 0, at.z});
  game::EnemyStateMachine& side = s.arena.Spawn({at.x + 2.5f, 0, at.z});
  game::EnemyStateMachine& far = s.arena.Spawn({at.x + 9, 0, at.z});
  aim.Hold();
  std::set<game::EnemyStateMachine*> marked;
  for (const auto& ref : aim.ring->Marked()) marked.insert(ref.Get());
  EXPECT_EQ(marked, (std::set<game::EnemyStateMachine*>{&centre, &side}));
  EXPECT_FALSE(marked.count(&far));
  // One mark shown per zombie, at its feet.
  int shown = 0;
  for (size_t i = 0; i < aim.ring->transform().ChildCount(); ++i) {
    const engine::SceneObject& child = aim.ring->transform().Child(i).object();
    if (child.name != "AimMark" || !child.ActiveSelf()) continue;
    ++shown;
    Vec3 p = child.transform().Position();
    EXPECT_TRUE(std::abs(p.x - centre.transform().Position().x) < 0.01f ||
                std::abs(p.x - side.transform().Position().x) < 0.01f);
  }
  EXPECT_EQ(shown, 2);

  aim.Lift();
  for (int i = 0; i < 120 && s.registry->GrabbedEnemies->empty(); ++i) s.arena.Frames(1);
  std::set<game::EnemyStateMachine*> held;
  for (const auto& ref : *s.registry->GrabbedEnemies) held.insert(ref.Get());
  EXPECT_EQ(held, marked) << "the marks were the catch";
}

TEST(AimRing, ShowsOnlyWhileTheFingerIsDownAndTheClawHome) {
  ClawScene s;
  Aim aim(s);
  EXPECT_FALSE(aim.Ring().visible) << "no finger, no ring";
  aim.Hold();
  EXPECT_TRUE(aim.Ring().visible);
  EXPECT_EQ(aim.Ring().color, aim.ring->readyColor);
  aim.Lift();
  EXPECT_FALSE(aim.Ring().visible) << "the claw is out";
  s.arena.Run(1.6f);
  ASSERT_FALSE(s.grappler->throwed);
  aim.Hold();
  ASSERT_TRUE(s.cooldown->onCoolDown);
  EXPECT_TRUE(aim.Ring().visible) << "steering through the cooldown still aims";
  EXPECT_EQ(aim.Ring().color, aim.ring->coolingColor);
  // A level that is over takes no throw, so nothing is aimed.
  game::GameManager::SetGameState(game::GameState::fail);
  s.arena.Frames(1);
  EXPECT_FALSE(aim.Ring().visible);
  game::GameManager::SetGameState(game::GameState::started);
}

// --- what a catch feels like

TEST(CatchFeedback, SlowsTimeBrieflyCountsTheCatchAndShakesUnlessMotionIsReduced) {
  for (bool reduce : {false, true}) {
    engine::SettingsStore::Install(std::make_unique<engine::SettingsStore>());
    engine::UserSettings settings;
    settings.reduceMotion = reduce;
    engine::SettingsStore::Current().Set(settings);
    ClawScene s;
    auto* impact = s.rig->transform().Find("Impact")->object().Get<game::CatchFeedback>();
    auto* shake = s.rig->transform().Find("FollowCamera")->object().Get<game::CameraShake>();
    ASSERT_NE(impact, nullptr);
    ASSERT_NE(shake, nullptr);
    s.SpawnInReach();
    s.SpawnInReach();
    s.Release();
    bool stopped = false, shook = false, flashed = false;
    float popupFirstY = -1, popupHighest = -1;
    for (int i = 0; i < 120 && s.registry->GrabbedEnemies->empty(); ++i) s.arena.Frames(1);
    ASSERT_EQ(s.registry->GrabbedEnemies->size(), 2u);
    for (int frame = 0; frame < 20; ++frame) {
      s.arena.Frames(1);
      stopped |= engine::Time::Scale() == impact->hitStopScale;
      shook |= shake->Offset() != Vec3(0);
      flashed |= impact->FlashShown();
      if (impact->PopupShown()) {
        float y = impact->popup->object().Get<engine::UIRect>()->ScreenPosition().y;
        if (popupFirstY < 0) popupFirstY = y;
        popupHighest = std::max(popupHighest, y);
      }
    }
    // The slowed time is a hit-stop for everyone, reduced motion or not: it moves nothing.
    EXPECT_TRUE(stopped) << "reduce motion " << reduce;
    EXPECT_EQ(engine::Time::Scale(), 1) << "and game time runs on after it";
    EXPECT_EQ(impact->popup->Text(), "+2");
    EXPECT_GE(popupFirstY, 0) << "the count shows either way";
    EXPECT_EQ(shook, !reduce);
    EXPECT_EQ(flashed, !reduce);
    if (reduce)
      EXPECT_NEAR(popupHighest, popupFirstY, 5) << "the count stays where it showed";
    else
      EXPECT_GT(popupHighest, popupFirstY + 20) << "the count rises";
    s.arena.Run(1.5f);
    EXPECT_FALSE(impact->PopupShown());
    EXPECT_EQ(shake->Offset(), Vec3(0));
    engine::SettingsStore::Install(nullptr);
  }
}

TEST(CatchFeedback, AHitStopLeavesAPanelsTimeAlone) {
  ClawScene s;
  auto* impact = s.rig->transform().Find("Impact")->object().Get<game::CatchFeedback>();
  impact->Caught(3, s.Reach());
  EXPECT_EQ(engine::Time::Scale(), impact->hitStopScale);
  // A station panel slows the game while the hit-stop runs: its time is kept after it.
  engine::Time::SetScale(0.01f);
  s.arena.Frames(10);
  EXPECT_EQ(engine::Time::Scale(), 0.01f);
  engine::Time::SetScale(0);
  impact->Caught(1, s.Reach());
  EXPECT_EQ(engine::Time::Scale(), 0) << "a stopped game is not started by a catch";
  engine::Time::SetScale(1);
}

}  // namespace
