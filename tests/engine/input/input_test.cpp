#include <gtest/gtest.h>

#include "engine/input/joystick.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "tests/engine/ui/ui_fixture.h"

using engine::Joystick;
using engine::Key;
using engine::Pointer;
using engine::UIButton;
using engine::UIImage;
using engine::Vec2;
using uitest::kFrame;

namespace {

// Counts the calls a button makes to it.
class Counter : public engine::Component {
 public:
  int bumps = 0;
  int added = 0;
  std::vector<int>* adds = nullptr;  // every Add's argument, in order, when set
  UIButton* next = nullptr;          // pressed by PressNext
  void Bump() { ++bumps; }
  void Add(int n) {
    added += n;
    if (adds) adds->push_back(n);
  }
  void PressNext() {
    if (next) next->Press();
  }
  static void Operations(engine::OperationList& ops) {
    ops.Add("Bump", &Counter::Bump);
    ops.Add("Add", &Counter::Add);
    ops.Add("PressNext", &Counter::PressNext);
  }
};

class Input : public uitest::UiWorld {
 protected:
  Input() {
    engine::Registry::Global().AddComponent<Counter>("TestCounter");
    stickObject = &world.CreateObject("Stick");
    stick = &stickObject->Add<Joystick>();
    stick->radius = 100;
    stick->deadZone = 0.1f;
  }
  // A button in the middle of the screen (400 x 200) that bumps `counter`.
  UIButton& Button(engine::SceneObject* parent = nullptr) {
    auto& o =
        Element("Button", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 200}, {0, 0}}, parent);
    o.Add<UIImage>().catchesPointer = true;
    auto& b = o.Add<UIButton>();
    b.target = &world.CreateObject("Target");
    counter = &b.target->Add<Counter>();
    b.operation = "Bump";
    return b;
  }

  engine::SceneObject* stickObject;
  Joystick* stick;
  Counter* counter = nullptr;
};

TEST_F(Input, PointerStatesAreLatchedPerFrame) {
  input.PointerDown({10, 20});
  world.Frame(kFrame);
  EXPECT_TRUE(Pointer::Pressed());
  EXPECT_TRUE(Pointer::Held());
  EXPECT_EQ(Pointer::Position(), Vec2(10, 20));
  input.PointerMove({30, 40});
  world.Frame(kFrame);
  EXPECT_FALSE(Pointer::Pressed());
  EXPECT_TRUE(Pointer::Held());
  EXPECT_EQ(Pointer::Position(), Vec2(30, 40));
  input.PointerUp({30, 40});
  world.Frame(kFrame);
  EXPECT_TRUE(Pointer::Released());
  EXPECT_FALSE(Pointer::Held());
  world.Frame(kFrame);
  EXPECT_FALSE(Pointer::Released());
}

TEST_F(Input, ATapShorterThanAFrameIsBothPressedAndReleased) {
  Tap({5, 5});
  EXPECT_TRUE(Pointer::Pressed());
  EXPECT_TRUE(Pointer::Released());
  EXPECT_FALSE(Pointer::Held());
}

TEST_F(Input, SpaceIsAPressAndReleaseThatLeavesTheJoystickAlone) {
  input.KeyDown(Key::Space);
  input.KeyDown(Key::Space);  // key repeat
  world.Frame(kFrame);
  EXPECT_TRUE(Pointer::Pressed());
  EXPECT_FALSE(stick->Active());
  input.KeyUp(Key::Space);
  world.Frame(kFrame);
  EXPECT_TRUE(Pointer::Released());
  EXPECT_FALSE(Pointer::Held());
}

// A touch the system takes away (a call, a notification) lets go of the stick and of a pressed
// button, but is no lift: no release (so no throw) and no button press; the next touch starts
// afresh.
TEST_F(Input, ACancelledTouchLetsGoWithoutAReleaseOrAPress) {
  struct Case {
    const char* name;
    Vec2 down;
  } cases[] = {{"onTheStick", {200, 300}}, {"onAButton", {540, 960}}};
  Button();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    input.PointerDown(c.down);
    input.PointerMove(c.down + Vec2(60, 0));
    world.Frame(kFrame);
    input.PointerCancel(c.down + Vec2(60, 0));
    world.Frame(kFrame);
    EXPECT_FALSE(Pointer::Released());
    EXPECT_FALSE(Pointer::Held());
    EXPECT_FALSE(stick->Active());
    EXPECT_EQ(stick->Axes(), Vec2(0, 0));
    EXPECT_EQ(counter->bumps, 0);
  }
  Tap({200, 300});
  EXPECT_TRUE(Pointer::Pressed());
  EXPECT_TRUE(Pointer::Released());
}

