#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/motion/motion.h"
#include "event_probe.h"

using engine::AnimationClip;
using engine::AnimationController;
using engine::AnimationGraph;
using engine::GraphState;
using engine::GraphTransition;
using engine::ParameterType;
using engine::SceneObject;
using engine::Vec3;
using engine::World;

namespace {

constexpr float kFrame = 1.f / 60.f;

void Frames(World& w, int n) {
  for (int i = 0; i < n; ++i) w.Frame(kFrame);
}

using test::EventProbe;

struct Registered {
  Registered() { test::RegisterTestTypes(); }
};
const Registered registered;

// A clip of one second moving `path` along z from 0 to 10.
std::unique_ptr<AnimationClip> Reach(std::string path = "", bool loop = false) {
  auto clip = std::make_unique<AnimationClip>();
  clip->length = 1;
  clip->loop = loop;
  engine::AnimationCurve c;
  c.path = std::move(path);
  c.keys = {{0, Vec3(0, 0, 0)}, {1, Vec3(0, 0, 10)}};
  clip->curves.push_back(c);
  return clip;
}

GraphTransition On(std::string to, std::string trigger) {
  GraphTransition t;
  t.to = std::move(to);
  t.trigger = std::move(trigger);
  return t;
}

GraphTransition When(std::string to, std::string boolName, bool value) {
  GraphTransition t;
  t.to = std::move(to);
  t.conditions.push_back({std::move(boolName), value});
  return t;
}

GraphTransition AtEnd(std::string to) {
  GraphTransition t;
  t.to = std::move(to);
  t.atEnd = true;
  return t;
}

GraphState State(std::string name, AnimationClip* clip, float speed = 1,
                 std::vector<GraphTransition> transitions = {}) {
  GraphState s;
  s.name = std::move(name);
  s.clip = clip;
  s.speed = speed;
  s.transitions = std::move(transitions);
  return s;
}

// The arm: idle, a throw that reaches out, and a pull-back that plays the throw backward from
// where the arm stopped.
struct ArmRig {
  std::unique_ptr<AnimationClip> reach = Reach();
  AnimationGraph graph;
  ArmRig() {
    graph.parameters = {{"Throw", ParameterType::Trigger},
                        {"Pull", ParameterType::Trigger},
                        {"Idle", ParameterType::Bool, true}};
    GraphTransition pull = On("Pull", "Pull");
    pull.keepTime = true;
    graph.layers.push_back(
        {"Base",
         "Idle",
         {State("Idle", nullptr, 1, {On("Throw", "Throw")}), State("Throw", reach.get(), 1, {pull}),
          State("Pull", reach.get(), -1, {AtEnd("Idle")})},
         {}});
  }
};

struct AnimationTest : testing::Test {
  World world;
  SceneObject& arm = world.CreateObject("Arm");
  ArmRig rig;
  AnimationController& anim = Attach(arm, rig.graph);

