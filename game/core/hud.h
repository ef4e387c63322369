#pragma once
// IHud: what the folders below the UI read of the HUD without depending on it. UIManager
// (game/ui) implements it. Gameplay tells the HUD things through GameEvents; it reads the UI
// root (whose elements sit at fixed child positions) and whether play has begun through this.
namespace engine {
class Transform;
}

namespace game {

class IHud {
 public:
  virtual ~IHud() = default;
  // The UI root: the object that carries the HUD.
  virtual engine::Transform& HudRoot() = 0;
  // Whether the start panel has been tapped and play has begun.
  virtual bool HasStartedGame() const = 0;
};

}  // namespace game