struct DragCase {
  const char* name;
  Vec2 screen;  // window size
  Vec2 offset;  // drag from the press point, screen pixels
  Vec2 axes;
};

// Radius 100 canvas units and a dead zone of 0.1; on the half-size window a canvas unit is half
// a pixel, so the same deflection takes half the drag.
const DragCase kDrags[] = {
    {"deadCentre", {1080, 1920}, {0, 0}, {0, 0}},
    {"insideDeadZone", {1080, 1920}, {6, -6}, {0, 0}},
    {"halfRight", {1080, 1920}, {50, 0}, {0.5f, 0}},
    {"halfDown", {1080, 1920}, {0, -50}, {0, -0.5f}},
    {"beyondRadiusClampsToOne", {1080, 1920}, {300, 0}, {1, 0}},
    {"beyondRadiusDiagonal", {1080, 1920}, {300, 300}, {0.70710678f, 0.70710678f}},
    {"halfOnHalfWindow", {540, 960}, {25, 0}, {0.5f, 0}},
};

class JoystickDrag : public Input, public testing::WithParamInterface<DragCase> {};

TEST_P(JoystickDrag, AxesFollowTheDragFromWhereTheFingerWentDown) {
  const DragCase& c = GetParam();
  ui.SetScreenSize(c.screen);
  Vec2 start(200, 300);
  input.PointerDown(start);
  input.PointerMove(start + c.offset);
  world.Frame(kFrame);
  EXPECT_TRUE(stick->Active());
  EXPECT_NEAR(stick->Horizontal(), c.axes.x, 1e-5);
  EXPECT_NEAR(stick->Vertical(), c.axes.y, 1e-5);
  input.PointerUp(start + c.offset);
  world.Frame(kFrame);
  EXPECT_EQ(stick->Axes(), Vec2(0, 0));
}

INSTANTIATE_TEST_SUITE_P(Ui, JoystickDrag, testing::ValuesIn(kDrags),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Input, KeysDriveTheJoystickAndCombineWithTheStick) {
  input.KeyDown(Key::Right);
  input.KeyDown(Key::W);
  world.Frame(kFrame);
  EXPECT_NEAR(stick->Horizontal(), 0.70710678f, 1e-5);
  EXPECT_NEAR(stick->Vertical(), 0.70710678f, 1e-5);
  EXPECT_FALSE(Pointer::Held());
  input.KeyUp(Key::W);
  input.PointerDown({500, 500});
  input.PointerMove({500, 450});  // half down, plus the key's full right: clamped to length 1
  world.Frame(kFrame);
  EXPECT_NEAR(glm::length(stick->Axes()), 1, 1e-5);
  EXPECT_GT(stick->Horizontal(), 0.8f);
  EXPECT_LT(stick->Vertical(), -0.4f);
}

TEST_F(Input, AControllersStickDrivesTheJoystickLikeTheKeys) {
  input.SetStickAxes({0, -0.5f});
  world.Frame(kFrame);
  EXPECT_NEAR(stick->Vertical(), -0.5f, 1e-5);
  EXPECT_FALSE(Pointer::Held()) << "steering with the stick is no press";
  input.KeyDown(Key::Right);  // both at once: one direction of length at most 1
  input.SetStickAxes({1, 0});
  world.Frame(kFrame);
  EXPECT_NEAR(stick->Horizontal(), 1, 1e-5);
  input.KeyUp(Key::Right);
  input.ReleaseAll();  // the window lost focus: the stick lets go too
  world.Frame(kFrame);
  EXPECT_EQ(stick->Horizontal(), 0);
}

