#pragma once
// The landmark's full durability, in points: where it starts, what its health bar measures one
// point of damage against, and what the HUD gauge is out of.
namespace game {

inline constexpr float kFullDurability = 100;

}  // namespace game
