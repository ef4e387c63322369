/*
 * Picks a random entry of targetList, or returns an empty reference when there is none.
 */
#include "game/enemies/random_target.h"

namespace game {

engine::Ref<engine::SceneObject> RandomTarget::GetRandomTarget() const {
  if (targetList.empty()) return {};
  return targetList[engine::Random::Range(0, static_cast<int>(targetList.size()))];
}

}  // namespace game
