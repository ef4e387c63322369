// The hero's movement and the two cameras.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/input/joystick.h"
#include "engine/motion/animation_controller.h"
#include "engine/physics/physics.h"
#include "engine/view/camera.h"
#include "game/core/game_events.h"
#include "game/core/game_manager.h"
#include "game/core/layers.h"
#include "game/landmark/hospital.h"
#include "game/player/camera_controller.h"
#include "game/player/multi_object_camera_controller.h"
#include "game/player/player_controller.h"
#include "game/player/player_movement.h"
#include "game/upgrades/claw_change_station.h"
#include "game/upgrades/upgrade_station.h"

namespace {

using engine::Vec3;
// One frame is shorter than the 0.02 s physics step, so a single frame may run no step at all;
// tests that need physics count steps through Steps instead of frames.
constexpr float kFrame = 1.f / 60.f;

// A hero on its own: body, movement, controller, a model child with an animation controller,
// and a joystick driven by the pointer (full deflection 150 px from where the finger went down).
struct HeroScene {
  // The world owns the hero and the stick once they are adopted. The raw pointers below are
  // borrowed from those objects and are valid only while this world lives.
  engine::World world;
  game::MovementInfo info;
  game::PlayerController* controller = nullptr;
  game::PlayerMovement* movement = nullptr;
  engine::Body* body = nullptr;
  engine::AnimationController* animator = nullptr;
  engine::Joystick* stick = nullptr;

  HeroScene() {
    info.movementSpeed = 300;
    info.rotationSpeed = 0.5f;
    auto pad = engine::SceneObject::CreateDetached("Stick");
    stick = &pad->Add<engine::Joystick>();
    // Adopt takes the ownership but the object stays where it is on the heap, so `stick` remains
    // valid after the move.
    world.Adopt(std::move(pad));

    auto hero = engine::SceneObject::CreateDetached("Hero");
    hero->transform().SetPosition({4, 0, 2});
    auto model = engine::SceneObject::CreateDetached("PlayerBody");
    // The model stands 0.9 above the hero's root; CentreOfMassSitsAtTheModel expects exactly this
    // height back from the body.
    model->transform().SetLocalPosition({0, 0.9f, 0});
    animator = &model->Add<engine::AnimationController>();
    // The reference is taken from AddChild because `model` is empty once it has been moved from,
    // and the controller needs the child below.
    engine::SceneObject& modelRef = hero->AddChild(std::move(model));
    body = &hero->Add<engine::Body>();
    body->constraints = game::PlayerController::kMovementEnabled;
    movement = &hero->Add<game::PlayerMovement>();
    // Everything is wired while the hero is still detached, so the world receives a complete hero
    // at Adopt and no test has to patch references later.
    movement->info = &info;
    movement->catchUp = 0.3f;
    movement->playerCharacterAnimator = animator;
    controller = &hero->Add<game::PlayerController>();
    controller->Joystick = stick;
    controller->PlayerBody = modelRef;
    controller->CanMove = true;
    world.Adopt(std::move(hero));
  }