TEST_F(Input, ACatchingPanelStopsThePressReachingTheJoystick) {
  auto& panel = Element("Panel", {{0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
  auto& image = panel.Add<UIImage>();
  image.catchesPointer = true;

  input.PointerDown({540, 400});  // on the panel (lower half of the screen)
  input.PointerMove({640, 400});
  world.Frame(kFrame);
  EXPECT_TRUE(Pointer::Pressed());  // the raw pointer still reports it
  EXPECT_TRUE(Pointer::PressOverUI());
  EXPECT_FALSE(stick->Active());
  EXPECT_EQ(stick->Axes(), Vec2(0, 0));
  input.PointerUp({640, 400});
  world.Frame(kFrame);

  // The upper half is free; and once the panel stops catching, so is the lower.
  for (Vec2 p : {Vec2(540, 1500), Vec2(540, 400)}) {
    SCOPED_TRACE(p.y);
    image.catchesPointer = p.y < 960 ? false : true;
    input.PointerDown(p);
    input.PointerMove(p + Vec2(100, 0));
    world.Frame(kFrame);
    EXPECT_TRUE(stick->Active());
    EXPECT_FLOAT_EQ(stick->Horizontal(), 1);
    input.PointerUp(p);
    world.Frame(kFrame);
  }
}

TEST_F(Input, AJoystickWithARectangleStartsOnlyInsideIt) {
  auto& rect = stickObject->Add<engine::UIRect>();
  rect.anchorMin = {0, 0};
  rect.anchorMax = {1, 0.5f};
  rect.size = {0, 0};
  input.PointerDown({540, 1500});
  world.Frame(kFrame);
  EXPECT_FALSE(stick->Active());
  input.PointerUp({540, 1500});
  input.PointerDown({540, 500});
  world.Frame(kFrame);
  EXPECT_TRUE(stick->Active());
}

TEST_F(Input, AButtonTapCallsItsOperationOnRelease) {
  UIButton& b = Button();
  input.PointerDown({540, 960});
  world.Frame(kFrame);
  EXPECT_EQ(counter->bumps, 0);
  EXPECT_FALSE(stick->Active());
  input.PointerUp({560, 980});
  world.Frame(kFrame);
  EXPECT_EQ(counter->bumps, 1);
  EXPECT_EQ(b.PressCount(), 1);
}

TEST_F(Input, ATapThatDoesNotCountCallsNothing) {
  struct Case {
    const char* name;
    Vec2 down, up;
    bool interactable;
  } cases[] = {
      {"slidOffBeforeLifting", {540, 960}, {540, 1500}, true},
      {"pressedElsewhereLiftedOnIt", {540, 1500}, {540, 960}, true},
      {"notInteractable", {540, 960}, {540, 960}, false},
  };
  UIButton& b = Button();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    b.interactable = c.interactable;
    input.PointerDown(c.down);
    input.PointerUp(c.up);
    world.Frame(kFrame);
    EXPECT_EQ(counter->bumps, 0);
  }
}

TEST_F(Input, AButtonUnderACatchingPanelCannotBePressed) {
  Button();
  auto& cover = FullScreen("Cover");
  cover.Add<UIImage>().catchesPointer = true;
  Tap({540, 960});
  EXPECT_EQ(counter->bumps, 0);
  cover.SetActive(false);
  Tap({540, 960});
  EXPECT_EQ(counter->bumps, 1);
}

TEST_F(Input, AButtonMakesEveryCallWithItsArgument) {
  UIButton& b = Button();
  b.moreCalls.push_back({b.target, "Add", 5});
  b.moreCalls.push_back({b.target, "SetActive", 0});
  b.Press();
  EXPECT_EQ(counter->bumps, 1);
  EXPECT_EQ(counter->added, 5);
  EXPECT_FALSE(b.target->ActiveSelf());
}

// A call that presses another button, whose call presses another, and so on past the presses
// a tap keeps lists ready for: each button still makes its own later calls, with its own
// arguments, after the ones it pressed have made theirs.
TEST_F(Input, ButtonsPressedFromAButtonsCallsEachMakeTheirOwnCalls) {
  constexpr int kChain = 7;
  std::vector<int> adds;
  std::vector<UIButton*> chain;
  for (int k = 0; k < kChain; ++k) {
    UIButton& b = Button();
    counter->adds = &adds;
    b.operation = "PressNext";
    b.moreCalls.push_back({b.target, "Add", k + 1});
    b.moreCalls.push_back({b.target, "Add", 10 * (k + 1)});
    chain.push_back(&b);
  }
  for (int k = 0; k + 1 < kChain; ++k)
    chain[static_cast<size_t>(k)]->target->Get<Counter>()->next = chain[static_cast<size_t>(k) + 1];
  chain[0]->Press();
  std::vector<int> expected;
  for (int k = kChain; k >= 1; --k) expected.insert(expected.end(), {k, 10 * k});
  EXPECT_EQ(adds, expected);
  // Pressed again, from the middle: the kept lists hold nothing of the last presses.
  adds.clear();
  chain[kChain - 2]->Press();
  EXPECT_EQ(adds, (std::vector<int>{kChain, 10 * kChain, kChain - 1, 10 * (kChain - 1)}));
}

TEST_F(Input, AButtonWhoseTargetLacksTheOperationWarns) {
  UIButton& b = Button();
  b.operation = "Missing";
  engine::Log::StartCapture();
  b.Press();
  EXPECT_TRUE(engine::Log::Contains("has the operation 'Missing'"));
  engine::Log::StopCapture();
  EXPECT_EQ(counter->bumps, 0);
}

}  // namespace
