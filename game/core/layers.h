#pragma once
// The layers the game's code names, as content/assets/project.json numbers them: the zombie, the
// hero and the ally by number (set on objects and compared), the others by name (looked up once
// content has named them).
namespace game {

inline constexpr int kZombieLayer = 6;                       // "Enemy"
inline constexpr int kHeroLayer = 7;                         // "Player"
inline constexpr int kAllyLayer = 13;                        // "Ally"
inline constexpr const char* kZombieLayerName = "Enemy";     // the claw's query mask
inline constexpr const char* kGrabbedLayerName = "Grabbed";  // a zombie held by the claw

}  // namespace game
