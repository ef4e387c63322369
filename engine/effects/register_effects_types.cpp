#include "engine/effects/register_effects_types.h"

#include "engine/core/registry.h"
#include "engine/effects/blend_shape_mesh.h"
#include "engine/effects/haptic_feedback.h"
#include "engine/effects/line_renderer.h"
#include "engine/effects/mesh_renderer.h"
#include "engine/effects/particle_effect.h"

namespace engine {

void RegisterEffectsTypes(Registry& registry) {
  registry.AddComponent<MeshRenderer>("MeshRenderer");
  registry.AddComponent<BlendShapeMesh>("BlendShapeMesh");
  registry.AddComponent<ParticleEffect>("ParticleEffect");
  registry.AddComponent<HapticFeedback>("HapticFeedback");
  registry.AddComponent<LineRenderer>("LineRenderer");
  // The haptic records are made now, at start-up, rather than at the first play in a level.
  Haptics::Plays();
}

}  // namespace engine