  static AnimationController& Attach(SceneObject& o, AnimationGraph& c) {
    auto& a = o.Add<AnimationController>();
    a.graph = &c;
    return a;
  }
  float Z() const { return arm.transform().LocalPosition().z; }
  void SetUp() override { EventProbe::Log().clear(); }
};

TEST_F(AnimationTest, ATriggerTakesItsTransitionOnceAndIsUsedUp) {
  Frames(world, 5);
  EXPECT_TRUE(anim.IsInState(0, "Idle"));
  anim.SetTrigger("Throw");
  Frames(world, 1);
  EXPECT_TRUE(anim.IsInState(0, "Throw"));
  EXPECT_NEAR(Z(), 10 * kFrame, 1e-4f);
  Frames(world, 29);
  EXPECT_NEAR(Z(), 5, 1e-3f);
  EXPECT_NEAR(anim.NormalizedTime(0), 0.5f, 1e-4f);
  // A trigger no transition of the current state uses waits until one does.
  anim.SetTrigger("Throw");
  Frames(world, 5);
  EXPECT_TRUE(anim.IsInState(0, "Throw"));
}

TEST_F(AnimationTest, BoolConditionsSwitchStatesWhileTheyHold) {
  auto walk = Reach("", true);
  AnimationGraph c;
  c.parameters = {{"Idle", ParameterType::Bool, false}};
  c.layers.push_back({"Base",
                      "",
                      {State("Run", walk.get(), 1, {When("Stand", "Idle", true)}),
                       State("Stand", nullptr, 1, {When("Run", "Idle", false)})},
                      {}});
  SceneObject& ally = world.CreateObject("Ally");
  AnimationController& a = Attach(ally, c);
  Frames(world, 2);
  EXPECT_TRUE(a.IsInState(0, "Run"));
  EXPECT_FALSE(a.GetBool("Idle"));
  a.SetBool("Idle", true);
  EXPECT_TRUE(a.GetBool("Idle"));
  Frames(world, 1);
  EXPECT_TRUE(a.IsInState(0, "Stand"));
  Frames(world, 10);
  EXPECT_TRUE(a.IsInState(0, "Stand"));
  a.SetBool("Idle", false);
  Frames(world, 1);
  EXPECT_TRUE(a.IsInState(0, "Run"));
  EXPECT_FALSE(a.GetBool("NoSuchBool"));
}

TEST_F(AnimationTest, PullBackRunsTheClipInReverseFromWhereTheArmStopped) {
  anim.SetTrigger("Throw");
  Frames(world, 24);  // 0.4 s out
  // The arm slows to a stop, then pulls back: the grappler's own sequence of calls.
  bool pulled = false;
  engine::Tween::Float(
      anim, [&] { return anim.speed; }, [&](float v) { anim.speed = v; }, 0, 0.5f)
      .SetEase(engine::Ease::Linear)
      .OnComplete([&] {
        anim.SetTrigger("Pull");
        anim.speed = 1;
        pulled = true;
      });
  Frames(world, 30);
  ASSERT_TRUE(pulled);
  float stopped = Z();
  EXPECT_GT(stopped, 4.f);  // 0.4 s out plus the slowing half second (about 0.25 s more)
  EXPECT_LT(stopped, 7.f);
  Frames(world, 1);
  EXPECT_TRUE(anim.IsInState(0, "Pull"));
  EXPECT_NEAR(Z(), stopped - 10 * kFrame, 1e-3f);
  Frames(world, 60);
  EXPECT_NEAR(Z(), 0, 1e-4f);
  EXPECT_TRUE(anim.IsInState(0, "Idle"));
}

TEST_F(AnimationTest, CurvesReachChildrenByPathAndSpeedZeroHoldsThePose) {
  SceneObject& claw =
      world.CreateObject("Claw", &world.CreateObject("Hand", &arm.transform()).transform());
  auto clip = Reach("Hand/Claw", true);
  engine::AnimationCurve spin;
  spin.path = "Hand/Claw";
  spin.property = engine::CurveProperty::Rotation;
  spin.keys = {{0, Vec3(0)}, {1, Vec3(0, 90, 0)}};
  clip->curves.push_back(spin);
  AnimationGraph c;
  c.layers.push_back({"Base", "", {State("Open", clip.get())}, {}});
  anim.graph = &c;
  Frames(world, 30);
  EXPECT_NEAR(claw.transform().LocalPosition().z, 5, 1e-3f);
  EXPECT_NEAR(claw.transform().LocalEulerAngles().y, 45, 1e-2f);
  EXPECT_EQ(arm.transform().LocalPosition(), Vec3(0));
  anim.speed = 0;
  Frames(world, 30);
  EXPECT_NEAR(claw.transform().LocalPosition().z, 5, 1e-3f);
  anim.speed = 1;
  anim.SetEnabled(false);
  Frames(world, 30);
  EXPECT_NEAR(claw.transform().LocalPosition().z, 5, 1e-3f);
  anim.SetEnabled(true);
  Frames(world, 15);
  EXPECT_NEAR(claw.transform().LocalPosition().z, 7.5f, 1e-3f);
}

// A copy parked switched off takes up its graph as it joins; children it gains before it is
// first switched on are still what its clips move.
TEST_F(AnimationTest, AParkedControllerMovesChildrenAddedBeforeItsFirstShowing) {
  auto clip = Reach("Hand/Claw", true);
  AnimationGraph c;
  c.layers.push_back({"Base", "", {State("Open", clip.get())}, {}});
  auto tree = SceneObject::CreateDetached("Parked");
  tree->SetActive(false);
  Attach(*tree, c);
  SceneObject& parked = world.Adopt(std::move(tree));
  SceneObject& claw =
      world.CreateObject("Claw", &world.CreateObject("Hand", &parked.transform()).transform());
  parked.SetActive(true);
  Frames(world, 30);
  EXPECT_NEAR(claw.transform().LocalPosition().z, 5, 1e-3f);
}

// A curve's key search may start from where the last one ended: whatever the order of the
// times asked (forward in small steps, back to the start as a loop wraps, backward, jumps, right
// on a key, outside the keys) and whatever the starting cursor, the value is the fresh search's.
TEST(AnimationCurveCursor, GivesTheFreshSearchValueAtAnyTimeInAnyOrder) {
  std::mt19937 random(18);
  std::uniform_real_distribution<float> anywhere(-0.3f, 1.1f);
  for (auto interpolation : {engine::CurveInterpolation::Linear, engine::CurveInterpolation::Smooth,
                             engine::CurveInterpolation::Step}) {
    SCOPED_TRACE(static_cast<int>(interpolation));
    engine::AnimationCurve curve;
    curve.interpolation = interpolation;
    curve.keys = {{0, Vec3(1, 2, 3)},    {0.1f, Vec3(-4, 0, 2)}, {0.25f, Vec3(7, 1, -1)},
                  {0.4f, Vec3(0, 0, 0)}, {0.7f, Vec3(2, -3, 5)}, {0.8f, Vec3(1, 2, 3)}};
    std::vector<float> times;
    for (float t = 0; t < 2.4f; t += 0.0137f) times.push_back(std::fmod(t, 0.8f));  // wraps
    for (float t = 0.8f; t > -0.1f; t -= 0.021f) times.push_back(t);                // backward
    for (const auto& k : curve.keys) times.push_back(k.time);
    for (int i = 0; i < 200; ++i) times.push_back(anywhere(random));
    for (uint32_t start : {0u, 1u, 3u, 5u, 99u}) {
      uint32_t cursor = start;
      for (float t : times) {
        Vec3 fresh = curve.Evaluate(t);
        ASSERT_EQ(curve.Evaluate(t, cursor), fresh) << "at " << t << " from cursor " << start;
      }
    }
  }
  engine::AnimationCurve single;
  single.keys = {{0.5f, Vec3(3)}};
  uint32_t cursor = 7;
  EXPECT_EQ(single.Evaluate(0.2f, cursor), Vec3(3));
  EXPECT_EQ(single.Evaluate(0.9f, cursor), Vec3(3));
  EXPECT_EQ(engine::AnimationCurve{}.Evaluate(0.2f, cursor), Vec3(0));
}

// What a pose of the curve's own value stores: the turn made from its angles.
engine::Quat ExactTurn(const engine::AnimationCurve& curve, float time) {
  return glm::normalize(engine::EulerDegrees(curve.Evaluate(time)));
}

// Taken from the chord rather than the dot product, whose cosine near 1 is too coarse in floats
// to tell a hundredth of a degree.
double DegreesApart(const engine::Quat& a, const engine::Quat& b) {
  glm::dvec4 p(a.x, a.y, a.z, a.w), q(b.x, b.y, b.z, b.w);
  if (glm::dot(p, q) < 0) q = -q;
  return 2 * std::atan2(glm::length(p - q), glm::length(p + q)) * 180 / 3.14159265358979;
}

struct TurnCase {
  const char* name;
  engine::CurveInterpolation interpolation;
  std::vector<engine::CurveKey> keys;
};

// A clip's rotation curves are posed from samples made once: at any time, in any order of asking
// and from any cursor, the baked turn is within the tolerance of the one made from the curve's
// angles, of unit length; before the first key and after the last it is the key's own turn, and
// a Step curve's turn is always a key's own. Spans of uneven lengths, keys starting late, large
// turns about all three axes and single keys are among the cases.
TEST(BakedRotations, FollowTheCurvesTurnsWithinTheTolerance) {
  using I = engine::CurveInterpolation;
  const std::vector<engine::CurveKey> walk = {
      {0, Vec3(-12, 0, 0)}, {0.4f, Vec3(12, 0, 0)}, {0.8f, Vec3(-12, 0, 0)}};
  const std::vector<engine::CurveKey> wild = {{0.13f, Vec3(0, 0, 0)},
                                              {0.5f, Vec3(170, -200, 95)},
                                              {0.51f, Vec3(-30, 40, 10)},
                                              {1.37f, Vec3(89, 359, -181)},
                                              {1.4f, Vec3(6, 0, -5)}};
  const std::vector<engine::CurveKey> single = {{0.3f, Vec3(10, 20, 30)}};
  std::vector<TurnCase> cases;
  for (I interpolation : {I::Linear, I::Smooth, I::Step}) {
    cases.push_back({"walk", interpolation, walk});
    cases.push_back({"wild", interpolation, wild});
    cases.push_back({"single", interpolation, single});
  }
  std::mt19937 random(11);
  std::uniform_real_distribution<float> anywhere(-0.2f, 1.6f);
  std::uniform_int_distribution<uint32_t> anyCursor(0, 9);
  for (const TurnCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " " << static_cast<int>(c.interpolation));
    engine::AnimationCurve curve;
    curve.property = engine::CurveProperty::Rotation;
    curve.interpolation = c.interpolation;
    curve.keys = c.keys;
    engine::AnimationCurve bob;  // a position curve alongside, which takes no samples
    bob.keys = walk;
    AnimationClip clip;
    clip.curves = {bob, curve};
    const engine::BakedRotations& baked = clip.Rotations();
    std::vector<float> times;
    for (float t = -0.1f; t < 1.5f; t += 0.00137f) times.push_back(t);
    for (float t = 1.5f; t > -0.1f; t -= 0.0173f) times.push_back(t);
    for (const auto& k : c.keys) times.push_back(k.time);
    for (int i = 0; i < 500; ++i) times.push_back(anywhere(random));
    uint32_t cursor = 1;
    for (float t : times) {
      if (t > 1.f && t < 1.01f) cursor = anyCursor(random);
      engine::Quat got = baked.Evaluate(1, t, cursor);
      engine::Quat want = ExactTurn(curve, t);
      ASSERT_NEAR(glm::length(got), 1, 1e-6f) << "at " << t;
      ASSERT_LE(DegreesApart(got, want), engine::BakedRotations::kToleranceDegrees) << "at " << t;
      bool held = t <= c.keys.front().time || t >= c.keys.back().time;
      if (held || c.interpolation == I::Step) {
        ASSERT_EQ(got, want) << "at " << t;
      }
    }
  }
  AnimationClip none;
  none.curves.resize(1);
  none.curves[0].property = engine::CurveProperty::Rotation;
  uint32_t cursor = 0;
  EXPECT_EQ(none.Rotations().Evaluate(0, 0.5f, cursor), engine::Quat(1, 0, 0, 0));
}

