/*
 * Tells the registry which C++ type stands behind each of three content names: two are added as
 * assets, the controller as a component.
 */
#include "engine/motion/register_motion_types.h"

#include "engine/core/registry.h"
#include "engine/motion/animation_clip.h"
#include "engine/motion/animation_controller.h"
#include "engine/motion/animation_graph.h"

namespace engine {

void RegisterMotionTypes(Registry& registry) {
  registry.AddAsset<AnimationGraph>("AnimationGraph");
  registry.AddAsset<AnimationClip>("AnimationClip");
  registry.AddComponent<AnimationController>("AnimationController");
}

}  // namespace engine
