/*
 * Adds the ProjectSettings asset type to the registry it is given, under that name.
 */
#include "engine/content/register_content_types.h"

#include "engine/content/content_library.h"
#include "engine/core/registry.h"

namespace engine {

void RegisterContentTypes(Registry& registry) {
  registry.AddAsset<ProjectSettings>("ProjectSettings");
}

}  // namespace engine
