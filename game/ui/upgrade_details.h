#pragma once
// What each upgrade button buys, on the button: the value now and after ("5.0→5.8 m") and the
// price, for the grip (the grab's radius) and the reach (how far out the claw shuts). At the
// top of a ladder it says so instead. Rewritten only when a level or the price moves.
#include <array>
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace engine {
class UIText;
}

namespace game {

class AimRing;
class DefaultGrappler;

class UpgradeDetails : public engine::Component {
 public:
  // One line per claw (Default, Ice, Magnet), in the order of the claw catalogue.
  std::vector<engine::Ref<engine::UIText>> sizeDetails;
  std::vector<engine::Ref<engine::UIText>> reachDetails;

  // "5.0→5.8 m · 25", or "5.8 m · TOP" when there is no next value.
  static void Line(std::string& out, float now, const float* next, int price);

  void OnCreate() override;
  void OnStart() override;
  void OnLateFrameUpdate() override;
  void Describe(engine::Fields& f) override;
  void Validate(engine::FieldProblems& problems) const override;

 private:
  void Refresh(size_t claw);
  engine::Ref<AimRing> aim_;
  struct Shown {
    int size = -1, length = -1, price = -1;
  };
  std::array<Shown, 3> shown_{};
  std::string line_;
};

}  // namespace game
