#pragma once
// A label that reads one way when the claw grabs and another when it only applies its effect.
#include <string>

#include "engine/core/engine.h"

namespace engine {
class UIText;
}

namespace game {

class GameTypeTextChanger : public engine::Component {
 public:
  engine::Ref<engine::UIText> text;
  std::string grabEnabledText;
  std::string grabDisabledText;

  void Describe(engine::Fields& f) override;
  void OnEnable() override;
};

}  // namespace game
