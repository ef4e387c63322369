#pragma once
// The names of the game's sounds in the sound bank (content/assets/sounds.json) and of the
// music's stings, played with engine::Audio::Play(sounds::kClawThrow). Sounds of the animations
// (the claw's snap) are played by their clips' events instead.
namespace game::sounds {

inline constexpr const char* kClawThrow = "claw_throw";    // DefaultGrappler::Throw
inline constexpr const char* kClawSnap = "claw_snap";      // the claw_close clip's event
inline constexpr const char* kZombieGrab = "zombie_grab";  // the claw closes on zombies
inline constexpr const char* kLandmarkHit = "landmark_hit";
inline constexpr const char* kCountdownTick = "countdown_tick";
// The music's stings (content/assets/music.json), played by name as the sounds are.
inline constexpr const char* kWaveCleared = "wave_cleared";
inline constexpr const char* kWin = "win";
inline constexpr const char* kLose = "lose";
inline constexpr const char* kButton = "ui_press";  // every UIButton, the bank's buttonSound
inline constexpr const char* kHospitalDelivery = "hospital_delivery";  // held zombies taken in
inline constexpr const char* kHeal = "heal";                   // a patient leaves as an ally
inline constexpr const char* kAllyTakedown = "ally_takedown";  // an ally falls with a zombie
inline constexpr const char* kScreenCoin = "coin_screen";      // a screen coin reaches the counter
inline constexpr const char* kWorldCoin = "coin_world";        // the hero picks up a world coin
inline constexpr const char* kUpgradeBought = "upgrade_bought";  // the claw grows
inline constexpr const char* kFreeze = "freeze";                 // the Ice claw's effect goes off
inline constexpr const char* kMagnetHum = "magnet_hum";          // an electric ball starts pulling

}  // namespace game::sounds
