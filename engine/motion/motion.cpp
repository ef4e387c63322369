#include "engine/motion/motion.h"

#include "engine/core/registry.h"

namespace engine {

void RegisterMotionTypes(Registry& registry) {
  registry.AddAsset<AnimatorController>("AnimatorController");
  registry.AddAsset<AnimationClip>("AnimationClip");
  registry.AddComponent<AnimationController>("AnimationController");
}

}  // namespace engine
