/*
 * Translates SDL events into calls on an InputSink and hands back, as a WindowAction, whatever the
 * window loop has to do itself. Mouse and touch positions are converted to pixels with the origin
 * at the bottom left, then share one pointer whose holder is kept in owner_. A press claims the
 * pointer only when nobody holds it, and Release gives it back. Controllers are opened and closed
 * as SDL announces them, and their A button and left stick go into the same sink. FocusPause
 * stands apart from this and works only on the time scale its caller passes in.
 */
#include "app/sdl_input.h"

#include <algorithm>

namespace app {

using engine::Key;
using engine::Vec2;

namespace {

// Writes *key only when it returns true, so callers must test the result before reading the key.
bool GameKey(SDL_Keycode code, Key* key) {
  switch (code) {
    case SDLK_UP:
      *key = Key::Up;
      return true;
    case SDLK_DOWN:
      *key = Key::Down;
      return true;
    case SDLK_LEFT:
      *key = Key::Left;
      return true;
    case SDLK_RIGHT:
      *key = Key::Right;
      return true;
    case SDLK_w:
      *key = Key::W;
      return true;
    case SDLK_a:
      *key = Key::A;
      return true;
    case SDLK_s:
      *key = Key::S;
      return true;
    case SDLK_d:
      *key = Key::D;
      return true;
    case SDLK_SPACE:
      *key = Key::Space;
      return true;
    default:
      return false;
  }
}

}  // namespace

SdlInput::~SdlInput() {
  for (SDL_GameController* c : controllers_) SDL_GameControllerClose(c);
}

// The dead zone is measured on the length of both axes together, so the direction survives. Half a
// push to the right (x = 16384) has length 0.5 and comes out as (0.5 - 0.2) / 0.8 = 0.375. A full
// diagonal has length 1.41, is capped at 1 and gives about 0.71 per axis. A centred stick returns
// early, which also keeps the division by len away from zero.
Vec2 SdlInput::StickAxes(int x, int y) {
  Vec2 v(static_cast<float>(x) / 32767.f, -static_cast<float>(y) / 32767.f);
  float len = glm::length(v);
  if (len < kStickDeadZone) return Vec2(0);
  // Rescaled past the dead zone, so a slight push is a slow walk rather than a jump.
  float scaled = std::min(1.f, (len - kStickDeadZone) / (1.f - kStickDeadZone));
  return v / len * scaled;
}

// The floor of 1 keeps FromWindow from dividing by zero when a size is reported as 0.
void SdlInput::SetWindowSize(Vec2 windowUnits, Vec2 pixels) {
  window_ = glm::max(windowUnits, Vec2(1));
  pixels_ = glm::max(pixels, Vec2(1));
}

Vec2 SdlInput::Clamp(Vec2 p) const {
  return glm::clamp(p, Vec2(0), pixels_);
}

// With a 540x960 window of 1080x1920 pixels the scale is 2, so a mouse at (270, 240) becomes (540,
// 1920 - 480) = (540, 1440).
Vec2 SdlInput::FromWindow(float x, float y) const {
  Vec2 scale = pixels_ / window_;
  return Clamp(Vec2(x * scale.x, pixels_.y - y * scale.y));
}

// SDL gives touch positions as shares of the window from 0 to 1, y down, so the window's size in
// mouse units plays no part here.
Vec2 SdlInput::FromTouch(float x, float y) const {
  return Clamp(Vec2(x * pixels_.x, (1 - y) * pixels_.y));
}

void SdlInput::Release(Vec2 at) {
  owner_ = Owner::None;
  sink_.PointerUp(at);
}

WindowAction SdlInput::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      return WindowAction::Quit;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      if (owner_ == Owner::None) {
        owner_ = Owner::Mouse;
        sink_.PointerDown(
            FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      }
      break;
    case SDL_MOUSEMOTION: {
      // Motion with no button held still goes through as a plain move; only a finger holding the
      // pointer blocks it.
      if (e.motion.which == SDL_TOUCH_MOUSEID || owner_ == Owner::Finger) break;
      Vec2 p = FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      // The button came up where we could not see it (outside an uncaptured window).
      if (owner_ == Owner::Mouse && !(e.motion.state & SDL_BUTTON_LMASK))
        Release(p);
      else
        sink_.PointerMove(p);
      break;
    }
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      // Outside the window the position is clamped to its edge: the release still happens.
      if (owner_ == Owner::Mouse)
        Release(FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      break;
    case SDL_FINGERDOWN:
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || owner_ != Owner::None) break;
      owner_ = Owner::Finger;
      // The id singles out this finger: motion and lifts of a second one are ignored until the
      // first is up.
      finger_ = e.tfinger.fingerId;
      sink_.PointerDown(FromTouch(e.tfinger.x, e.tfinger.y));
      break;
    case SDL_FINGERMOTION:
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || owner_ != Owner::Finger ||
          e.tfinger.fingerId != finger_)
        break;
      sink_.PointerMove(FromTouch(e.tfinger.x, e.tfinger.y));
      break;
    case SDL_FINGERUP:
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || owner_ != Owner::Finger ||
          e.tfinger.fingerId != finger_)
        break;
      Release(FromTouch(e.tfinger.x, e.tfinger.y));
      break;
    case SDL_KEYDOWN: {
      SDL_Keycode code = e.key.keysym.sym;
      // A held key counts once, so holding F11 does not flip fullscreen back and forth.
      if (e.key.repeat) break;
      // Escape pauses, as the pause button does: on a phone build the same key is the back
      // gesture, and an instant exit on a stray press would end the run mid-level. The window's
      // close quits.
      if (code == SDLK_ESCAPE) return WindowAction::Pause;
      if (code == SDLK_F11) return WindowAction::ToggleFullscreen;
      if (code == SDLK_F12) return WindowAction::Screenshot;
      if (code == SDLK_F3) return WindowAction::ToggleOverlay;
      Key key;
      if (GameKey(code, &key)) sink_.KeyDown(key);
      break;
    }
    case SDL_KEYUP: {
      Key key;
      if (GameKey(e.key.keysym.sym, &key)) sink_.KeyUp(key);
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // For this event `which` is a device index, while the removal event carries an instance id.
      // Hence duplicates are found by comparing instance ids.
      if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
        SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
        bool known = false;
        for (SDL_GameController* o : controllers_)
          known = known || SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(o)) == id;
        if (known)
          SDL_GameControllerClose(c);  // opened twice (present at start and announced)
        else
          controllers_.push_back(c);
      }
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      for (size_t i = 0; i < controllers_.size(); ++i) {
        SDL_Joystick* j = SDL_GameControllerGetJoystick(controllers_[i]);
        if (SDL_JoystickInstanceID(j) != e.cdevice.which) continue;
        SDL_GameControllerClose(controllers_[i]);
        // The erase shifts the later elements, so the loop has to end with the break below.
        controllers_.erase(controllers_.begin() + static_cast<long>(i));
        // The stick and the button of a controller pulled out mid-throw let go.
        stickX_ = stickY_ = 0;
        sink_.Stick(Vec2(0));
        sink_.KeyUp(Key::Space);
        break;
      }
      break;
    case SDL_CONTROLLERAXISMOTION:
      // SDL reports one axis per event. Both last values are kept so that the dead zone and length
      // are worked out on the whole stick.
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) stickX_ = e.caxis.value;
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) stickY_ = e.caxis.value;
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
        sink_.Stick(StickAxes(stickX_, stickY_));
      break;
    case SDL_CONTROLLERBUTTONDOWN:
      if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A) sink_.KeyDown(Key::Space);
      if (e.cbutton.button == SDL_CONTROLLER_BUTTON_START) return WindowAction::Pause;
      break;
    case SDL_CONTROLLERBUTTONUP:
      if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A) sink_.KeyUp(Key::Space);
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // Keys and buttons let go while another window had focus never arrive here.
          owner_ = Owner::None;
          sink_.ReleaseAll();
          return WindowAction::FocusLost;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          return WindowAction::FocusGained;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          return WindowAction::Minimized;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
          return WindowAction::Restored;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          return WindowAction::Resized;
        default:
          break;
      }
      break;
    default:
      break;
  }
  return WindowAction::None;
}

// Acts only when the combined state changes. Losing focus at scale 1 saves 1 and sets 0; being
// minimized after that changes nothing, so the saved 1 is not overwritten by 0. The scale comes
// back only once the window is both focused and not minimized.
void FocusPause::Update(bool focused, bool minimized, float& scale) {
  focused_ = focused;
  minimized_ = minimized;
  bool pause = !focused || minimized;
  if (pause && !paused_) {
    saved_ = scale;
    scale = 0;
    paused_ = true;
  } else if (!pause && paused_) {
    // A scale other than 0 was set during the pause, so it stays.
    if (scale == 0) scale = saved_;
    paused_ = false;
  }
}

}  // namespace app
