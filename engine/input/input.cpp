/*
 * Turns raw pointer and key calls into one pointer state that holds steady for a frame. The
 * feeding calls tell the tap, then queue an event or update the key table; SampleInput later
 * drains the queue through Handle, which moves `down_`, the press and release flags, the joysticks
 * and the pressed button. Keys and the stick skip the queue and are read as they stand at the end
 * of sampling. The Pointer functions read the result from the current world.
 */
#include "engine/input/input.h"

#include "engine/core/live_list.h"
#include "engine/core/world.h"
#include "engine/input/joystick.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_service.h"

namespace engine {

InputState::InputState(World& world) : world_(world), ui_(world.GetService<UiService>()) {}

void InputState::PointerDown(Vec2 screen) {
  if (tap_) tap_->OnInput(InputTap::Call::PointerDown, screen, Key::Count);
  queue_.push_back({PointerEvent::Kind::Down, screen});
}

void InputState::PointerMove(Vec2 screen) {
  if (tap_) tap_->OnInput(InputTap::Call::PointerMove, screen, Key::Count);
  queue_.push_back({PointerEvent::Kind::Move, screen});
}

void InputState::PointerUp(Vec2 screen) {
  if (tap_) tap_->OnInput(InputTap::Call::PointerUp, screen, Key::Count);
  queue_.push_back({PointerEvent::Kind::Up, screen});
}

void InputState::PointerCancel(Vec2 screen) {
  if (tap_) tap_->OnInput(InputTap::Call::PointerCancel, screen, Key::Count);
  queue_.push_back({PointerEvent::Kind::Cancel, screen});
}

void InputState::KeyDown(Key key) {
  if (tap_) tap_->OnInput(InputTap::Call::KeyDown, Vec2(0), key);
  // The key is used directly as an index, so Key::Count, which only fills the tap's unused slot,
  // must not be passed here.
  bool& held = keys_[static_cast<int>(key)];
  // Key repeat sends downs while held; only the first one is a press.
  if (key == Key::Space && !held) queue_.push_back({PointerEvent::Kind::KeyPress, position_});
  held = true;
}

void InputState::KeyUp(Key key) {
  if (tap_) tap_->OnInput(InputTap::Call::KeyUp, Vec2(0), key);
  bool& held = keys_[static_cast<int>(key)];
  // An up without a held key queues nothing, for instance one that arrives after ReleaseAll has
  // cleared the table.
  if (key == Key::Space && held) queue_.push_back({PointerEvent::Kind::KeyRelease, position_});
  held = false;
}

void InputState::ReleaseAll() {
  if (tap_) tap_->OnInput(InputTap::Call::ReleaseAll, Vec2(0), Key::Count);
  for (bool& k : keys_) k = false;
  stick_ = Vec2(0);
  // The kind must match the press, because Handle ignores an Up during a Space press and a
  // KeyRelease during a finger press.
  if (down_) {
    queue_.push_back(
        {keyboardPress_ ? PointerEvent::Kind::KeyRelease : PointerEvent::Kind::Up, position_});
  }
}

Vec2 InputState::KeyboardAxes() const {
  auto held = [&](Key a, Key b) { return KeyHeld(a) || KeyHeld(b); };
  // Both keys of a pair count once, and opposite directions cancel: Right with A gives 1 - 1 = 0.
  Vec2 v(float(held(Key::Right, Key::D)) - float(held(Key::Left, Key::A)),
         float(held(Key::Up, Key::W)) - float(held(Key::Down, Key::S)));
  v += stick_;
  float len = glm::length(v);
  // W with D gives (1, 1), length about 1.41, scaled to about (0.71, 0.71); shorter vectors, zero
  // included, pass unchanged and are never divided.
  return len > 1 ? v / len : v;
}

void InputState::CollectJoysticks() {
  joysticks_.clear();
  if (auto* listed = world_.FindService<LiveList<Joystick>>())
    listed->Collect(joysticks_, [](const Joystick& j) { return j.IsActiveAndEnabled(); });
}

void InputState::SampleInput() {
  pressed_ = released_ = false;
  CollectJoysticks();
  // Swapped out first: what a button calls may feed more input, which then waits a frame.
  // The two buffers trade places every frame, so a steady stream of moves allocates nothing.
  handling_.swap(queue_);
  for (const PointerEvent& e : handling_) Handle(e);
  handling_.clear();
  // Taken after the whole queue, so a tap that starts and ends within one frame reads pressed and
  // released but not held.
  held_ = down_;
  CollectJoysticks();
  Vec2 keys = KeyboardAxes();
  for (Joystick* j : joysticks_) j->SetKeyboard(keys);
  // These are raw pointers, so none are kept past the sampling step.
  joysticks_.clear();
}

void InputState::Handle(const PointerEvent& e) {
  using K = PointerEvent::Kind;
  switch (e.kind) {
    case K::Down: {
      position_ = e.position;
      if (down_) break;  // a second finger, or touch and mouse at once: one pointer
      down_ = true;
      pressed_ = true;
      keyboardPress_ = false;
      SceneObject* hit = ui_.HitTest(e.position);
      pressOverUI_ = hit != nullptr;
      pressedButton_ = hit ? ui_.ButtonAt(e.position) : nullptr;
      if (!hit) {
        float scale = ui_.CanvasScale();
        // The first joystick that accepts the press takes it; the rest are not asked.
        for (Joystick* j : joysticks_)
          if (j->Begin(e.position, scale)) break;
      }
      break;
    }
    case K::Move:
      position_ = e.position;
      if (down_ && !keyboardPress_) {
        float scale = ui_.CanvasScale();
        for (Joystick* j : joysticks_) j->Drag(e.position, scale);
      }
      break;
    case K::Up: {
      position_ = e.position;
      if (!down_ || keyboardPress_) break;
      down_ = false;
      released_ = true;
      for (Joystick* j : joysticks_) j->End();
      UIButton* pressed = pressedButton_.Get();
      pressedButton_ = nullptr;
      // A button fires only if the lift lands on the same button as the press, so sliding off it
      // calls nothing.
      if (pressed && ui_.ButtonAt(e.position) == pressed) {
        pressed->Press();
        CollectJoysticks();  // the press may have switched things on or off
      }
      break;
    }
    case K::Cancel:
      position_ = e.position;
      if (!down_ || keyboardPress_) break;
      down_ = false;
      for (Joystick* j : joysticks_) j->End();
      pressedButton_ = nullptr;
      break;
    case K::KeyPress:
      // Space during a finger press is ignored, and so is its release, since `keyboardPress_`
      // stays false.
      if (down_) break;
      down_ = true;
      pressed_ = true;
      keyboardPress_ = true;
      pressOverUI_ = false;
      break;
    case K::KeyRelease:
      if (!down_ || !keyboardPress_) break;
      down_ = false;
      released_ = true;
      keyboardPress_ = false;
      break;
  }
}

namespace {
const InputState* Current() {
  World* w = World::Current();
  // Null without a world or an input service; the Pointer functions then answer false or (0, 0).
  return w ? w->FindService<InputState>() : nullptr;
}
}  // namespace

bool Pointer::Pressed() {
  const InputState* s = Current();
  return s && s->Pressed();
}
bool Pointer::Held() {
  const InputState* s = Current();
  return s && s->Held();
}
bool Pointer::Released() {
  const InputState* s = Current();
  return s && s->Released();
}
Vec2 Pointer::Position() {
  const InputState* s = Current();
  return s ? s->Position() : Vec2(0, 0);
}
bool Pointer::PressOverUI() {
  const InputState* s = Current();
  return s && s->PressOverUI();
}

}  // namespace engine
