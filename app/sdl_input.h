#pragma once
// SDL's events turned into the engine's input: one pointer for mouse and touch, the keys the
// game knows, and the window keys (Escape, F3, F11, F12) handed back to the window loop.
//
// SDL makes a mouse event for every touch and a touch for every click; those twins carry
// SDL_TOUCH_MOUSEID / SDL_MOUSE_TOUCHID and are dropped, or every tap would count twice.
// While one device holds the pointer (the mouse button, or the first finger down) the other
// is ignored until it lets go.
//
// Game controllers (plugged in before or during play): the left stick steers through the same
// joystick as the arrows, the A button (the bottom face button) throws as Space does, Start
// asks for the pause panel.
#include <SDL2/SDL_events.h>
#include <SDL2/SDL_gamecontroller.h>

#include <vector>

#include "engine/core/math.h"
#include "engine/input/input.h"

namespace app {

// Where translated input goes: the engine's InputState in the game, a recorder in tests.
class InputSink {
 public:
  virtual ~InputSink() = default;
  virtual void PointerDown(engine::Vec2 screen) = 0;
  virtual void PointerMove(engine::Vec2 screen) = 0;
  virtual void PointerUp(engine::Vec2 screen) = 0;
  virtual void KeyDown(engine::Key key) = 0;
  virtual void KeyUp(engine::Key key) = 0;
  virtual void ReleaseAll() = 0;
  // A controller's stick, length at most 1 (y up).
  virtual void Stick(engine::Vec2) {}
};

class InputStateSink : public InputSink {
 public:
  explicit InputStateSink(engine::InputState& state) : state_(state) {}
  void PointerDown(engine::Vec2 p) override { state_.PointerDown(p); }
  void PointerMove(engine::Vec2 p) override { state_.PointerMove(p); }
  void PointerUp(engine::Vec2 p) override { state_.PointerUp(p); }
  void KeyDown(engine::Key k) override { state_.KeyDown(k); }
  void KeyUp(engine::Key k) override { state_.KeyUp(k); }
  void ReleaseAll() override { state_.ReleaseAll(); }
  void Stick(engine::Vec2 axes) override { state_.SetStickAxes(axes); }

 private:
  engine::InputState& state_;
};

// What an event asks of the window loop, beyond input.
enum class WindowAction {
  None,
  Quit,
  ToggleFullscreen,
  Screenshot,
  ToggleOverlay,
  FocusLost,
  FocusGained,
  Minimized,
  Restored,
  Resized,
  Pause,
};

class SdlInput {
 public:
  explicit SdlInput(InputSink& sink) : sink_(sink) {}
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  // The window's size in the units of mouse events and in pixels (they differ on high-DPI
  // screens). Screen points go out in pixels, origin bottom left.
  void SetWindowSize(engine::Vec2 windowUnits, engine::Vec2 pixels);
  WindowAction Handle(const SDL_Event& event);
  // The controllers plugged in now (for rumble).
  const std::vector<SDL_GameController*>& Controllers() const { return controllers_; }

  // Stick values below this share of the full throw count as the stick at rest.
  static constexpr float kStickDeadZone = 0.2f;
  // A raw stick (SDL's -32768..32767 per axis, y down) as joystick axes.
  static engine::Vec2 StickAxes(int x, int y);

 private:
  enum class Owner { None, Mouse, Finger };
  engine::Vec2 FromWindow(float x, float y) const;
  engine::Vec2 FromTouch(float x, float y) const;
  engine::Vec2 Clamp(engine::Vec2 p) const;
  void Release(engine::Vec2 at);

  InputSink& sink_;
  engine::Vec2 window_{540, 960};
  engine::Vec2 pixels_{540, 960};
  Owner owner_ = Owner::None;
  SDL_FingerID finger_ = 0;
  std::vector<SDL_GameController*> controllers_;
  int stickX_ = 0, stickY_ = 0;
};

// Pauses the game while its window is hidden or unfocused: the time scale goes to 0 and comes
// back on return, unless the game set a scale of its own meanwhile (a panel that opened),
// which is then left alone.
class FocusPause {
 public:
  // Call on every change; `scale` is the world's time scale, read and written here.
  void SetFocused(bool focused, float& scale) { Update(focused, minimized_, scale); }
  void SetMinimized(bool minimized, float& scale) { Update(focused_, minimized, scale); }
  bool Paused() const { return paused_; }

 private:
  void Update(bool focused, bool minimized, float& scale);
  bool focused_ = true, minimized_ = false, paused_ = false;
  float saved_ = 1;
};

}  // namespace app
