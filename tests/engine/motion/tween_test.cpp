/*
 * Runs tweens in a real world, frame by frame, and checks values, callbacks and lifetimes. A test
 * starts a tween through the static functions and chains its settings; World::Frame then advances
 * it, and the expected value follows from frames counted at 1/60 s. Most tests use linear easing
 * so that the numbers can be worked by hand. Later tests cover killing by target, destroyed
 * objects, time scale, captured data and the reuse of pooled slots behind old handles.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/motion/tween.h"
#include "engine/motion/tween_service.h"

using engine::Ease;
using engine::LoopType;
using engine::SceneObject;
using engine::Tween;
using engine::Vec3;
using engine::World;

namespace {

constexpr float kFrame = 1.f / 60.f;

void Frames(World& w, int n) {
  for (int i = 0; i < n; ++i) w.Frame(kFrame);
}

// Frames of 1/60 s covering `seconds`.
int FramesFor(float seconds) {
  // Rounds to the nearest frame, because a product that lands just under a whole number would lose
  // a frame if it were cut off.
  return static_cast<int>(std::lround(seconds * 60));
}

void ExpectVec(const Vec3& got, const Vec3& want, float tol = 1e-3f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

// Yaw of the world rotation in degrees. The same heading can be written as 270 or -90, so tests
// that turn past half a circle compare it through DeltaAngle.
float Heading(const SceneObject& o) {
  return engine::ToEulerDegrees(o.transform().Rotation()).y;
}

struct TweenTest : testing::Test {
  World world;
  // Created from world, which therefore has to be declared first.
  SceneObject& coin = world.CreateObject("Coin");
  std::vector<std::string> log;
};

TEST_F(TweenTest, MoveFollowsItsEaseAndCompletesOnceAtTheGoal) {
  int completions = 0, updates = 0;
  Tween::Move(coin.transform(), Vec3(10, 0, 0), 1)
      .SetEase(Ease::Linear)
      .OnUpdate([&] { ++updates; })
      .OnComplete([&] { ++completions; });
  Frames(world, 30);
  ExpectVec(coin.transform().Position(), Vec3(5, 0, 0));
  Frames(world, 30);
  ExpectVec(coin.transform().Position(), Vec3(10, 0, 0));
  EXPECT_EQ(completions, 1);
  // OnUpdate runs once per frame, the completing frame included: 1 s is 60 updates.
  EXPECT_EQ(updates, 60);
  Frames(world, 10);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(world.GetService<engine::TweenService>().RunningCount(), 0u);
}

TEST_F(TweenTest, DelayHoldsTheStartAndTheStartValueIsReadWhenItEnds) {
  Tween t = Tween::Move(coin.transform(), Vec3(0, 0, 4), 0.5f).SetEase(Ease::Linear).SetDelay(0.5f);
  Frames(world, 15);
  coin.transform().SetPosition(Vec3(0, 0, 2));  // moved by something else during the delay
  Frames(world, 15);
  ExpectVec(coin.transform().Position(), Vec3(0, 0, 2));
  // Halfway through the move, from the start read at the end of the delay: 2 + (4 - 2) * 0.5 = 3.
  // A start read at creation would give 2.
  Frames(world, 15);
  ExpectVec(coin.transform().Position(), Vec3(0, 0, 3));
  EXPECT_TRUE(t.IsActive());
  Frames(world, 15);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, SequenceAppendsAndJoinsOnOneTimeline) {
  engine::TweenSequence s =
      Tween::Sequence()
          .Append(
              Tween::Move(coin.transform(), Vec3(4, 0, 0), 1).SetEase(Ease::Linear).OnComplete([&] {
                log.push_back("move");
              }))
          .Append(Tween::Scale(coin.transform(), Vec3(3), 1).SetEase(Ease::Linear).OnComplete([&] {
            log.push_back("scale");
          }))
          .Join(Tween::Rotate(coin.transform(), Vec3(0, 90, 0), 1)
                    .SetEase(Ease::Linear)
                    .OnComplete([&] { log.push_back("rotate"); }))
          .OnComplete([&] { log.push_back("sequence"); });
  // Join starts its tween together with the last appended one, so the rotation shares the second
  // second with the scaling and adds no length.
  EXPECT_FLOAT_EQ(s.Duration(), 2);
  Frames(world, 30);
  ExpectVec(coin.transform().Position(), Vec3(2, 0, 0));
  ExpectVec(coin.transform().LocalScale(), Vec3(1));
  EXPECT_NEAR(Heading(coin), 0, 1e-3f);
  // Now at 1.5 s, halfway through the joined pair: scale 1 to 3 gives 2, and 0 to 90 degrees gives
  // 45.
  Frames(world, 60);
  ExpectVec(coin.transform().Position(), Vec3(4, 0, 0));
  ExpectVec(coin.transform().LocalScale(), Vec3(2));
  EXPECT_NEAR(Heading(coin), 45, 1e-2f);
  EXPECT_EQ(log, (std::vector<std::string>{"move"}));
  Frames(world, 30);
  ExpectVec(coin.transform().LocalScale(), Vec3(3));
  EXPECT_NEAR(Heading(coin), 90, 1e-2f);
  // Steps that end in the same frame complete in the order they were added, and the sequence
  // completes after them.
  EXPECT_EQ(log, (std::vector<std::string>{"move", "scale", "rotate", "sequence"}));
}

TEST_F(TweenTest, SequenceEaseShapesTheWholeTimeline) {
  // Two linear halves under one out-sine: at a quarter of the time the timeline has reached
  // sin(pi/8) of its length, which lies inside the first half.
  SceneObject& other = world.CreateObject("Other");
  Tween::Sequence()
      .Append(Tween::MoveLocal(coin.transform(), Vec3(1, 0, 0), 1).SetEase(Ease::Linear))
      .Append(Tween::MoveLocal(other.transform(), Vec3(1, 0, 0), 1).SetEase(Ease::Linear))
      .SetEase(Ease::OutSine);
  // 30 of 120 frames, a quarter of the time. The timeline stands at about 0.765 s, so the first
  // move is at 0.765 and the second has not begun.
  Frames(world, 30);
  float timeline = std::sin(3.14159265f / 8) * 2;
  EXPECT_NEAR(coin.transform().LocalPosition().x, timeline, 1e-3f);
  EXPECT_EQ(other.transform().LocalPosition().x, 0);
  Frames(world, 30);  // half the time: sin(pi/4) * 2 = 1.414 on the timeline
  EXPECT_NEAR(coin.transform().LocalPosition().x, 1, 1e-4f);
  EXPECT_NEAR(other.transform().LocalPosition().x, std::sqrt(2.f) - 1, 1e-3f);
}

TEST_F(TweenTest, RestartingSequenceReplaysItsStepsFromTheFirst) {
  // A button's pulse: up by 10 % and back, forever.
  coin.transform().SetLocalScale(Vec3(2));
  Tween::Sequence()
      .Append(Tween::Scale(coin.transform(), Vec3(2.2f), 0.5f).SetEase(Ease::Linear))
      .Append(Tween::Scale(coin.transform(), Vec3(2), 0.5f).SetEase(Ease::Linear))
      .SetLoops(engine::kEndless);
  // One cycle is 60 frames: up during the first 30, down during the rest. The last check falls
  // where one loop ends and the next begins, and both have scale 2, so it holds on either side of
  // the restart.
  for (int cycle = 0; cycle < 3; ++cycle) {
    Frames(world, 15);
    EXPECT_NEAR(coin.transform().LocalScale().x, 2.1f, 1e-3f) << cycle;
    Frames(world, 15);
    EXPECT_NEAR(coin.transform().LocalScale().x, 2.2f, 1e-3f) << cycle;
    Frames(world, 15);
    EXPECT_NEAR(coin.transform().LocalScale().x, 2.1f, 1e-3f) << cycle;
    Frames(world, 15);
    EXPECT_NEAR(coin.transform().LocalScale().x, 2.0f, 1e-3f) << cycle;
  }
}

TEST_F(TweenTest, IncrementalRotationSpinsHalfATurnPerLoopTheSameWayForever) {
  Tween::Rotate(coin.transform(), Vec3(0, 180, 0), 0.5f)
      .SetEase(Ease::Linear)
      .SetLoops(engine::kEndless, LoopType::Incremental);
  // Sampled every quarter second, half a loop. The third value tells Incremental from Restart: the
  // second loop goes on from 180 to 270, where a restart would be back at 90.
  const float expected[] = {90, 180, 270, 0, 90, 180, 270, 0};
  for (float want : expected) {
    Frames(world, 15);
    EXPECT_NEAR(std::abs(engine::DeltaAngle(Heading(coin), want)), 0, 0.05f) << want;
  }
}

struct LoopCase {
  const char* name;
  LoopType type;
  // Negative means endless, in which case no completion is expected.
  int loops;
  float seconds;
  float expectedX;
};

class TweenLoops : public testing::TestWithParam<LoopCase> {};

TEST_P(TweenLoops, EachLoopTypePlaysItsLoops) {
  World world;
  SceneObject& o = world.CreateObject("O");
  int completions = 0;
  Tween::MoveLocal(o.transform(), Vec3(2, 0, 0), 1)
      .SetEase(Ease::Linear)
      .SetLoops(GetParam().loops, GetParam().type)
      .OnComplete([&] { ++completions; });
  Frames(world, FramesFor(GetParam().seconds));
  EXPECT_NEAR(o.transform().LocalPosition().x, GetParam().expectedX, 1e-3f);
  // Ten more seconds outlast every finite case. Completion comes once for the whole tween, not
  // once per loop.
  Frames(world, 600);
  EXPECT_EQ(completions, GetParam().loops < 0 ? 0 : 1);
}

// Each loop moves x by 2 in 1 s. Incremental adds up, so 2.5 loops give 5 and 4.5 give 9. Restart
// and Yoyo both stand at 1 after 1.5 s, one going out and the other coming back; their end
// positions tell them apart. The names become parts of the test names, so they must be unique and
// free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, TweenLoops,
    testing::Values(LoopCase{"RestartSecondLoop", LoopType::Restart, 3, 1.5f, 1},
                    LoopCase{"RestartEndsAtGoal", LoopType::Restart, 3, 3, 2},
                    LoopCase{"YoyoComesBack", LoopType::Yoyo, 2, 1.5f, 1},
                    LoopCase{"YoyoEvenCountEndsAtStart", LoopType::Yoyo, 2, 2, 0},
                    LoopCase{"YoyoOddCountEndsAtGoal", LoopType::Yoyo, 3, 3, 2},
                    LoopCase{"IncrementalGoesOn", LoopType::Incremental, 3, 2.5f, 5},
                    LoopCase{"IncrementalEnds", LoopType::Incremental, 3, 3, 6},
                    LoopCase{"EndlessIncremental", LoopType::Incremental, engine::kEndless, 4.5f,
                             9}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(TweenTest, KillWithoutCompletingLeavesTheValueWhereItIs) {
  int completions = 0;
  Tween::Move(coin.transform(), Vec3(10, 0, 0), 1).SetEase(Ease::Linear).OnComplete([&] {
    ++completions;
  });
  Frames(world, 30);
  // Kill returns how many tweens it stopped. By default it neither moves the target to the goal
  // nor calls OnComplete.
  EXPECT_EQ(Tween::Kill(coin), 1);
  Frames(world, 60);
  ExpectVec(coin.transform().Position(), Vec3(5, 0, 0));
  EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, KillCompletingFinishesEveryTweenOnTheTargetAtItsEndValue) {
  // The world coin: an endless spin, and a hop onto the player whose completion pays and stops
  // every tween on the coin.
  Tween::Rotate(coin.transform(), Vec3(0, 180, 0), 0.5f)
      .SetEase(Ease::Linear)
      .SetLoops(engine::kEndless, LoopType::Incremental)
      .OnComplete([&] { log.push_back("spin"); });
  Frames(world, 10);
  Tween::Hop(coin.transform(), Vec3(4, 0, 0), 1, 1, 0.5f).OnComplete([&] {
    log.push_back("hop");
    // The hop is already completing and is not counted, so only the spin is left to kill. Its
    // completion callback runs inside Kill, which puts "spin" before "killed" in the log.
    EXPECT_EQ(Tween::Kill(coin, true), 1);
    log.push_back("killed");
  });
  Frames(world, 30);
  EXPECT_EQ(log, (std::vector<std::string>{"hop", "spin", "killed"}));
  ExpectVec(coin.transform().Position(), Vec3(4, 0, 0));
  // The spin was in its second loop (0.5..1 s): it ends that loop, a full turn round.
  EXPECT_NEAR(std::abs(engine::DeltaAngle(Heading(coin), 0)), 0, 0.05f);
  Frames(world, 30);
  EXPECT_EQ(log.size(), 3u);
  EXPECT_EQ(world.GetService<engine::TweenService>().RunningCount(), 0u);
}

TEST_F(TweenTest, KillByTargetReachesTheSequencesThatHoldIt) {
  SceneObject& other = world.CreateObject("Other");
  Tween::Sequence()
      .Append(Tween::Move(other.transform(), Vec3(1, 0, 0), 1))
      .Append(Tween::Move(coin.transform(), Vec3(0, 0, 3), 1).SetEase(Ease::Linear))
      .OnComplete([&] { log.push_back("sequence"); });
  Tween::Move(other.transform(), Vec3(0, 5, 0), 1);
  // At 0.1 s the coin's own step, which starts at 1 s, has not begun. Completing the sequence must
  // still run it through to its end value.
  Frames(world, 6);
  EXPECT_EQ(Tween::Kill(coin, true), 1);
  EXPECT_EQ(log, (std::vector<std::string>{"sequence"}));
  ExpectVec(coin.transform().Position(), Vec3(0, 0, 3));
  // The sequence counts as one tween in Kill's result. The separate move on the other object does
  // not involve the coin and keeps running.
  EXPECT_EQ(world.GetService<engine::TweenService>().RunningCount(), 1u);
}

struct ScaleCase {
  const char* name;
  float timeScale;
  bool unscaled;
  float expectedX;  // after one second of real time, tweening x 0 -> 1 over one second
};

class TweensUnderTimeScale : public testing::TestWithParam<ScaleCase> {};

TEST_P(TweensUnderTimeScale, RunOnGameTimeUnlessToldOtherwise) {
  World world;
  SceneObject& o = world.CreateObject("O");
  engine::Time::SetScale(GetParam().timeScale);
  Tween::Move(o.transform(), Vec3(1, 0, 0), 1)
      .SetEase(Ease::Linear)
      .SetUnscaledTime(GetParam().unscaled);
  Frames(world, 60);
  EXPECT_NEAR(o.transform().Position().x, GetParam().expectedX, 1e-4f);
}

// The scale multiplies the time a tween receives: at 0.01, one real second advances it by 0.01 s,
// hence x = 0.01. Unscaled tweens ignore it and finish even at scale 0.
INSTANTIATE_TEST_SUITE_P(Table, TweensUnderTimeScale,
                         testing::Values(ScaleCase{"Paused", 0, false, 0},
                                         ScaleCase{"SlowedForTheUpgradePanel", 0.01f, false, 0.01f},
                                         ScaleCase{"Normal", 1, false, 1},
                                         ScaleCase{"UnscaledWhilePaused", 0, true, 1}),
                         [](const auto& p) { return std::string(p.param.name); });

struct Pickup : engine::Component {
  engine::Ref<SceneObject> claw;
  std::vector<std::string>* log = nullptr;
  void OnStart() override {
    // The callbacks run after this component is gone, so they capture a copy of the log pointer.
    // Reading the member would capture this and leave it dangling.
    std::vector<std::string>* out = log;
    Tween::Scale(claw->transform(), Vec3(1.5f), 0.5f)
        .OnUpdate([out] { out->push_back("update"); })
        .OnComplete([out] { out->push_back("done"); });
    engine::Destroy(object());
  }
};

TEST_F(TweenTest, TweensOutliveTheObjectThatStartedThem) {
  SceneObject& pickup = world.CreateObject("Pickup");
  Pickup& p = pickup.Add<Pickup>();
  // OnStart reads both fields, so they are set after Add and before the first frame.
  p.claw = &coin;
  p.log = &log;
  engine::Ref<SceneObject> gone(&pickup);
  // One frame more than the 30 that 0.5 s takes, as the tween is only created during the first of
  // them.
  Frames(world, 31);
  EXPECT_FALSE(gone);
  ExpectVec(coin.transform().LocalScale(), Vec3(1.5f));
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "done");
}

TEST_F(TweenTest, ATweenWhoseTargetIsDestroyedStopsSilently) {
  int calls = 0;
  Tween t = Tween::Move(coin.transform(), Vec3(10, 0, 0), 1).OnComplete([&] { ++calls; });
  // A callback can also be added later through the kept handle. With both callbacks counting into
  // one variable, a late update or completion would show.
  t.OnUpdate([&] { ++calls; });
  Frames(world, 10);
  engine::Destroy(coin);
  Frames(world, 1);  // the coin lives to the end of this frame, its tween with it
  // Ten updates before the destruction and one in the frame that ends the coin's life.
  EXPECT_EQ(calls, 11);
  calls = 0;
  Frames(world, 90);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(t.IsActive());
  t.Kill(true);  // a stale handle does nothing
  EXPECT_EQ(calls, 0);
}

TEST_F(TweenTest, FloatAndVectorTargetsGoThroughTheCallersFunctions) {
  float speed = 1;
  engine::Vec2 anchored(0, -1550);
  // The object passed first is only the tween's target; the value itself is read and written
  // through the two functions. After 15 of 30 frames, speed has gone from 1 to 0.5.
  Tween::Float(
      coin, [&] { return speed; }, [&](float v) { speed = v; }, 0, 0.5f)
      .SetEase(Ease::Linear);
  Tween::Vector2(
      coin, [&] { return anchored; }, [&](engine::Vec2 v) { anchored = v; }, engine::Vec2(0, -250),
      0.25f);
  Frames(world, 15);
  EXPECT_NEAR(speed, 0.5f, 1e-4f);
  EXPECT_NEAR(anchored.y, -250, 1e-3f);
  Frames(world, 15);
  EXPECT_NEAR(speed, 0, 1e-5f);
}

TEST_F(TweenTest, CallbacksKeepWhatTheyCaptureWhateverItsSize) {
  // What the claw's growth keeps for its updates: more than fits inside a pooled record.
  std::vector<std::string> particles = {"spark", "ring", "dust"};
  std::array<float, 24> pushes{};
  // The last element is set so that a capture copied only in part would be noticed: 8 plus three
  // particle names makes the 11 expected below.
  pushes[23] = 8;
  float seen = 0;
  Tween::Scale(coin.transform(), Vec3(1.5f), 0.1f)
      .OnUpdate([&seen, pushes, particles] { seen = pushes[23] + particles.size(); })
      .OnComplete([this, particles] { log = particles; });
  Frames(world, 6);
  EXPECT_EQ(seen, 11);
  EXPECT_EQ(log, particles);
}

TEST_F(TweenTest, HopArcsAboveTheStraightPathAndLandsOnTheGoal) {
  coin.transform().SetPosition(Vec3(0, 2.5f, 0));
  Tween::Hop(coin.transform(), Vec3(4, 0.5f, 0), 3, 1, 0.5f).SetEase(Ease::Linear);
  Frames(world, 15);
  // The straight path from y = 2.5 to 0.5 is at 1.5 halfway, and the single hop adds its full
  // height of 3 there.
  ExpectVec(coin.transform().Position(), Vec3(2, 1.5f + 3, 0));
  Frames(world, 15);
  ExpectVec(coin.transform().Position(), Vec3(4, 0.5f, 0));

  // The coin already stands on the goal, so the path is flat at y = 0.5. Two hops of height 1
  // share the second: down at 0.5 s, and at the second top, 0.75 s, y is 0.5 + 1.
  Tween::Hop(coin.transform(), Vec3(4, 0.5f, 0), 1, 2, 1).SetEase(Ease::Linear);
  Frames(world, 30);  // between the two hops, down on the path
  ExpectVec(coin.transform().Position(), Vec3(4, 0.5f, 0));
  Frames(world, 15);  // top of the second hop
  EXPECT_NEAR(coin.transform().Position().y, 1.5f, 1e-3f);
}

TEST_F(TweenTest, ThePoolIsReusedAndStaleHandlesStayHarmless) {
  auto& service = world.GetService<engine::TweenService>();
  service.SetCapacity(4, 1);
  Tween first = Tween::Move(coin.transform(), Vec3(1), 0.1f);
  Frames(world, 10);
  EXPECT_FALSE(first.IsActive());
  Tween second = Tween::Move(coin.transform(), Vec3(2), 1);
  // The index alone cannot tell the two tweens apart. The calls through the old handle below must
  // leave the slot's new owner running.
  EXPECT_EQ(second.id().index, first.id().index);  // the same slot, a new generation
  first.Kill();
  first.SetEase(Ease::InBack);
  EXPECT_TRUE(second.IsActive());
}

}  // namespace