  // Holds the finger down and drags it so the stick reads `axes`.
  void Stick(engine::Vec2 axes) {
    // The stick reads the drag relative to where the pointer went down: with a radius of 150, axes
    // {1, 0} move the pointer from (540, 600) to (690, 600). Positive y axes walk the hero toward
    // +z. The finger stays down after the call until a test lifts it.
    auto& input = world.GetService<engine::InputState>();
    engine::Vec2 from(540, 600);
    input.PointerDown(from);
    input.PointerMove(from + axes * stick->radius);
  }
  // Runs frames until at least one physics step has run.
  void Steps(int steps) {
    // The target is counted in physics time: Steps(2) from zero waits for 0.04 s. The 1e-6 slack
    // absorbs rounding in the summed time, which could otherwise leave it a hair under the target
    // and cost one more frame. Steps(0) runs nothing.
    double until = world.time().physicsTime + steps * 0.02 - 1e-6;
    while (world.time().physicsTime < until) world.Frame(kFrame);
  }
};

// One row of stick input with the results expected after two physics steps. The y part of
// `velocity` is not compared; the test requires zero height speed for every row.
struct StickCase {
  const char* name;
  engine::Vec2 stick;
  float speedMultiplier;
  Vec3 velocity;
  float animationSpeed;
  bool turns;
};

class StickTest : public ::testing::TestWithParam<StickCase> {};

TEST_P(StickTest, VelocityAnimationAndTurning) {
  const StickCase& c = GetParam();
  HeroScene s;
  s.movement->SetSpeedMultiplier(c.speedMultiplier);
  // The centred row never puts a finger down, so it covers an untouched stick rather than a drag
  // of zero length.
  if (glm::length(c.stick) > 0) s.Stick(c.stick);
  s.Steps(2);
  Vec3 v = s.body->Velocity();
  EXPECT_NEAR(v.x, c.velocity.x, 1e-3f);
  EXPECT_NEAR(v.y, 0, 1e-4f);
  EXPECT_NEAR(v.z, c.velocity.z, 1e-3f);
  // The animation follows the stick's deflection and not the speed multiplier: with multiplier 2
  // and full deflection the hero moves at 12 but still animates at 1.
  EXPECT_NEAR(s.animator->speed, c.animationSpeed, 1e-3f);
  // Angular speed above 0.1 counts as turning. Full deflection ahead does not turn, because the
  // hero already faces +z.
  EXPECT_EQ(glm::length(s.body->AngularVelocity()) > 0.1f, c.turns);
}

// Velocity is deflection × 6 × multiplier, so 0.08 gives 0.48. The last argument names each case
// after its row; GoogleTest needs those names to be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Hero, StickTest,
    ::testing::Values(
        StickCase{"Centred", {0, 0}, 1, {0, 0, 0}, 0, false},
        // 300 × 0.02 s: full deflection walks at 6 m/s.
        StickCase{"FullAhead", {0, 1}, 1, {0, 0, 6}, 1, false},
        StickCase{"SmallDeflectionWalksWithoutTurning", {0.08f, 0}, 1, {0.48f, 0, 0}, 0.08f, false},
        StickCase{"RightTurns", {1, 0}, 1, {6, 0, 0}, 1, true},
        StickCase{"DoubleSpeedKeepsTheAnimation", {0, 1}, 2, {0, 0, 12}, 1, false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(HeroTurn, TakesTheShorterWayRound) {
  // Headings in degrees (0 = +z, 90 = +x) and the signed turn expected about +y.
  struct Case {
    // The expected angle is the difference brought into the half circle either way: 0 to 190
    // becomes 190 − 360 = −170, and 100 to −100 becomes −200 + 360 = 160.
    float from, to, angle;
  } cases[] = {{0, 90, 90},    {0, 190, -170}, {0, 270, -90},    {0, -45, -45},
               {221, 270, 49}, {212, 270, 58}, {-170, 170, -20}, {100, -100, 160}};
  for (const Case& c : cases) {
    HeroScene s;
    s.Steps(1);
    // The heading is written after the step, and no frame runs before Rotate, so the turn starts
    // from exactly `from`.
    s.body->transform().SetRotation(engine::EulerDegrees({0, c.from, 0}));
    // Sine goes to x and cosine to z because heading 0 is +z and 90 is +x.
    Vec3 dir(std::sin(glm::radians(c.to)), 0, std::cos(glm::radians(c.to)));
    s.movement->Rotate(dir);
    // The movement keeps the turn as an angle about an axis, so the direction has to be read from
    // the sign of axis.y. Multiplying the two gives one signed number to compare with the table.
    float signedAngle = s.movement->angle * glm::sign(s.movement->axis.y);
    EXPECT_NEAR(glm::degrees(signedAngle), c.angle, 0.05f) << c.from << " to " << c.to;
    // The axis must be vertical, up or down; a tilted one would tip the hero over. No step runs
    // after Rotate, so the angular velocity compared below was set by that call itself.
    EXPECT_NEAR(std::abs(s.movement->axis.y), 1, 1e-4f);
    // The body turns the same way as the angle says.
    EXPECT_GT(s.body->AngularVelocity().y * signedAngle, 0) << c.from << " to " << c.to;
  }
}

TEST(HeroTurn, FacesTheStickAfterAWhile) {
  HeroScene s;
  s.Stick({-1, 0});
  // Forty steps are 0.8 s, enough for the quarter turn from +z to −x to finish.
  s.Steps(40);
  Vec3 forward = s.body->transform().Forward();
  EXPECT_NEAR(forward.x, -1, 0.02f);
  EXPECT_NEAR(forward.y, 0, 1e-3f);
}

// A turn cut short must end where it was cut: the next release throws the way the hero faces.
TEST(HeroTurn, StopsWhenTheStickIsCentredOrBarelyDeflected) {
  struct Case {
    const char* name;
    // {0.05, 0.03} has a length of about 0.058, less than the 0.08 which StickTest shows walking
    // without a turn.
    engine::Vec2 after;  // the stick once the turn is cut short
  } cases[] = {{"Centred", {0, 0}}, {"UnderTheThreshold", {0.05f, 0.03f}}};
  for (const Case& c : cases) {
    HeroScene s;
    s.Stick({1, 0});
    s.Steps(3);
    // The turn must really be under way here; a hero that never turned would pass all the checks
    // that follow.
    ASSERT_GT(glm::length(s.body->AngularVelocity()), 1) << c.name;
    auto& input = s.world.GetService<engine::InputState>();
    // A zero deflection lifts the finger. Any other keeps it down and moves it relative to (540,
    // 600), the point where Stick put it down.
    if (glm::length(c.after) > 0) {
      input.PointerMove(engine::Vec2(540, 600) + c.after * s.stick->radius);
    } else {
      input.PointerUp(engine::Vec2(540, 600));
    }
    // The new stick position needs one step to take effect, so the facing to be kept is recorded
    // after that step and not before it.
    s.Steps(1);
    Vec3 facing = s.body->transform().Forward();
    s.Steps(50);
    EXPECT_LT(glm::length(s.body->AngularVelocity()), 1e-4f) << c.name;
    // Both vectors have unit length, so a dot product above 0.9999 allows a drift of about 0.8
    // degrees over the 50 steps.
    EXPECT_GT(glm::dot(facing, s.body->transform().Forward()), 0.9999f) << c.name;
  }
}

// A tap of an arrow key turns the standing hero part of the way, and it stays that way.
TEST(HeroTurn, KeyTapTurnsOnlyWhileHeld) {
  HeroScene s;
  auto& input = s.world.GetService<engine::InputState>();
  input.KeyDown(engine::Key::Right);
  s.Steps(3);
  input.KeyUp(engine::Key::Right);
  s.Steps(50);
  Vec3 forward = s.body->transform().Forward();
  // atan2 with x first gives the heading in the same convention as above, 0 along +z and 90 along
  // +x.
  float heading = glm::degrees(std::atan2(forward.x, forward.z));
  EXPECT_GT(heading, 0);
  // Holding Right aims at heading 90; the half degree on top is tolerance, so the hero may reach
  // the key's direction but not swing past it.
  EXPECT_LE(heading, 90.5f);
  EXPECT_LT(glm::length(s.body->AngularVelocity()), 1e-4f);
}

TEST(HeroControl, GameStateDecidesWhetherTheHeroMoves) {
  struct Case {
    bool before;
    game::GameState state;
    // `started` gives movement and `win` and `fail` take it away. `loaded` appears twice, with
    // both earlier values, to show that it leaves the flag as it was.
    bool after;
  } cases[] = {
      {false, game::GameState::started, true}, {true, game::GameState::win, false},
      {true, game::GameState::fail, false},    {true, game::GameState::loaded, true},
      {false, game::GameState::loaded, false},
  };
  for (const Case& c : cases) {
    HeroScene s;
    s.controller->CanMove = c.before;
    s.body->constraints = game::PlayerController::kMovementEnabled;
    // No frame runs between this call and the checks, so the controller has to react during the
    // announcement itself.
    game::GameManager::SetGameState(c.state);
    EXPECT_EQ(s.controller->CanMove, c.after) << static_cast<int>(c.state);
    // The state never touches the body's locks.
    EXPECT_EQ(s.body->constraints, game::PlayerController::kMovementEnabled);
  }
}

TEST(HeroControl, HeldStillDuringAThrowAndWalksAfterIt) {
  HeroScene s;
  s.Stick({0, 1});
  s.Steps(2);
  // The hero must be walking first, or the standstill checked below would prove nothing.
  ASSERT_GT(s.body->Velocity().z, 5);

  // The flag and the locks change inside the call, before the next step. The finger stays down for
  // the rest of the test, so the hero has to ignore a stick that is still deflected.
  s.controller->DisableMovementAbility();
  EXPECT_FALSE(s.controller->CanMove);
  EXPECT_EQ(s.body->constraints, engine::BodyConstraints::FreezeAll);
  Vec3 held = s.body->transform().Position();
  s.Steps(5);
  EXPECT_EQ(s.body->Velocity(), Vec3(0));
  EXPECT_EQ(s.body->AngularVelocity(), Vec3(0));
  EXPECT_EQ(s.animator->speed, 0);
  EXPECT_NEAR(glm::length(s.body->transform().Position() - held), 0, 1e-4f);

  s.controller->EnableMovementAbility();
  EXPECT_TRUE(s.controller->CanMove);
  EXPECT_EQ(s.body->constraints,
            engine::BodyConstraints::FreezePositionY | engine::BodyConstraints::FreezeRotation);
  s.Steps(2);
  // The finger was never lifted, so walking resumes at full speed without a new touch.
  EXPECT_NEAR(s.body->Velocity().z, 6, 1e-3f);
  EXPECT_NEAR(s.body->transform().Position().y, held.y, 1e-4f);
}

// A win or a loss that comes while the claw is out: the end of the throw does not give the hero
// back, and the finger still down from before the panel opened steers nothing.
TEST(HeroControl, StaysStillAfterTheLevelEndsDuringAThrow) {
  for (game::GameState end : {game::GameState::win, game::GameState::fail}) {
    HeroScene s;
    game::GameManager::SetGameState(game::GameState::started);
    s.Stick({0, 1});
    s.Steps(2);
    // The order is the point: the throw locks the hero, the level ends, and only then does the
    // throw's end ask to unlock. EnableMovementAbility must not override the end of the level.
    s.controller->DisableMovementAbility();
    game::GameManager::SetGameState(end);
    s.controller->EnableMovementAbility();
    EXPECT_FALSE(s.controller->CanMove) << static_cast<int>(end);
    Vec3 at = s.body->transform().Position();
    // A fresh drag to the side shows that new input is ignored as well as the old one.
    s.Stick({1, 0});
    s.Steps(50);
    EXPECT_EQ(s.body->Velocity(), Vec3(0)) << static_cast<int>(end);
    EXPECT_NEAR(glm::length(s.body->transform().Position() - at), 0, 1e-4f);
    // The next level's start of play gives the hero back.
    game::GameManager::SetGameState(game::GameState::started);
    EXPECT_TRUE(s.controller->CanMove);
  }
}

TEST(HeroControl, CentreOfMassSitsAtTheModel) {
  HeroScene s;
  // No frame has run, so the value is already set when the hero is adopted. It is in the hero's
  // own space: x and z are 0 although the hero stands at (4, 0, 2).
  Vec3 c = s.body->centerOfMass;
  EXPECT_NEAR(c.x, 0, 1e-5f);
  EXPECT_NEAR(c.y, 0.9f, 1e-5f);
  EXPECT_NEAR(c.z, 0, 1e-5f);
}

// --- cameras

TEST(FollowCamera, RestsAtTheOffsetAndNeverTurns) {
  engine::World world;
  game::CameraSettings settings;
  settings.followOffset = {0, 10, -8};
  settings.followSmoothTime = 0.2f;
  auto hero = engine::SceneObject::CreateDetached("Hero");
  hero->transform().SetPosition({3, 0, 4});
  engine::SceneObject& heroRef = world.Adopt(std::move(hero));
  auto cam = engine::SceneObject::CreateDetached("Camera");
  engine::Quat tilt = engine::EulerDegrees({50, 0, 0});
  cam->transform().SetRotation(tilt);
  auto& follow = cam->Add<game::CameraController>();
  follow.settings = &settings;
  follow.player = heroRef;
  // Settings and player are assigned before this line because the camera takes its offset on
  // adoption; the edit below must come after it to test anything.
  engine::SceneObject& camRef = world.Adopt(std::move(cam));
  // Read once at creation: a later edit of the asset does not reach the camera.
  settings.followOffset = {0, 50, 0};
  // 300 frames are 5 s, many times the 0.2 s smoothing time, so the camera has settled.
  for (int i = 0; i < 300; ++i) world.Frame(kFrame);
  Vec3 p = camRef.transform().Position();
  // The resting place is hero plus offset: (3, 0, 4) + (0, 10, −8) = (3, 10, −4).
  EXPECT_NEAR(p.x, 3, 1e-3f);
  EXPECT_NEAR(p.y, 10, 1e-3f);
  EXPECT_NEAR(p.z, -4, 1e-3f);
  // A quaternion and its negative describe the same rotation, hence the absolute value.
  EXPECT_NEAR(std::abs(glm::dot(camRef.transform().Rotation(), tilt)), 1, 1e-6f);
}

// A camera with the group controller and one plain object per given point. An empty list leaves
// the controller with nothing to follow.
struct GroupScene {
  engine::World world;
  game::MultiObjectCameraController* group = nullptr;
  engine::Camera* camera = nullptr;
  engine::SceneObject* cam = nullptr;

  explicit GroupScene(std::initializer_list<Vec3> points) {
    auto c = engine::SceneObject::CreateDetached("Camera");
    camera = &c->Add<engine::Camera>();
    camera->fieldOfView = 40;
    group = &c->Add<game::MultiObjectCameraController>();
    for (Vec3 p : points) {
      auto o = engine::SceneObject::CreateDetached("Member");
      o->transform().SetPosition(p);
      group->objectsToFollow.push_back(world.Adopt(std::move(o)));
    }
    cam = &world.Adopt(std::move(c));
  }
};

TEST(GroupCamera, SettlesOverASingleObject) {
  GroupScene s({{5, 0, 5}});
  for (int i = 0; i < 600; ++i) s.world.Frame(kFrame);
  // The resting place is the object's position plus (0, 20, −10): (5, 0, 5) becomes (5, 20, −5).
  Vec3 p = s.cam->transform().Position();
  EXPECT_NEAR(p.x, 5, 1e-2f);
  EXPECT_NEAR(p.y, 20, 1e-2f);
  EXPECT_NEAR(p.z, -5, 1e-2f);
}

TEST(GroupCamera, ZoomFollowsTheSpreadAlongXOnly) {
  struct Case {
    Vec3 a, b;
    // Up to a spread of 50 along x the rows equal 40 plus the spread: 30 gives 70 and 50 gives 90.
    // A spread of 60 drops to 10. Differences in y and z leave the result unchanged.
    float zoom;
  } cases[] = {
      {{0, 0, 0}, {30, 0, 0}, 70},
      {{0, 0, 0}, {60, 0, 0}, 10},    // past the limiter: a close-up, no blend
      {{0, 0, 0}, {0, 0, 60}, 40},    // depth does not count
      {{-25, 3, 0}, {25, 0, 9}, 90},  // exactly at the limiter
  };
  for (const Case& c : cases) {
    GroupScene s({c.a, c.b});
    EXPECT_FLOAT_EQ(s.group->CalculateZoom(), c.zoom);
  }
}

TEST(GroupCamera, FieldOfViewStepsTowardTheZoom) {
  GroupScene s({{0, 0, 0}, {30, 0, 0}});
  // Frames until the first physics step has run (the first frame is shorter than a step).
  while (s.world.time().physicsTime < 0.02 - 1e-6) s.world.Frame(kFrame);
  // The zoom for a spread of 30 is 70, so the gap from 40 is 30 degrees; one physics step closes
  // 0.9 of it.
  EXPECT_NEAR(s.camera->fieldOfView, 40.9f, 1e-4f);
}

TEST(GroupCamera, NothingToFollowLeavesTheCameraAlone) {
  GroupScene s({});
  // A position away from the origin, so that a camera pulled to the centre of an empty group would
  // be noticed.
  s.cam->transform().SetPosition({1, 2, 3});
  for (int i = 0; i < 10; ++i) s.world.Frame(kFrame);
  EXPECT_EQ(s.cam->transform().Position(), Vec3(1, 2, 3));
  EXPECT_EQ(s.camera->fieldOfView, 40);
}

// --- the hero's trigger zones

// The hospital and both stations answer the hero walking in and out, and nobody else.
TEST(HeroZone, AnnouncesOnlyTheHeroWalkingInAndOut) {
  struct Case {
    const char* zone;
    // A pointer to member lets each row name its event before any world exists; it is bound to the
    // world's own GameEvents inside the loop.
    engine::Event<bool> game::GameEvents::*event;
    // The lambdas capture nothing, so they convert to a plain function pointer, and each returns
    // its own component as the shared HeroZone base.
    game::HeroZone& (*add)(engine::SceneObject&);
  } cases[] = {
      {"hospital", &game::GameEvents::OnHospital,
       [](engine::SceneObject& o) -> game::HeroZone& { return o.Add<game::Hospital>(); }},
      {"upgrade station", &game::GameEvents::OnUpgradeStation,
       [](engine::SceneObject& o) -> game::HeroZone& { return o.Add<game::UpgradeStation>(); }},
      {"claw change station", &game::GameEvents::OnClawChangeStation,
       [](engine::SceneObject& o) -> game::HeroZone& { return o.Add<game::ClawChangeStation>(); }},
  };
  for (const Case& c : cases) {
    engine::World world;
    game::HeroZone& zone = c.add(world.CreateObject("Zone"));
    engine::SceneObject& hero = world.CreateObject("Hero");
    hero.SetLayer(game::kHeroLayer);
    engine::Collider& heroCollider = hero.Add<engine::SphereCollider>();
    engine::SceneObject& zombie = world.CreateObject("Zombie");
    zombie.SetLayer(game::kZombieLayer);
    engine::Collider& zombieCollider = zombie.Add<engine::SphereCollider>();

    std::vector<bool> heard;
    struct Listener {
      std::vector<bool>* heard;
      void Hear(bool inside) { heard->push_back(inside); }
    } listener{&heard};
    engine::Event<bool>& event = world.GetService<game::GameEvents>().*c.event;
    event.Subscribe(&listener, &Listener::Hear);
    // The trigger hooks are called directly, without physics. The zombie goes first on both sides,
    // so a zone that answered it would put extra entries into the list and fail the comparison.
    zone.OnTriggerEnter(zombieCollider);
    zone.OnTriggerEnter(heroCollider);
    zone.OnTriggerExit(zombieCollider);
    zone.OnTriggerExit(heroCollider);
    // The listener is destroyed before the world, so the event must let go of it first.
    event.Unsubscribe(&listener, &Listener::Hear);
    EXPECT_EQ(heard, (std::vector<bool>{true, false})) << c.zone;
  }
}

}  // namespace
