#pragma once
// IWaveRoster: the live list of the wave's zombies, as the enemy states see it. SpawnManager
// (game/waves) keeps it and announces the wave cleared when it empties; the states (game/enemies,
// below the waves) take a zombie off when it dies or is healed and read who is still walking.
#include <span>

#include "engine/core/fields.h"
#include "engine/core/ref.h"
#include "game/core/enemy_list.h"

namespace game {

enum class WaveEnemyAction : int { add = 0, remove = 1 };

class IWaveRoster {
 public:
  virtual ~IWaveRoster() = default;
  virtual const EnemyList& WaveEnemies() const = 0;
  // add appends; remove takes out a listed zombie (an unlisted one changes nothing at all).
  virtual void UpdateWaveEnemies(engine::Ref<EnemyStateMachine> enemy, WaveEnemyAction action) = 0;
};

}  // namespace game

namespace engine {
template <>
struct EnumNames<game::WaveEnemyAction> {
  static constexpr const char* const values[] = {"add", "remove"};
  static constexpr std::span<const char* const> names{values};
};
}  // namespace engine
