/*
 * Registers the two animation assets and the controller component under the names content uses.
 */
#include "engine/motion/motion.h"

#include "engine/core/registry.h"

namespace engine {

void RegisterMotionTypes(Registry& registry) {
  registry.AddAsset<AnimationGraph>("AnimationGraph");
  registry.AddAsset<AnimationClip>("AnimationClip");
  registry.AddComponent<AnimationController>("AnimationController");
}

}  // namespace engine
