/*
 * Registers the landmark's four component classes under fixed string names, SeeThroughLandmark
 * among them; a new landmark component needs its own include and its own line here.
 */
#include "game/landmark/register_landmark_types.h"

#include "engine/core/registry.h"
#include "game/landmark/base_structure.h"
#include "game/landmark/health_bar_controller.h"
#include "game/landmark/hospital.h"
#include "game/landmark/see_through_landmark.h"

namespace game {

void RegisterLandmarkTypes(engine::Registry& registry) {
  registry.AddComponent<BaseStructure>("BaseStructure");
  registry.AddComponent<HealthBarController>("HealthBarController");
  registry.AddComponent<Hospital>("Hospital");
  registry.AddComponent<SeeThroughLandmark>("SeeThroughLandmark");
}

}  // namespace game