// Played by a controller, a clip that does not loop and whose length is no round number of
// frames ends on its last key's turn exactly, and on its way there follows the curve.
TEST_F(AnimationTest, AClipThatDoesNotLoopEndsOnItsLastKeysTurn) {
  auto clip = std::make_unique<AnimationClip>();
  clip->length = 0.77f;
  engine::AnimationCurve swing;
  swing.property = engine::CurveProperty::Rotation;
  swing.interpolation = engine::CurveInterpolation::Smooth;
  swing.keys = {{0.05f, Vec3(0, 0, 0)}, {0.3f, Vec3(40, 10, 0)}, {0.71f, Vec3(-25, 0, 15)}};
  clip->curves.push_back(swing);
  AnimationGraph c;
  c.layers.push_back({"Base", "", {State("Swing", clip.get())}, {}});
  anim.graph = &c;
  for (int i = 0; i < 60; ++i) {
    world.Frame(kFrame);
    float time = anim.NormalizedTime(0) * clip->length;
    ASSERT_LE(DegreesApart(arm.transform().LocalRotation(), ExactTurn(swing, time)),
              engine::BakedRotations::kToleranceDegrees)
        << "frame " << i;
  }
  EXPECT_EQ(arm.transform().LocalRotation(), ExactTurn(swing, 0.71f));
}

