#pragma once
// The countdown display: pops in with the first value of a countdown, shows the seconds left
// and the wave number out of the level's waves, and pops out when the count reaches zero. Its
// object stays active (and subscribed) throughout; only its scale hides it.
#include <string>

#include "engine/core/engine.h"

namespace engine {
class UIText;
}

namespace game {

class UpdateWaveCountText : public engine::Component {
 public:
  static constexpr float kPopTime = 0.25f;  // seconds

  engine::Ref<engine::UIText> countTimeText;  // may be absent
  engine::Ref<engine::UIText> waveIndexText;  // may be absent

  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;
  void ChangeText(float count);
  // "2/3": the wave being spawned (or next to spawn) out of the level's waves.
  void ShowWaveText();

  // A number as the HUD writes it: rounded to the nearest whole number, no decimals.
  static std::string F0(float value);

  void Describe(engine::Fields& f) override;
};

}  // namespace game
