#pragma once
// A list of enemies by handle: a wave's zombies, the zombies on the claw.
#include <vector>

#include "engine/core/ref.h"

namespace game {

class EnemyStateMachine;

using EnemyList = std::vector<engine::Ref<EnemyStateMachine>>;

}  // namespace game