// The controller's pose, frame by frame at uneven frame times, forward through loop wraps and
// then backward through them, is exactly the curve's fresh value at the playhead.
TEST_F(AnimationTest, APlayedLoopPosesExactlyTheCurveAtItsPlayhead) {
  auto clip = std::make_unique<AnimationClip>();
  clip->length = 0.8f;
  clip->loop = true;
  engine::AnimationCurve bob;
  bob.interpolation = engine::CurveInterpolation::Smooth;
  bob.keys = {{0, Vec3(0, 0.75f, 0)},
              {0.2f, Vec3(0, 0.82f, 0.1f)},
              {0.4f, Vec3(0, 0.75f, 0)},
              {0.6f, Vec3(1, 0.82f, 0)},
              {0.8f, Vec3(0, 0.75f, 0)}};
  clip->curves.push_back(bob);
  AnimationGraph c;
  c.layers.push_back({"Base", "", {State("Walk", clip.get())}, {}});
  anim.graph = &c;
  std::mt19937 random(7);
  std::uniform_real_distribution<float> frameTime(0.004f, 0.05f);
  float playhead = 0;
  for (int i = 0; i < 240; ++i) {
    float dt = frameTime(random);
    float step = i < 120 ? dt : -dt;
    anim.speed = i < 120 ? 1.f : -1.f;
    world.Frame(dt);
    playhead += step;
    while (playhead >= clip->length) playhead -= clip->length;
    while (playhead < 0) playhead += clip->length;
    playhead = std::clamp(playhead, 0.f, clip->length);
    ASSERT_EQ(arm.transform().LocalPosition(), bob.Evaluate(playhead)) << "frame " << i;
  }
}

