#pragma once
// ILevelPool: where a finished object goes back to, as the enemy states see the level's pools.
// PoolManager (game/waves) implements it; the states (game/enemies, below the waves) park a
// fallen zombie there.
namespace engine {
class SceneObject;
}

namespace game {

class ILevelPool {
 public:
  virtual ~ILevelPool() = default;
  // Deactivates the object and parks it; only objects that know their template are queued.
  virtual void EnqueueObject(engine::SceneObject& obj) = 0;
};

}  // namespace game
