#pragma once
// Plays the game a little where no person does (headless and offscreen runs): it starts the
// level as a player does (LevelStart: the tap on the start panel), and reports how the level ended.
// With autoThrow it also hunts: it holds the stick toward the nearest free zombie, lifts the finger
// (throws) once the zombie is within the claw's reach ahead, carries what it caught into the
// hospital, and walks over the world coins near it on the way to the next zombie. Where the claw
// grabs nobody it throws once at each walking zombie of a wave and then leaves it to walk in. It
// picks the Ice claw at the claw change pad of the level that offers it, and buys an upgrade for
// the claw in use whenever it has the price.
#include <cstdint>
#include <vector>

#include "app/crates.h"
#include "app/finger.h"
#include "app/level_start.h"
#include "app/options.h"
#include "engine/core/world.h"

namespace engine {
class Joystick;
}  // namespace engine

namespace game {
class EnemyStateMachine;
class CoinMovement;
class DefaultGrappler;
class ClawChangeStation;
class UpgradeStation;
class Hospital;
}  // namespace game

namespace app {

class ScriptedPlayer {
 public:
  ScriptedPlayer(engine::World& world, const Options& options);
  // Feeds this frame's input.
  void BeforeFrame();
  // The level was won or lost.
  bool Finished() const;
  // "win", "fail" or "unfinished".
  const char* Outcome() const;

 private:
  enum class Hunt { Seeking, Throwing, Carrying };
  void AutoThrow();
  // Holds the finger down and drags it so the stick points along `dir` (world x, z).
  void HoldStick(engine::Vec2 dir);
  void LiftFinger();
  // Walks the catch to the hospital's door; false once there is nothing left to deliver.
  bool Deliver(const engine::Vec3& at);
  // The level's claw grabs nobody (its zombies walk into the hospital by themselves).
  bool GrablessLevel() const;
  void ForgetThrowsOfEarlierWaves();
  // Walks to the nearest world coin close by; false when there is none.
  bool PickUpCoin(const engine::Vec3& at);
  // In the claw change level, stands on the claw change pad once and picks the Ice claw; with
  // the price of an upgrade in hand, stands on the upgrade pad and picks one for the claw in use.
  // False when there is nothing to buy or choose now.
  bool Shop(const engine::Vec3& at);
  // Walks to a pad and stands still on it.
  void StandOn(const engine::Vec3& at, const engine::Vec3& pad);
  // Finds, in one walk of the scene, all that a hunting frame looks for: what the world's own
  // searches would find (the first of each kind, every zombie and coin, in the same order),
  // without a walk of the whole scene for each. The scene does not change while it plays.
  void LookAround();

  engine::World& world_;
  Options options_;
  LevelStart start_;
  Hunt hunt_ = Hunt::Seeking;
  Finger finger_{world_};
  int carryFrames_ = 0;
  bool atDoor_ = false;
  bool pickedClaw_ = false;
  bool shopping_ = false;
  int shopFrames_ = 0;
  // Frames spent walking at coins without a break, and frames left of ignoring them.
  int coinFrames_ = 0;
  // Deliveries taken up again, with nothing else to hunt, since the last throw.
  int deliveryRetries_ = 0;
  int coinPause_ = 0;
  // What LookAround found this frame. The lists are kept from frame to frame so that looking
  // for them does not go to the heap.
  bool looked_ = false;
  uint64_t lookStamp_ = 0;
  engine::SceneObject* hero_ = nullptr;
  game::DefaultGrappler* claw_ = nullptr;
  engine::Joystick* stick_ = nullptr;
  game::ClawChangeStation* changeStation_ = nullptr;
  game::UpgradeStation* upgradeStation_ = nullptr;
  game::Hospital* hospital_ = nullptr;
  std::vector<game::EnemyStateMachine*> enemies_;
  std::vector<game::CoinMovement*> coins_;
  // Where the claw grabs nobody: the zombies of this wave it has thrown at once already.
  std::vector<const game::EnemyStateMachine*> thrownAt_;
  int thrownWave_ = -1;
  // The crates of the level in play, walked round on the way to the hospital.
  Crates crates_;
  int cratesScene_ = -1;
};

}  // namespace app
