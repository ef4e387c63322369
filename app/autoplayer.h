#pragma once
// The autoplayer: plays like a competent player, with nothing but the pointer a person has
// (drag to steer, release to throw, taps on the panels' buttons), deciding from what the scene
// shows. Each frame, in this order:
//   - an open station panel: buys by its policy (the cheaper of the claw's size and reach, size
//     first) or picks the best claw offered, then closes the panel;
//   - a catch on the claw: carries it into the hospital;
//   - a zombie close to the landmark: goes for the one nearest to it (defence);
//   - coins enough for the next upgrade and no zombie near the landmark: walks onto the
//     upgrade pad; a claw change pad whose panel offers a better claw: once a level;
//   - a world coin close by: picks it up;
//   - otherwise hunts the densest cluster it can reach: the zombie with the most others within
//     the claw's grab radius of it, less a little for the walk there, and throws when the
//     cluster is within reach ahead.
// Where the claw grabs nobody, a throw only freezes or pulls: it leaves alone the zombies whose
// walk takes them into the hospital's door, and those already at the landmark.
// In a campaign it taps the win panel's next-level button and plays on, level after level,
// until the last level of the build is won or a level is lost.
#include <optional>
#include <vector>

#include "app/autoplay_policy.h"
#include "app/crates.h"
#include "app/finger.h"
#include "app/level_start.h"
#include "engine/core/world.h"

namespace game {
class BlockThrowAbility;
class CoinMovement;
class DefaultGrappler;
class PowerUp;
class EnemyStateMachine;
}  // namespace game

namespace engine {
class SceneObject;
}  // namespace engine

namespace app {

struct AutoplayOptions {
  // Visits the upgrade and claw change pads; without, only where the onboarding waits for it.
  bool upgrades = true;
  bool campaign = false;
};

class Autoplayer {
 public:
  Autoplayer(engine::World& world, AutoplayOptions options);
  // Feeds this frame's input.
  void BeforeFrame();
  // The level (a campaign: the last level, or a lost one) is over.
  bool Finished() const;
  // "win", "fail" or "unfinished".
  const char* Outcome() const;

 private:
  enum class Hunt { Seeking, Throwing, Carrying };
  void Play();
  float StickReach() const;  // the floating stick's radius, on the screen
  void HoldStick(engine::Vec2 dir);
  void LiftFinger();
  // Taps the button that is child `child` of `panel` when it can be tapped.
  bool Tap(engine::SceneObject* panel, size_t child);
  bool TapObject(engine::SceneObject& object);
  bool Deliver(const engine::Vec3& at);
  bool PickUpCoin(const engine::Vec3& at);
  // Buys upgrades and changes claws: always with upgrades, else only in the onboarding levels.
  bool Shops() const;
  bool HandlePanels();
  bool Shop(const engine::Vec3& at, bool threatened);
  void StandOn(const engine::Vec3& at, const engine::Vec3& pad);
  // The zombies a throw goes for: round a seed, where they are and how they move.
  struct Cluster {
    game::EnemyStateMachine* seed = nullptr;
    engine::Vec2 centre{0};
    engine::Vec2 velocity{0};
    int members = 0;
  };
  // Stands where the claw's reach lands on where the cluster will be, and throws.
  void Attack(const engine::Vec3& at, const Cluster& cluster);
  // The cluster to go for, false when none; `threatened` says whether a zombie is near the
  // landmark (the cluster is then round the nearest one).
  bool ChooseTarget(const engine::Vec3& at, Cluster& out, bool& threatened);
  game::DefaultGrappler* ActiveClaw() const;
  float GrabRadius() const;  // of the claw in hand, with its size
  ClawThrow Throw() const;   // where and when the claw in hand closes
  bool OnPad() const;        // a release here would pay into the upgrade pad
  // Walks over the landmark's heal pickup when it is ready and the landmark has lost its worth.
  bool TakeHeal(const engine::Vec3& at);
  // In the level where nobody is grabbed, with the Magnet in hand: drops its ball on the
  // hospital's door while zombies pass near it. False when there is nothing to herd.
  bool Herd(const engine::Vec3& at);
  // Chooses the claw for the level and notes where the hero cannot throw from, once the level
  // is in play.
  void MapLevel();
  LevelTraits ReadLevel() const;
  // Where to stand to throw at `lead` with the claw closing `reach` ahead.
  engine::Vec2 StandPoint(engine::Vec2 from, engine::Vec2 lead, float reach) const;
  // Whether a throw from `from` toward `to` would take a claw pickup that grows `reach` too far.
  bool GrowsTooFar(engine::Vec2 from, engine::Vec2 to, float reach) const;
  // Walks toward `to` at `pace`, round the landmark and the crates.
  void WalkTo(const engine::Vec3& at, engine::Vec2 to, float pace);
  void NextLevel();

  engine::World& world_;
  AutoplayOptions options_;
  std::optional<LevelStart> start_;
  int scene_ = -1;
  Hunt hunt_ = Hunt::Seeking;
  Finger finger_{world_};
  int carryFrames_ = 0;
  bool atDoor_ = false;
  bool shopping_ = false;
  bool nothingToBuy_ = false;
  int shopFrames_ = 0;
  bool visitedClawChange_ = false;
  int clawChangeFrames_ = 0;
  bool campaignDone_ = false;
  int endFrames_ = 0;
  std::vector<game::EnemyStateMachine*> enemies_;
  std::vector<game::EnemyStateMachine*> zombies_;
  std::vector<game::CoinMovement*> coins_;
  // The coin walked to, for how long, and those given up this level (out of reach).
  game::CoinMovement* coin_ = nullptr;
  int coinFrames_ = 0;
  std::vector<game::CoinMovement*> unreachable_;
  struct KeepOff {
    engine::Vec2 centre;
    float radius;
  };
  std::vector<KeepOff> keepOff_;
  std::vector<game::BlockThrowAbility*> zones_;
  Crates crates_;
  std::vector<game::PowerUp*> pickups_;
  bool mapped_ = false;
  game::ClawType intended_ = game::ClawType::Default;
};

}  // namespace app
