#include "app/scripted_player.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <typeinfo>
#include <vector>

#include "engine/input/input.h"
#include "engine/input/joystick.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_service.h"
#include "game/core/game_manager.h"
#include "game/core/layers.h"
#include "game/core/levels.h"
#include "game/enemies/enemy_state_machine.h"
#include "game/enemies/grab_manager.h"
#include "game/grappler/default_grappler.h"
#include "game/grappler/grappler_cool_down_handler.h"
#include "game/landmark/hospital.h"
#include "game/upgrades/claw_change_station.h"
#include "game/upgrades/claw_upgrade_manager.h"
#include "game/upgrades/coin_manager.h"
#include "game/upgrades/coin_movement.h"
#include "game/upgrades/upgrade_station.h"
#include "game/waves/spawn_manager.h"

namespace app {

namespace {

// Throw at a zombie this close ahead: the claw stops about 6 m out and grabs 5 m around that.
constexpr float kThrowDistance = 9;
constexpr float kFacing = 0.96f;  // cosine of the largest angle off the hero's nose
// How long it walks about with a catch before hunting again (which opens the claw).
constexpr int kCarryFrames = 150;
// Frames between the start tap and the first hunt.
constexpr int kHuntAfterTapFrames = 10;
// The way to the hospital: first to a point this far out in front of its door, then in.
constexpr float kDoorApproach = 4;
// How far round the hospital's middle its building and yard stand in the way.
constexpr float kHospitalBerth = 6;
constexpr float kNear = 1.2f;
// Gives up a delivery that takes longer than this (stuck on a wall, say) and hunts again.
constexpr int kDeliveryFrames = 1200;
constexpr int kDeliveryRetries = 1;
// World coins this close are picked up before the next zombie is chased.
constexpr float kCoinDetour = 9;
constexpr int kCoinFrames = 300;
constexpr int kCoinPauseFrames = 600;
constexpr int kShopFrames = 900;
constexpr size_t kIceChoice = 1;
constexpr size_t kCloseClawPanel = 4;

// What the player looks for in a component, by its type: one look-up a component, where a cast
// for each kind would go through the cast's own table seven times.
enum Kind : uint8_t {
  kEnemy = 1,
  kCoin = 2,
  kClaw = 4,
  kStick = 8,
  kChangeStation = 16,
  kUpgradeStation = 32,
  kHospital = 64,
};

uint8_t KindsOf(engine::Component* c) {
  auto work = [c] {
    return static_cast<uint8_t>(
        (engine::ComponentCast<game::EnemyStateMachine>(c) ? kEnemy : 0) |
        (engine::ComponentCast<game::CoinMovement>(c) ? kCoin : 0) |
        (engine::ComponentCast<game::DefaultGrappler>(c) ? kClaw : 0) |
        (engine::ComponentCast<engine::Joystick>(c) ? kStick : 0) |
        (engine::ComponentCast<game::ClawChangeStation>(c) ? kChangeStation : 0) |
        (engine::ComponentCast<game::UpgradeStation>(c) ? kUpgradeStation : 0) |
        (engine::ComponentCast<game::Hospital>(c) ? kHospital : 0));
  };
  // Room for every component type the game has, as in ComponentCast's own table.
  constexpr size_t kSlots = 256;
  static const std::type_info* types[kSlots] = {};
  static uint8_t kinds[kSlots];
  const std::type_info* type = &typeid(*c);
  size_t at =
      static_cast<size_t>((reinterpret_cast<uintptr_t>(type) * 0x9E3779B97F4A7C15ull) >> 56);
  for (size_t probe = 0; probe < kSlots; ++probe, at = (at + 1) % kSlots) {
    if (types[at] == type) return kinds[at];
    if (!types[at]) {
      kinds[at] = work();
      types[at] = type;
      return kinds[at];
    }
  }
  return work();
}

// `dir`, turned to go round `centre` while within `berth` of it and heading in.
engine::Vec2 RoundAbout(const engine::Vec3& at, engine::Vec2 dir, const engine::Vec3& centre,
                        float berth) {
  engine::Vec2 out = Flat(at) - Flat(centre);
  float d = glm::length(out);
  if (d >= berth || d < 1e-3f) return dir;
  out /= d;
  if (glm::dot(dir, out) >= 0) return dir;
  engine::Vec2 side(-out.y, out.x);
  if (glm::dot(side, dir) < 0) side = -side;
  return glm::normalize(dir + side * 2.f + out * 0.5f);
}

}  // namespace

ScriptedPlayer::ScriptedPlayer(engine::World& world, const Options& options)
    : world_(world), options_(options), start_(world) {
  // Room for a big crowd, so that looking around asks for no memory as the waves grow.
  enemies_.reserve(1024);
  coins_.reserve(1024);
  thrownAt_.reserve(1024);
}

void ScriptedPlayer::BeforeFrame() {
  start_.BeforeFrame();
  if (options_.autoThrow && start_.Tapped() &&
      start_.FramesInLevel() > kSettleFrames + kHuntAfterTapFrames &&
      game::GameManager::GameState() == game::GameState::started)
    AutoThrow();
}

void ScriptedPlayer::HoldStick(engine::Vec2 dir) {
  finger_.HoldStick(dir, stick_ ? stick_->radius : 150);
}

void ScriptedPlayer::LiftFinger() {
  finger_.Lift();
}

void ScriptedPlayer::LookAround() {
  // What it found still stands while nothing has been switched on or off, added or removed.
  if (looked_ && lookStamp_ == world_.StructureStamp()) return;
  looked_ = true;
  lookStamp_ = world_.StructureStamp();
  hero_ = nullptr;
  claw_ = nullptr;
  stick_ = nullptr;
  changeStation_ = nullptr;
  upgradeStation_ = nullptr;
  hospital_ = nullptr;
  enemies_.clear();
  coins_.clear();
  // Depth first, parents before children, inactive branches left out: the order of the world's
  // FindWithTag, FindFirst and FindAll.
  auto visit = [this](auto& self, engine::SceneObject& o) -> void {
    if (!o.ActiveInHierarchy()) return;
    if (!hero_ && o.tag == "Player") hero_ = &o;
    for (size_t i = 0; i < o.ComponentCount(); ++i) {
      engine::Component* c = &o.ComponentAt(i);
      const uint8_t kinds = KindsOf(c);
      if (!kinds) continue;
      if (kinds & kEnemy) enemies_.push_back(engine::ComponentCast<game::EnemyStateMachine>(c));
      if (kinds & kCoin) coins_.push_back(engine::ComponentCast<game::CoinMovement>(c));
      if (!claw_ && (kinds & kClaw)) claw_ = engine::ComponentCast<game::DefaultGrappler>(c);
      if (!stick_ && (kinds & kStick)) stick_ = engine::ComponentCast<engine::Joystick>(c);
      if (!changeStation_ && (kinds & kChangeStation))
        changeStation_ = engine::ComponentCast<game::ClawChangeStation>(c);
      if (!upgradeStation_ && (kinds & kUpgradeStation))
        upgradeStation_ = engine::ComponentCast<game::UpgradeStation>(c);
      if (!hospital_ && (kinds & kHospital)) hospital_ = engine::ComponentCast<game::Hospital>(c);
    }
    engine::Transform& t = o.transform();
    for (size_t i = 0; i < t.ChildCount(); ++i) self(self, t.Child(i).object());
  };
  for (const auto& root : world_.Roots()) visit(visit, *root);
}

void ScriptedPlayer::AutoThrow() {
  LookAround();
  engine::SceneObject* hero = hero_;
  auto* claw = claw_;
  if (!hero || !claw) return;
  engine::Vec3 at = hero->transform().Position();
  // The claw change panel stops the game, so a throw under way when it opened never ends: it is
  // closed first, whatever the hunt is doing.
  if (auto* catalogue = game::ClawUpgradeManager::Instance()) {
    engine::SceneObject* panel = catalogue->ClawChangePanel.Get();
    if (panel && panel->ActiveSelf()) {
      Shop(at);
      return;
    }
  }
  switch (hunt_) {
    case Hunt::Throwing: {
      if (claw->throwed) return;
      auto* registry = game::GrabManager::Instance();
      bool caught = registry && !registry->GrabbedEnemies->empty();
      hunt_ = caught ? Hunt::Carrying : Hunt::Seeking;
      if (caught) deliveryRetries_ = 0;
      carryFrames_ = 0;
      atDoor_ = false;
      return;
    }
    case Hunt::Carrying:
      if (Deliver(at)) return;
      hunt_ = Hunt::Seeking;
      [[fallthrough]];
    case Hunt::Seeking:
      break;
  }
  if (Shop(at)) return;
  if (PickUpCoin(at)) return;
  const std::vector<game::EnemyStateMachine*>& enemies = enemies_;
  // Where the claw grabs nobody a throw only freezes or pulls: each zombie gets one throw, so it
  // is not held frozen (or pushed before the hero, at the pace it closes in at) for good.
  const bool grabless = GrablessLevel();
  if (grabless) ForgetThrowsOfEarlierWaves();
  game::EnemyStateMachine* nearest = nullptr;
  float best = std::numeric_limits<float>::max();
  for (game::EnemyStateMachine* e : enemies) {
    if (e->object().layer() != game::kZombieLayer) continue;
    if (grabless && (e->currentState != &e->walking ||
                     std::find(thrownAt_.begin(), thrownAt_.end(), e) != thrownAt_.end()))
      continue;
    engine::Vec3 d = e->transform().Position() - at;
    float distance = glm::length(engine::Vec2(d.x, d.z));
    if (distance < best) best = distance, nearest = e;
  }
  if (!nearest) {
    // Nothing free to hunt, and the wave waits on the catch in hand (a delivery that gave up):
    // take it in again; after a second give-up let it go with a throw, so it walks on to the
    // landmark and the wave can end.
    auto* registry = game::GrabManager::Instance();
    if (registry && !registry->GrabbedEnemies->empty()) {
      if (++deliveryRetries_ <= kDeliveryRetries) {
        hunt_ = Hunt::Carrying;
        carryFrames_ = 0;
        atDoor_ = false;
        return;
      }
      auto* cooldown = claw->cdRespond.Get();
      if ((!cooldown || !cooldown->onCoolDown) && finger_.IsDown()) {
        LiftFinger();
        hunt_ = Hunt::Throwing;
        deliveryRetries_ = 0;
        return;
      }
      HoldStick(engine::Vec2(hero->transform().Forward().x, hero->transform().Forward().z) * 0.1f);
      return;
    }
    HoldStick({0, 0});
    return;
  }
  engine::Vec3 d = nearest->transform().Position() - at;
  engine::Vec2 dir = glm::normalize(engine::Vec2(d.x, d.z) + engine::Vec2(1e-6f, 0));
  engine::Vec3 nose = hero->transform().Forward();
  float facing =
      glm::dot(glm::normalize(engine::Vec2(nose.x, nose.z) + engine::Vec2(1e-6f, 0)), dir);
  auto* cooldown = claw->cdRespond.Get();
  bool ready = !cooldown || !cooldown->onCoolDown;
  if (best < kThrowDistance && facing > kFacing && ready && finger_.IsDown()) {
    LiftFinger();
    hunt_ = Hunt::Throwing;
    if (grabless) thrownAt_.push_back(nearest);
    return;
  }
  // Close in, but stop short so the claw has room to reach.
  float pace = best > kThrowDistance - 2 ? 1.f : 0.25f;
  HoldStick(dir * pace);
}

bool ScriptedPlayer::GrablessLevel() const {
  auto* manager = game::GameManager::Instance();
  return manager && manager->GameType == game::GameType::GrabDisabled;
}

void ScriptedPlayer::ForgetThrowsOfEarlierWaves() {
  // The pool sends the same zombies out again in later waves, as new ones.
  auto* spawner = game::SpawnManager::Instance();
  int wave = spawner ? spawner->currentWaveIndex : 0;
  if (wave == thrownWave_) return;
  thrownWave_ = wave;
  thrownAt_.clear();
}

bool ScriptedPlayer::Deliver(const engine::Vec3& at) {
  auto* registry = game::GrabManager::Instance();
  bool holding = registry && !registry->GrabbedEnemies->empty();
  if (!holding || ++carryFrames_ > kDeliveryFrames) return false;
  auto* hospital = hospital_;
  if (!hospital) {
    // Nowhere to take it: a slow circle, so the catch swings along behind the claw.
    float a = static_cast<float>(carryFrames_) * 0.02f;
    HoldStick(engine::Vec2(std::cos(a), std::sin(a)) * 0.6f);
    return carryFrames_ < kCarryFrames;
  }
  engine::Transform& door = hospital->transform();
  engine::Vec3 front = door.Position() + door.Forward() * kDoorApproach;
  if (!atDoor_ && glm::length(Flat(front) - Flat(at)) < kNear) atDoor_ = true;
  // The walls of crates that fence some arenas into sectors stand in the way of a hero on the
  // far side of one: it goes round its end, near the landmark.
  if (cratesScene_ != world_.ActiveSceneIndex()) {
    cratesScene_ = world_.ActiveSceneIndex();
    crates_.Find(world_);
  }
  engine::Vec2 via = crates_.Via(Flat(at), Flat(atDoor_ ? door.Position() : front));
  engine::Vec2 dir = Toward(at, engine::Vec3(via.x, 0, via.y));
  // On its way to the door from behind the building, it walks round the building rather than
  // into its back wall.
  if (!atDoor_) dir = RoundAbout(at, dir, door.Position(), kHospitalBerth);
  HoldStick(RoundTheLandmark(at, dir));
  return true;
}

bool ScriptedPlayer::PickUpCoin(const engine::Vec3& at) {
  const std::vector<game::CoinMovement*>& coins = coins_;
  game::CoinMovement* nearest = nullptr;
  float best = kCoinDetour;
  for (game::CoinMovement* c : coins) {
    if (c->PickedUp()) continue;
    float d = glm::length(Flat(c->transform().Position()) - Flat(at));
    if (d < best) best = d, nearest = c;
  }
  // Walking at coins for longer than any coin close by takes to reach means one is out of reach
  // (behind something): coins are left alone for a while and the hunt goes on.
  if (coinPause_ > 0) {
    --coinPause_;
    return false;
  }
  if (!nearest) {
    coinFrames_ = 0;
    return false;
  }
  if (++coinFrames_ > kCoinFrames) {
    coinFrames_ = 0;
    coinPause_ = kCoinPauseFrames;
    return false;
  }
  HoldStick(Toward(at, nearest->transform().Position()));
  return true;
}

void ScriptedPlayer::StandOn(const engine::Vec3& at, const engine::Vec3& pad) {
  finger_.StandOn(at, pad, stick_ ? stick_->radius : 150);
}

bool ScriptedPlayer::Shop(const engine::Vec3& at) {
  auto* catalogue = game::ClawUpgradeManager::Instance();
  if (!catalogue) return false;
  // Taps the button as a finger does, so that a replay of the run presses it too; it is
  // pressed as the next frame begins. False when it cannot be tapped (not interactable, or
  // covered).
  auto press = [this](engine::SceneObject* panel, size_t child) {
    if (!panel || child >= panel->transform().ChildCount()) return false;
    return finger_.TapButton(panel->transform().Child(child).object());
  };
  auto* change = changeStation_;
  const bool wantsIce =
      change && !pickedClaw_ && engine::Scenes::ActiveIndex() == game::kClawChangeLevelScene;
  // The claw change panel opens wherever the hero comes to rest on its pad, also on the way to
  // a zombie, and stops the game until it is closed: it is always closed, on the Ice claw where
  // that is the lesson, else on the claw in hand (a choice that changes nothing), else with its
  // close button.
  if (engine::SceneObject* panel = catalogue->ClawChangePanel.Get(); panel && panel->ActiveSelf()) {
    // Once it has slid in and stopped the game.
    if (engine::Time::Scale() == 0) {
      size_t inHand = static_cast<size_t>(catalogue->_clawType);
      if (wantsIce) {
        pickedClaw_ = press(panel, 1 + kIceChoice);
      } else if (!press(panel, 1 + inHand)) {
        press(panel, kCloseClawPanel);
      }
    }
    return true;
  }
  if (wantsIce) {
    StandOn(at, change->transform().Position());
    return true;
  }
  auto* station = upgradeStation_;
  auto* coins = game::CoinManager::Instance();
  if (!station || !coins) return false;
  engine::SceneObject* panel = catalogue->UpgradePanel.Get();
  if (panel && panel->ActiveSelf()) {
    if (engine::Time::Scale() > 0 && engine::Time::Scale() < 1) {
      size_t type = static_cast<size_t>(catalogue->_clawType);
      bool chose = false;
      for (size_t child : {4 + type, 7 + type, size_t{4}, size_t{7}, size_t{5}, size_t{8}})
        if ((chose = press(panel, child))) break;
      if (!chose) catalogue->MaxUpgradeCheck(), press(panel, 12);
      shopping_ = false;
    }
    return true;
  }
  if (!shopping_) {
    float price = station->currentUpgradeCount;
    if (price < 1 || coins->mainCurrentCoin < price) return false;
    shopping_ = true;
    shopFrames_ = 0;
  }
  // Gives up a visit that goes nowhere (a pad it cannot reach) and hunts again.
  if (++shopFrames_ > kShopFrames) {
    shopping_ = false;
    return false;
  }
  StandOn(at, station->transform().Position());
  return true;
}

bool ScriptedPlayer::Finished() const {
  auto s = game::GameManager::GameState();
  return start_.Tapped() && (s == game::GameState::win || s == game::GameState::fail);
}

const char* ScriptedPlayer::Outcome() const {
  if (!start_.Tapped()) return "unfinished";
  return game::OutcomeName(game::GameManager::GameState());
}

}  // namespace app
