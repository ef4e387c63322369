/*
 * Pins down the easing curves and the damped follow functions by numbers. The ease tests compare
 * single points, the exact ends and the name lookup. The damping tests call the function once per
 * simulated frame and feed each result back in, with the velocity kept by the caller between
 * calls, so they judge the whole motion as well as its end.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/motion/ease.h"
#include "engine/motion/smooth_damp.h"

using engine::Ease;
using engine::EaseValue;
using engine::Vec3;

namespace {

struct EaseCase {
  Ease ease;
  float t;
  float expected;
};

class EaseValues : public testing::TestWithParam<EaseCase> {};

TEST_P(EaseValues, MatchTheCurveAtKnownPoints) {
  const EaseCase& c = GetParam();
  EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-4f)
      << engine::kEaseNames[static_cast<int>(c.ease)] << " at " << c.t;
}

// Most values can be worked by hand: InOutQuad at 0.25 is 2 * 0.25^2 = 0.125, and at 0.75 it is 1
// - 2 * 0.25^2 = 0.875. An In curve mirrors its Out curve, so InBounce at 0.5 is 1 - 0.765625. The
// Back and Elastic rows leave the 0 to 1 range on purpose.
INSTANTIATE_TEST_SUITE_P(
    Table, EaseValues,
    testing::Values(
        EaseCase{Ease::Linear, 0.25f, 0.25f}, EaseCase{Ease::InSine, 0.5f, 0.292893f},
        EaseCase{Ease::OutSine, 0.5f, 0.707107f}, EaseCase{Ease::InOutSine, 0.25f, 0.146447f},
        EaseCase{Ease::InQuad, 0.5f, 0.25f}, EaseCase{Ease::OutQuad, 0.5f, 0.75f},
        EaseCase{Ease::InOutQuad, 0.25f, 0.125f}, EaseCase{Ease::InOutQuad, 0.75f, 0.875f},
        EaseCase{Ease::InCubic, 0.5f, 0.125f}, EaseCase{Ease::OutCubic, 0.5f, 0.875f},
        EaseCase{Ease::InOutCubic, 0.5f, 0.5f}, EaseCase{Ease::InQuart, 0.5f, 0.0625f},
        EaseCase{Ease::OutQuart, 0.5f, 0.9375f}, EaseCase{Ease::InExpo, 0.5f, 0.03125f},
        EaseCase{Ease::OutExpo, 0.5f, 0.96875f}, EaseCase{Ease::InBack, 0.5f, -0.0876975f},
        EaseCase{Ease::OutBack, 0.5f, 1.0876975f}, EaseCase{Ease::OutElastic, 0.5f, 1.015625f},
        EaseCase{Ease::OutBounce, 0.5f, 0.765625f}, EaseCase{Ease::InBounce, 0.5f, 0.234375f}));

TEST(EaseValues, EveryCurveRunsFromZeroToOneAndClampsItsInput) {
  for (size_t i = 0; i < engine::kEaseNames.size(); ++i) {
    Ease e = static_cast<Ease>(i);
    // The ends are compared exactly, without a tolerance. A plain 1 - 2^(-10t) for OutExpo would
    // give 0.99902 at t = 1 and fail.
    EXPECT_EQ(EaseValue(e, 0), 0) << engine::kEaseNames[i];
    EXPECT_EQ(EaseValue(e, 1), 1) << engine::kEaseNames[i];
    EXPECT_EQ(EaseValue(e, -2), 0) << engine::kEaseNames[i];
    EXPECT_EQ(EaseValue(e, 3), 1) << engine::kEaseNames[i];
  }
}

TEST(EaseNames, ContentNamesMapToEasesAndUnknownOnesAreRefused) {
  Ease e = Ease::Linear;
  EXPECT_TRUE(engine::EaseFromName("OutBack", e));
  EXPECT_EQ(e, Ease::OutBack);
  EXPECT_TRUE(engine::EaseFromName("InOutBounce", e));
  EXPECT_EQ(e, Ease::InOutBounce);
  // Names are case-sensitive.
  EXPECT_FALSE(engine::EaseFromName("outback", e));
  EXPECT_FALSE(engine::EaseFromName("Wobble", e));
}

constexpr float kFrame = 1.f / 60.f;

TEST(SmoothDampAngle, TakesTheShorterArcAcrossTheWrap) {
  float velocity = 0;
  float heading = 170;
  float previous = heading;
  for (int i = 0; i < 600; ++i) {
    heading = engine::SmoothDampAngle(heading, -170, velocity, 0.1f, engine::kNoSpeedLimit, kFrame);
    // The short arc from 170 to -170 is 20 degrees upward, so the heading must only rise and
    // settle at 190, not wrapped to -170. The long way would take it down through 0.
    EXPECT_GE(heading, previous - 1e-4f) << "turned back the long way at frame " << i;
    previous = heading;
  }
  EXPECT_NEAR(heading, 190, 1e-2f);
}

TEST(SmoothDamp, SettlesOnTheOffsetPointWithoutOvershoot) {
  // A follow camera with offset (0, 10, -8) behind a hero standing at (3, 0, 4).
  Vec3 pos(0, 0, 0), velocity(0);
  Vec3 goal = Vec3(3, 0, 4) + Vec3(0, 10, -8);
  float lastDistance = glm::length(goal - pos);
  for (int i = 0; i < 600; ++i) {
    pos = engine::SmoothDamp(pos, goal, velocity, 0.3f, engine::kNoSpeedLimit, kFrame);
    float d = glm::length(goal - pos);
    // The path to a fixed goal starts from rest, so a growing distance would mean the point had
    // run past the goal. The slack covers rounding.
    EXPECT_LE(d, lastDistance + 1e-5f);
    lastDistance = d;
  }
  EXPECT_NEAR(pos.x, 3, 1e-3f);
  EXPECT_NEAR(pos.y, 10, 1e-3f);
  EXPECT_NEAR(pos.z, -4, 1e-3f);
}

TEST(SmoothDamp, MaxSpeedLimitsTheStep) {
  float v = 0, x = 0;
  for (int i = 0; i < 30; ++i) {
    float before = x;
    x = engine::SmoothDamp(x, 100, v, 0.1f, 2.f, kFrame);
    EXPECT_LE(x - before, 2.f * kFrame + 1e-4f);
  }
  // At 2 units a second, 30 frames allow at most 1 unit. The lower bound shows that the limit
  // slows the motion without stalling it.
  EXPECT_GT(x, 0.5f);
}

TEST(SmoothDamp, ZeroDeltaTimeChangesNothing) {
  // The velocities start non-zero so that a reset to zero would show: a frame without time must
  // leave the motion ready to go on.
  float v = 3;
  EXPECT_EQ(engine::SmoothDamp(1.f, 5.f, v, 0.2f, engine::kNoSpeedLimit, 0), 1.f);
  EXPECT_EQ(v, 3);
  float av = 7;
  EXPECT_EQ(engine::SmoothDampAngle(170.f, -170.f, av, 0.2f, engine::kNoSpeedLimit, 0), 170.f);
  EXPECT_EQ(av, 7);
  Vec3 vv(1, 2, 3);
  Vec3 p = engine::SmoothDamp(Vec3(1), Vec3(9), vv, 0.2f, engine::kNoSpeedLimit, 0);
  EXPECT_EQ(p, Vec3(1));
  EXPECT_EQ(vv, Vec3(1, 2, 3));
  EXPECT_FALSE(std::isnan(v) || std::isnan(av));
}

TEST(SmoothDamp, ZeroSmoothTimeSnapsWithoutDividingByZero) {
  float v = 0;
  float x = engine::SmoothDamp(0.f, 4.f, v, 0, engine::kNoSpeedLimit, kFrame);
  EXPECT_NEAR(x, 4, 1e-3f);
  EXPECT_TRUE(std::isfinite(v));
}

}  // namespace
