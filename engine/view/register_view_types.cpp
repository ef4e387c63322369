/*
 * Binds the two view components to their content names in the registry passed in.
 */
#include "engine/view/register_view_types.h"

#include "engine/core/registry.h"
#include "engine/view/camera.h"
#include "engine/view/world_anchor.h"

namespace engine {

void RegisterViewTypes(Registry& registry) {
  registry.AddComponent<Camera>("Camera");
  registry.AddComponent<WorldAnchor>("WorldAnchor");
}

}  // namespace engine
