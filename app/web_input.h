#pragma once
// The page's touches, as SDL hands them over, into the engine's input, with the one thing a
// browser adds: a touch the system takes away (a call, a notification, a gesture of the
// browser's own) ends in a touchcancel that SDL reports as an ordinary lift. The page says so
// first, and that lift lets go of the stick without a throw.
#include "app/sdl_input.h"

namespace app {

class WebInputSink : public InputStateSink {
 public:
  explicit WebInputSink(engine::InputState& state) : InputStateSink(state), state_(state) {}
  void CancelNextLift() { cancelling_ = true; }
  void PointerUp(engine::Vec2 p) override {
    if (cancelling_) {
      cancelling_ = false;
      state_.PointerCancel(p);
      return;
    }
    InputStateSink::PointerUp(p);
  }

 private:
  engine::InputState& state_;
  bool cancelling_ = false;
};

}  // namespace app
