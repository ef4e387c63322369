#pragma once
// The pointer and the keyboard. Mouse and touch are one pointer: the app turns SDL's mouse
// button, mouse motion and finger events into PointerDown / PointerMove / PointerUp (screen
// pixels, origin bottom left: SDL's window y runs down, so y = height - sdlY, and its finger
// positions are fractions of the window), and key events into KeyDown / KeyUp (without key
// repeats mattering: a held key is only pressed once); tests call the same.
// Events queue up between frames; the frame's input step (SampleInput) takes them in order and
// latches pressed / held / released for the whole frame, so a tap shorter than a frame is still
// both pressed and released in that frame.
//
// On desktop the arrows and WASD drive the joystick, and Space is a press and release of the
// pointer where it is (it throws the claw) without starting the joystick or tapping the UI.
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/service.h"

namespace engine {

class World;
class Joystick;
class UIButton;
class UiService;

enum class Key { Up, Down, Left, Right, W, A, S, D, Space, Escape, Count };

// Sees every call that feeds input, in order, before it takes effect: a replay recorder writes
// them down so that the same calls at the same frames play the run again.
class InputTap {
 public:
  enum class Call {
    PointerDown,
    PointerMove,
    PointerUp,
    KeyDown,
    KeyUp,
    ReleaseAll,
    PointerCancel
  };
  virtual ~InputTap() = default;
  // `screen` for the pointer calls, `key` for the key calls.
  virtual void OnInput(Call call, Vec2 screen, Key key) = 0;
};

class InputState : public Service {
 public:
  explicit InputState(World& world);

  void PointerDown(Vec2 screen);
  void PointerMove(Vec2 screen);
  void PointerUp(Vec2 screen);
  // The system took the touch away (a call, a notification): the pointer lets go as on a lift,
  // but nothing counts as released, so no throw and no button press.
  void PointerCancel(Vec2 screen);
  void KeyDown(Key key);
  void KeyUp(Key key);
  // Forgets every held key and the pointer (the window lost focus).
  void ReleaseAll();
  // A game controller's stick, length at most 1: added to the keys' share of the joystick.
  void SetStickAxes(Vec2 axes) { stick_ = axes; }

  // The frame loop's input step.
  void SampleInput() override;

  // Null stops the tapping; the tap must outlive its use here.
  void SetTap(InputTap* tap) { tap_ = tap; }

  bool Pressed() const { return pressed_; }
  bool Held() const { return held_; }
  bool Released() const { return released_; }
  Vec2 Position() const { return position_; }
  // The press that is held (or was released this frame) landed on UI that catches pointer input.
  bool PressOverUI() const { return pressOverUI_; }
  bool KeyHeld(Key key) const { return keys_[static_cast<int>(key)]; }
  // The keyboard's and a controller's share of the joystick: arrows / WASD and the stick,
  // length at most 1.
  Vec2 KeyboardAxes() const;

 private:
  struct PointerEvent {
    enum class Kind { Down, Move, Up, Cancel, KeyPress, KeyRelease } kind;
    Vec2 position;
  };
  void Handle(const PointerEvent& e);
  // The enabled joysticks of the world's active objects, in hierarchy order.
  void CollectJoysticks();

  World& world_;
  UiService& ui_;
  InputTap* tap_ = nullptr;
  std::vector<PointerEvent> queue_;
  std::vector<PointerEvent> handling_;  // only during sampling
  std::vector<Joystick*> joysticks_;    // only during sampling
  bool keys_[static_cast<int>(Key::Count)] = {};
  bool down_ = false;           // the pointer is down as of the last handled event
  bool keyboardPress_ = false;  // the held press came from Space
  bool pressed_ = false, held_ = false, released_ = false;
  bool pressOverUI_ = false;
  Ref<UIButton> pressedButton_;
  Vec2 position_{0, 0};
  Vec2 stick_{0, 0};
};

// The pointer of the current world, in the game's words.
class Pointer {
 public:
  static bool Pressed();
  static bool Held();
  static bool Released();
  static Vec2 Position();
  static bool PressOverUI();
};

}  // namespace engine
