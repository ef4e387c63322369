#include "game/landmark/hospital.h"

#include "engine/physics/physics.h"

namespace game {

void Hospital::OnTriggerEnter(engine::Collider& other) {
  if (other.object().layer() == kPlayerLayer) OnHospital.Raise(true);
}

void Hospital::OnTriggerExit(engine::Collider& other) {
  if (other.object().layer() == kPlayerLayer) OnHospital.Raise(false);
}

}  // namespace game
