/*
 * Plays each feedback through its own handle and does nothing when that handle is empty, so an
 * object with only some of them set still works.
 */
#include "game/core/haptic_manager.h"

#include "engine/effects/haptic_feedback.h"

namespace game {

void HapticManager::Describe(engine::Fields& f) {
  f("LightHaptic", LightHaptic);
  f("MediumHaptic", MediumHaptic);
  f("SoftHaptic", SoftHaptic);
}

void HapticManager::PlayLightHaptic() {
  if (LightHaptic) LightHaptic->Play();
}

void HapticManager::PlayMediumHaptic() {
  if (MediumHaptic) MediumHaptic->Play();
}

void HapticManager::PlaySoftHaptic() {
  if (SoftHaptic) SoftHaptic->Play();
}

}  // namespace game
