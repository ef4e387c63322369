// SDL event sequences into pointer and key calls, with no window: the event structs are built
// here as SDL would deliver them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/sdl_input.h"

namespace {

using app::WindowAction;
using engine::Vec2;

// Turns each sink call into a short string, so a test can compare a whole event sequence with a
// plain list. The list keeps order and repeats, so an extra, missing or swapped call fails the
// comparison just as a wrong position does.
class Recorder : public app::InputSink {
 public:
  std::vector<std::string> calls;
  void PointerDown(Vec2 p) override { Add("down", p); }
  void PointerMove(Vec2 p) override { Add("move", p); }
  void PointerUp(Vec2 p) override { Add("up", p); }
  void KeyDown(engine::Key k) override { calls.push_back("key " + std::to_string(int(k))); }
  void KeyUp(engine::Key k) override { calls.push_back("unkey " + std::to_string(int(k))); }
  void ReleaseAll() override { calls.push_back("release all"); }
  // Stick positions are fractions of full tilt, so they are scaled by 100 before Add cuts them to
  // whole numbers. A full diagonal of about 0.707 on each axis is recorded as "stick 70,70".
  void Stick(Vec2 p) override { Add("stick", p * 100.f); }

 private:
  // The int casts drop the fraction toward zero instead of rounding: 70.7 becomes "70". Expected
  // strings must be written that way.
  void Add(const char* what, Vec2 p) {
    calls.push_back(std::string(what) + " " + std::to_string(int(p.x)) + "," +
                    std::to_string(int(p.y)));
  }
};

// Builds a left-button press or release, or a motion event, with x and y in window units and y
// running down. held matters only for motion, where it says whether the left button is still down.
SDL_Event Mouse(Uint32 type, int x, int y, bool fromTouch = false, bool held = true) {
  SDL_Event e{};
  e.type = type;
  Uint32 which = fromTouch ? SDL_TOUCH_MOUSEID : 0;
  // SDL_Event is a union, so only the member that belongs to the type may be filled: motion here,
  // button for presses and releases.
  if (type == SDL_MOUSEMOTION) {
    e.motion.which = which;
    e.motion.x = x, e.motion.y = y;
    e.motion.state = held ? SDL_BUTTON_LMASK : 0;
  } else {
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x, e.button.y = y;
  }
  return e;
}

// Finger positions are fractions of the window, not pixels: 0.5, 0.25 in a 540 x 960 window is
// 270, 240 from the top, which the sink gets as 270,720.
SDL_Event Finger(Uint32 type, float x, float y, SDL_FingerID id = 1, bool fromMouse = false) {
  SDL_Event e{};
  e.type = type;
  // SDL_MOUSE_TOUCHID marks a touch that SDL made up from the mouse. The 7 only has to differ from
  // it to count as a real touch device.
  e.tfinger.touchId = fromMouse ? SDL_MOUSE_TOUCHID : 7;
  e.tfinger.fingerId = id;
  e.tfinger.x = x, e.tfinger.y = y;
  return e;
}

// SDL sends further SDL_KEYDOWN events while a key is held and marks them only by a nonzero
// repeat, so that flag is how a test tells a held key from a new press.
SDL_Event Key(Uint32 type, SDL_Keycode code, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = code;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

// Window changes share the type SDL_WINDOWEVENT; which one happened is in window.event.
SDL_Event Window(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

// One row of the table below. name becomes part of the test's name, so it must be unique and hold
// only letters and digits. window comes last, so a row that leaves it out gets one event unit per
// pixel.
struct InputCase {
  const char* name;
  std::vector<SDL_Event> events;
  std::vector<std::string> expected;
  Vec2 window{540, 960};  // in event units; the drawable is always 540 x 960 pixels
};

// Tests with this fixture register as "Sequences/SdlInputTest", so the plain TESTs named
// SdlInputTest further down form a separate suite and the two fixtures do not clash.
class SdlInputTest : public ::testing::TestWithParam<InputCase> {};

TEST_P(SdlInputTest, TurnsEventsIntoOnePointer) {
  const InputCase& c = GetParam();
  Recorder recorder;
  app::SdlInput input(recorder);
  // The sizes come before the events because positions are scaled by their ratio. With a 270 x 480
  // window, an event at 100,100 doubles to 200,200 and flips to 960 - 200 = 760.
  input.SetWindowSize(c.window, Vec2(540, 960));
  for (const SDL_Event& e : c.events) input.Handle(e);
  EXPECT_EQ(recorder.calls, c.expected);
}

// Expected y values are 960 minus the scaled event y, so 200 gives 760. Clamping shows in the drag
// to -50,1200: x goes up to 0, and y, which would be -240, does too.
INSTANTIATE_TEST_SUITE_P(
    Sequences, SdlInputTest,
    ::testing::Values(
        // Window y runs down, screen y up.
        InputCase{"MouseOnly",
                  {Mouse(SDL_MOUSEBUTTONDOWN, 100, 200), Mouse(SDL_MOUSEMOTION, 150, 260),
                   Mouse(SDL_MOUSEBUTTONUP, 150, 260)},
                  {"down 100,760", "move 150,700", "up 150,700"}},
        // Each finger event comes with its synthetic mouse twin, which is dropped.
        InputCase{"FingerOnly",
                  {Finger(SDL_FINGERDOWN, 0.5f, 0.25f), Mouse(SDL_MOUSEBUTTONDOWN, 270, 240, true),
                   Finger(SDL_FINGERMOTION, 0.5f, 0.5f), Mouse(SDL_MOUSEMOTION, 270, 480, true),
                   Finger(SDL_FINGERUP, 0.5f, 0.5f), Mouse(SDL_MOUSEBUTTONUP, 270, 480, true)},
                  {"down 270,720", "move 270,480", "up 270,480"}},
        // While the mouse holds the pointer a finger is ignored, and the mouse's synthetic
        // touch twins too; a second finger never takes over from the first.
        InputCase{"MouseAndFingers",
                  {Mouse(SDL_MOUSEBUTTONDOWN, 100, 200),
                   Finger(SDL_FINGERDOWN, 0.1f, 0.1f, 1, true), Finger(SDL_FINGERDOWN, 0.9f, 0.9f),
                   Finger(SDL_FINGERUP, 0.9f, 0.9f), Mouse(SDL_MOUSEBUTTONUP, 100, 200),
                   Finger(SDL_FINGERDOWN, 0.5f, 0.5f, 1), Finger(SDL_FINGERDOWN, 0.2f, 0.2f, 2),
                   Finger(SDL_FINGERUP, 0.2f, 0.2f, 2), Finger(SDL_FINGERUP, 0.5f, 0.5f, 1)},
                  {"down 100,760", "up 100,760", "down 270,480", "up 270,480"}},
        // Dragged off the window and let go there: positions clamp to the edge, the release
        // still arrives.
        InputCase{"ReleaseOutsideTheWindow",
                  {Mouse(SDL_MOUSEBUTTONDOWN, 100, 200), Mouse(SDL_MOUSEMOTION, -50, 1200),
                   Mouse(SDL_MOUSEBUTTONUP, -50, 1200)},
                  {"down 100,760", "move 0,0", "up 0,0"}},
        // The button came up outside where no event reached us: the next motion releases.
        InputCase{
            "ReleaseNeverSeen",
            {Mouse(SDL_MOUSEBUTTONDOWN, 100, 200), Mouse(SDL_MOUSEMOTION, 300, 300, false, false),
             Mouse(SDL_MOUSEMOTION, 310, 300, false, false)},
            {"down 100,760", "up 300,660", "move 310,660"}},
        // High DPI: window units are half the pixels.
        InputCase{"HighDpi",
                  {Mouse(SDL_MOUSEBUTTONDOWN, 100, 100), Mouse(SDL_MOUSEBUTTONUP, 100, 100)},
                  {"down 200,760", "up 200,760"},
                  Vec2(270, 480)},
        // Focus loss forgets the pointer: the late button-up belongs to no press.
        InputCase{"FocusLostMidPress",
                  {Mouse(SDL_MOUSEBUTTONDOWN, 100, 200), Window(SDL_WINDOWEVENT_FOCUS_LOST),
                   Mouse(SDL_MOUSEBUTTONUP, 100, 200)},
                  {"down 100,760", "release all"}},
        // Arrows / WASD and Space reach the game; key repeats do not.
        InputCase{
            "Keys",
            {Key(SDL_KEYDOWN, SDLK_LEFT), Key(SDL_KEYDOWN, SDLK_LEFT, true),
             Key(SDL_KEYUP, SDLK_LEFT), Key(SDL_KEYDOWN, SDLK_w), Key(SDL_KEYDOWN, SDLK_SPACE),
             Key(SDL_KEYUP, SDLK_SPACE), Key(SDL_KEYDOWN, SDLK_q)},
            {"key " + std::to_string(int(engine::Key::Left)),
             "unkey " + std::to_string(int(engine::Key::Left)),
             "key " + std::to_string(int(engine::Key::W)),
             "key " + std::to_string(int(engine::Key::Space)),
             "unkey " + std::to_string(int(engine::Key::Space))}}),
    [](const ::testing::TestParamInfo<InputCase>& p) { return std::string(p.param.name); });

TEST(SdlInputTest, WindowKeysAreActionsForTheLoop) {
  Recorder recorder;
  app::SdlInput input(recorder);
  struct {
    SDL_Event event;
    WindowAction action;
  } cases[] = {
      {Key(SDL_KEYDOWN, SDLK_ESCAPE), WindowAction::Pause},
      // Held down it pauses once, not on and off at the key repeat rate.
      {Key(SDL_KEYDOWN, SDLK_ESCAPE, true), WindowAction::None},
      {Key(SDL_KEYDOWN, SDLK_F11), WindowAction::ToggleFullscreen},
      {Key(SDL_KEYDOWN, SDLK_F12), WindowAction::Screenshot},
      {Key(SDL_KEYDOWN, SDLK_F3), WindowAction::ToggleOverlay},
      {Key(SDL_KEYDOWN, SDLK_F3, true), WindowAction::None},
      {Window(SDL_WINDOWEVENT_MINIMIZED), WindowAction::Minimized},
      {Window(SDL_WINDOWEVENT_RESTORED), WindowAction::Restored},
      {Window(SDL_WINDOWEVENT_SIZE_CHANGED), WindowAction::Resized},
  };
  // Only the type matters for quitting, so the event is built here without a helper. The same
  // input object then goes on to handle the whole table.
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_EQ(input.Handle(quit), WindowAction::Quit);
  for (const auto& c : cases) EXPECT_EQ(input.Handle(c.event), c.action);
  // Actions go back to the caller through Handle's return value; none of these events may also
  // reach the game as a key or pointer call.
  EXPECT_TRUE(recorder.calls.empty());
}

// FocusPause changes the scale passed to it, so each step checks the variable itself. A scale of 0
// means paused, and the saved value returns only once the window is both focused and shown.
TEST(FocusPauseTest, PausesWhileAwayAndLeavesTheGamesOwnScaleAlone) {
  struct Step {
    enum { Focus, Unfocus, Minimize, Restore, GameSets } what;
    float value;     // for GameSets
    float expected;  // the scale after the step
  };
  struct Case {
    const char* name;
    float start;
    std::vector<Step> steps;
  } cases[] = {
      {"restores the scale it found", 0.5f, {{Step::Unfocus, 0, 0}, {Step::Focus, 0, 0.5f}}},
      {"a scale set meanwhile stays",
       1,
       {{Step::Minimize, 0, 0}, {Step::GameSets, 0.2f, 0.2f}, {Step::Restore, 0, 0.2f}}},
      {"back only when both focused and shown",
       1,
       {{Step::Unfocus, 0, 0}, {Step::Minimize, 0, 0}, {Step::Focus, 0, 0}, {Step::Restore, 0, 1}}},
      {"a second loss does not save the paused scale",
       1,
       {{Step::Unfocus, 0, 0}, {Step::Minimize, 0, 0}, {Step::Restore, 0, 0}, {Step::Focus, 0, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh object, since a saved scale or a lost focus left over from the case
    // before would change the result.
    app::FocusPause pause;
    float scale = c.start;
    for (const Step& s : c.steps) {
      switch (s.what) {
        case Step::Focus:
          pause.SetFocused(true, scale);
          break;
        case Step::Unfocus:
          pause.SetFocused(false, scale);
          break;
        case Step::Minimize:
          pause.SetMinimized(true, scale);
          break;
        case Step::Restore:
          pause.SetMinimized(false, scale);
          break;
        // Written straight to the scale, behind the pause's back, as game code would. Set to 0.2
        // while minimized, it must still be 0.2 after the restore.
        case Step::GameSets:
          scale = s.value;
          break;
      }
      EXPECT_FLOAT_EQ(scale, s.expected);
    }
  }
}

// SDL reports an axis as a signed 16-bit number, so 32767 is full tilt one way and -32767 full
// tilt the other.
SDL_Event Axis(Uint8 axis, Sint16 value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.axis = axis;
  e.caxis.value = value;
  return e;
}

SDL_Event Button(Uint32 type, Uint8 button) {
  SDL_Event e{};
  e.type = type;
  e.cbutton.button = button;
  return e;
}

// The rows share one input and depend on their order, because each event carries one axis and the
// other keeps its last value. The second row expects 70,70 since x is still at full tilt from the
// first, and the pair is held to length 1. The resting value 4000 is about 0.12 of full travel,
// inside a dead zone of 0.2; that zone also makes 0.6 come out as (0.6 - 0.2) / 0.8 = 0.5.
TEST(SdlInputTest, AControllersStickSteersAndItsButtonsThrowAndPause) {
  Recorder recorder;
  app::SdlInput input(recorder);
  const std::string space = std::to_string(int(engine::Key::Space));
  struct {
    SDL_Event event;
    WindowAction action;
    std::vector<std::string> calls;
  } cases[] = {
      {Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767), WindowAction::None, {"stick 100,0"}},
      // SDL's stick y runs down; the joystick's runs up.
      {Axis(SDL_CONTROLLER_AXIS_LEFTY, -32767), WindowAction::None, {"stick 70,70"}},
      {Axis(SDL_CONTROLLER_AXIS_LEFTX, 0), WindowAction::None, {"stick 0,100"}},
      // A stick resting slightly off centre is at rest.
      {Axis(SDL_CONTROLLER_AXIS_LEFTY, 4000), WindowAction::None, {"stick 0,0"}},
      {Axis(SDL_CONTROLLER_AXIS_RIGHTX, 20000), WindowAction::None, {}},
      {Button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A),
       WindowAction::None,
       {"key " + space}},
      {Button(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A),
       WindowAction::None,
       {"unkey " + space}},
      {Button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_START), WindowAction::Pause, {}},
      {Button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_B), WindowAction::None, {}},
  };
  for (const auto& c : cases) {
    // Cleared so each row sees only its own calls, while the input keeps its stick state. An empty
    // expected list then proves that the event reached the game not at all.
    recorder.calls.clear();
    EXPECT_EQ(input.Handle(c.event), c.action);
    EXPECT_EQ(recorder.calls, c.calls);
  }
  // Half way past the dead zone is half speed.
  EXPECT_NEAR(app::SdlInput::StickAxes(static_cast<int>(32767 * 0.6f), 0).x, 0.5f, 0.01f);
}

}  // namespace
