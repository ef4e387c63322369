/*
 * Steps a progress bar frame by frame and checks that the fill it displays also reaches the image
 * on the same object. A separate table test samples a colour gradient at, between and beyond its
 * keys.
 */
#include <gtest/gtest.h>

#include "engine/ui/color_gradient.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/ui_image.h"
#include "ui_fixture.h"

using engine::Color;
using engine::ColorGradient;
using engine::ProgressBar;
using engine::UIImage;
using uitest::kFrame;

namespace {

class Bars : public uitest::UiWorld {};

TEST_F(Bars, ProgressBarMovesTowardItsTargetAndStopsThere) {
  auto& o = Element("Bar", {});
  auto& image = o.Add<UIImage>();
  image.fillMethod = engine::FillMethod::Horizontal;
  auto& bar = o.Add<ProgressBar>();
  bar.speed = 0.6f;  // 0.01 per frame at 60 frames a second
  EXPECT_FLOAT_EQ(bar.DisplayedFill(), 1);

  // One frame moves 0.6 / 60 = 0.01, from 1 to 0.99. Four more reach 0.95, so the ten frames below
  // leave spare ones to reveal an overshoot.
  bar.SetTargetFill(0.95f);
  world.Frame(kFrame);
  EXPECT_NEAR(bar.DisplayedFill(), 0.99f, 1e-5);
  EXPECT_NEAR(image.FillAmount(), 0.99f, 1e-5);
  EXPECT_FLOAT_EQ(bar.TargetFill(), 0.95f);
  for (int i = 0; i < 10; ++i) world.Frame(kFrame);
  EXPECT_FLOAT_EQ(bar.DisplayedFill(), 0.95f);  // arrives and does not overshoot

  // Game time stopped behind a panel does not stop the bar.
  engine::Time::SetScale(0);
  bar.SetTargetFill(1.4f);  // clamped
  EXPECT_FLOAT_EQ(bar.TargetFill(), 1);
  for (int i = 0; i < 10; ++i) world.Frame(kFrame);
  EXPECT_FLOAT_EQ(bar.DisplayedFill(), 1);
  // The scale is global, so it is restored for later tests.
  engine::Time::SetScale(1);

  // No frame runs before the check: the image must change at once.
  bar.SetFillImmediately(0.25f);
  EXPECT_FLOAT_EQ(image.FillAmount(), 0.25f);
}

TEST(ColorGradient, BlendsBetweenKeysAndClampsItsArgument) {
  const Color red{1, 0, 0, 1}, yellow{1, 1, 0, 1}, green{0, 1, 0, 1};
  ColorGradient g;
  // Halfway from 0.2 to 0.5 is 0.35, which gives green 0.5.
  g.keys = {{0.2f, red}, {0.5f, yellow}, {1, green}};
  struct {
    float t;
    Color expected;
  } cases[] = {
      {-3, red},      {0, red},
      {0.2f, red},    {0.35f, {1, 0.5f, 0, 1}},
      {0.5f, yellow}, {0.75f, {0.5f, 1, 0, 1}},
      {1, green},     {7, green},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    Color got = g.Evaluate(c.t);
    EXPECT_NEAR(got.r, c.expected.r, 1e-5);
    EXPECT_NEAR(got.g, c.expected.g, 1e-5);
    EXPECT_NEAR(got.b, c.expected.b, 1e-5);
  }
  // Without keys the result is a default Color.
  EXPECT_EQ(ColorGradient{}.Evaluate(0.5f), Color{});
}

}  // namespace