TEST_F(AnimationTest, APoseOnlyForDrawingIsLeftUnwrittenWhereNothingIsDrawnAndPlayGoesOn) {
  anim.poseOnlyForDrawing = true;
  auto& service = world.GetService<engine::AnimationService>();
  service.SetDrawing(false);
  anim.SetTrigger("Throw");
  Frames(world, 30);
  EXPECT_TRUE(anim.IsInState(0, "Throw"));
  EXPECT_NEAR(anim.NormalizedTime(0), 0.5f, 1e-4f) << "the playhead moves as ever";
  EXPECT_EQ(Z(), 0) << "but the arm is not posed";
  // Drawn again: the next frame writes the pose where the playhead is.
  service.SetDrawing(true);
  Frames(world, 1);
  EXPECT_NEAR(Z(), 5 + 10 * kFrame, 1e-3f);
  // A controller not marked so poses whether drawn or not.
  anim.poseOnlyForDrawing = false;
  service.SetDrawing(false);
  Frames(world, 6);
  EXPECT_NEAR(Z(), 6 + 10 * kFrame, 1e-3f);
}

// Events of a one-second clip at 0, 0.25, 0.5 and 1, played for a while at a speed.
struct EventCase {
  const char* name;
  bool loop;
  float speed;  // the state's speed; negative starts at the end
  float seconds;
  float frame;
  float timeScale;
  std::vector<std::string> expected;
};

class AnimationEvents : public testing::TestWithParam<EventCase> {};

TEST_P(AnimationEvents, FireOnceEachTimeThePlayheadPassesThem) {
  const EventCase& p = GetParam();
  World world;
  EventProbe::Log().clear();
  auto clip = Reach("", p.loop);
  for (int i = 0; i < 4; ++i) {
    engine::AnimationEvent e;
    e.time = i == 3 ? 1.f : i * 0.25f;
    e.operation = "Checkpoint";
    e.intArg = i;
    clip->events.push_back(e);
  }
  AnimationGraph c;
  c.layers.push_back({"Base", "", {State("Play", clip.get(), p.speed)}, {}});
  SceneObject& o = world.CreateObject("O");
  o.Add<EventProbe>();
  o.Add<AnimationController>().graph = &c;
  engine::Time::SetScale(p.timeScale);
  int frames = static_cast<int>(p.seconds / p.frame + 0.5f);
  for (int i = 0; i < frames; ++i) world.Frame(p.frame);
  EXPECT_EQ(EventProbe::Log(), p.expected);
}

const std::vector<std::string> kOnce = {"checkpoint 0", "checkpoint 1", "checkpoint 2",
                                        "checkpoint 3"};

