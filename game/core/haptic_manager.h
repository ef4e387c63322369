#pragma once
// The game's three haptic feedbacks in one place; users find this once and play a field.
#include "engine/core/engine.h"

namespace engine {
class HapticFeedback;
}

namespace game {

class HapticManager : public engine::Component {
 public:
  engine::Ref<engine::HapticFeedback> LightHaptic;
  engine::Ref<engine::HapticFeedback> MediumHaptic;
  engine::Ref<engine::HapticFeedback> SoftHaptic;

  void PlayLightHaptic();
  void PlayMediumHaptic();
  void PlaySoftHaptic();

  void Describe(engine::Fields& f) override;
  static void Operations(engine::OperationList& ops) {
    ops.Add("PlayLightHaptic", &HapticManager::PlayLightHaptic);
    ops.Add("PlayMediumHaptic", &HapticManager::PlayMediumHaptic);
    ops.Add("PlaySoftHaptic", &HapticManager::PlaySoftHaptic);
  }
};

}  // namespace game