INSTANTIATE_TEST_SUITE_P(
    Table, AnimationEvents,
    testing::Values(EventCase{"PlayedOnceAndHeldAtTheEnd", false, 1, 3, kFrame, 1, kOnce},
                    EventCase{"Looping",
                              true,
                              1,
                              1.6f,
                              kFrame,
                              1,
                              {"checkpoint 0", "checkpoint 1", "checkpoint 2", "checkpoint 3",
                               "checkpoint 0", "checkpoint 1", "checkpoint 2"}},
                    EventCase{"LongFramesCrossSeveralInOrder", false, 1, 1.2f, 0.4f, 1, kOnce},
                    EventCase{"Backward",
                              false,
                              -1,
                              2,
                              kFrame,
                              1,
                              {"checkpoint 3", "checkpoint 2", "checkpoint 1", "checkpoint 0"}},
                    EventCase{"AtSpeedZeroNone", false, 0, 2, kFrame, 1, {}},
                    EventCase{"PausedGameNone", true, 1, 2, kFrame, 0, {}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(AnimationTest, EventArgumentsFollowTheOperationAndAMissingOneIsLoggedOnce) {
  auto clip = Reach();
  clip->events.resize(3);
  clip->events[0] = {0.1f, "Say", 0, 0, "close"};
  clip->events[1] = {0.2f, "Open", 7, 0, ""};
  clip->events[2] = {0.3f, "Checkpoint", 2, 0, ""};
  AnimationGraph c;
  c.layers.push_back({"Base", "", {State("Play", clip.get())}, {}});
  SceneObject& head = world.CreateObject("Head");
  Attach(head, c);
  engine::Log::StartCapture();
  Frames(world, 9);  // past 0.1 s, on an object with no component that can say anything
  head.Add<EventProbe>();
  Frames(world, 30);
  engine::Log::StopCapture();
  EXPECT_EQ(EventProbe::Log(), (std::vector<std::string>{"open", "checkpoint 2"}));
  int missing = 0;
  for (const std::string& line : engine::Log::Captured())
    if (line.find("\"Say\"") != std::string::npos) ++missing;
  EXPECT_EQ(missing, 1);
}

struct BadAsset {
  const char* name;
  void (*spoil)(AnimationGraph&, AnimationClip&);
  const char* field;  // where the problem is reported
};

class AnimationValidation : public testing::TestWithParam<BadAsset> {};

TEST_P(AnimationValidation, ReportsWhereTheContentIsWrong) {
  ArmRig rig;
  rig.reach->events.push_back({0.5f, "Checkpoint", 1, 0, ""});
  engine::FieldProblems clean;
  rig.graph.Validate(clean);
  rig.reach->Validate(clean);
  ASSERT_TRUE(clean.empty()) << clean[0].field << ": " << clean[0].reason;

  GetParam().spoil(rig.graph, *rig.reach);
  engine::FieldProblems problems;
  rig.graph.Validate(problems);
  rig.reach->Validate(problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].field, GetParam().field) << problems[0].reason;
}

INSTANTIATE_TEST_SUITE_P(
    Table, AnimationValidation,
    testing::Values(BadAsset{"TransitionToMissingState",
                             [](AnimationGraph& c, AnimationClip&) {
                               c.layers[0].states[1].transitions[0].to = "Pul";
                             },
                             "layers/0/states/1/transitions/0/to"},
                    BadAsset{"UnknownDefaultState",
                             [](AnimationGraph& c, AnimationClip&) {
                               c.layers[0].defaultState = "Rest";
                             },
                             "layers/0/defaultState"},
                    BadAsset{"UndeclaredTrigger",
                             [](AnimationGraph& c, AnimationClip&) {
                               c.layers[0].states[0].transitions[0].trigger = "Fling";
                             },
                             "layers/0/states/0/transitions/0/trigger"},
                    BadAsset{"ConditionOnATrigger",
                             [](AnimationGraph& c, AnimationClip&) {
                               c.layers[0].anyState.push_back(When("Idle", "Throw", true));
                             },
                             "layers/0/anyState/0/conditions/0/bool"},
                    BadAsset{"TransitionWithNothingToWaitFor",
                             [](AnimationGraph& c, AnimationClip&) {
                               c.layers[0].states[2].transitions[0].atEnd = false;
                             },
                             "layers/0/states/2/transitions/0"},
                    BadAsset{"DuplicateState",
                             [](AnimationGraph& c, AnimationClip&) {
                               c.layers[0].states.push_back(State("Idle", nullptr));
                             },
                             "layers/0/states/3/name"},
                    BadAsset{"UnsortedKeys",
                             [](AnimationGraph&, AnimationClip& clip) {
                               clip.curves[0].keys.push_back({0.5f, Vec3(0)});
                             },
                             "curves/0/keys/2"},
                    BadAsset{"UndeclaredOperation",
                             [](AnimationGraph&, AnimationClip& clip) {
                               clip.events[0].operation = "CheckMaxLenght";
                             },
                             "events/0/operation"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
