#include "app/scripted_player.h"

#include <limits>
#include <vector>

#include "engine/input/input.h"
#include "engine/input/joystick.h"
#include "engine/ui/ui_service.h"
#include "game/core/game_manager.h"
#include "game/core/layers.h"
#include "game/enemies/enemy_state_machine.h"
#include "game/grappler/default_grappler.h"
#include "game/grappler/grab_manager.h"
#include "game/grappler/grappler_cool_down_handler.h"
#include "game/landmark/hospital.h"
#include "game/upgrades/coin_movement.h"

namespace app {

namespace {

// Where the hunting finger goes down: low on the screen, inside the stick's area.
constexpr float kFingerX = 0.5f, kFingerY = 0.3f;
// Throw at a zombie this close ahead: the claw stops about 6 m out and grabs 5 m around that.
constexpr float kThrowDistance = 9;
constexpr float kFacing = 0.96f;  // cosine of the largest angle off the hero's nose
// How long it walks about with a catch before hunting again (which opens the claw).
constexpr int kCarryFrames = 150;
// Frames between the start tap and the first hunt.
constexpr int kHuntAfterTapFrames = 10;
// The way to the hospital: first to a point this far out in front of its door, then in.
constexpr float kDoorApproach = 4;
constexpr float kNear = 1.2f;
// Gives up a delivery that takes longer than this (stuck on a wall, say) and hunts again.
constexpr int kDeliveryFrames = 1200;
// World coins this close are picked up before the next zombie is chased.
constexpr float kCoinDetour = 9;

engine::Vec2 Flat(const engine::Vec3& v) {
  return {v.x, v.z};
}
engine::Vec2 Toward(const engine::Vec3& from, const engine::Vec3& to) {
  return glm::normalize(Flat(to) - Flat(from) + engine::Vec2(1e-6f, 0));
}

}  // namespace

ScriptedPlayer::ScriptedPlayer(engine::World& world, const Options& options)
    : world_(world), options_(options), start_(world) {}

void ScriptedPlayer::BeforeFrame() {
  start_.BeforeFrame();
  if (options_.autoThrow && start_.Tapped() &&
      start_.FramesInLevel() > kSettleFrames + kHuntAfterTapFrames &&
      game::GameManager::GameState() == game::GameState::started)
    AutoThrow();
}

void ScriptedPlayer::HoldStick(engine::Vec2 dir) {
  auto& input = world_.GetService<engine::InputState>();
  auto& ui = world_.GetService<engine::UiService>();
  engine::Vec2 screen = ui.ScreenSize();
  engine::Vec2 finger(screen.x * kFingerX, screen.y * kFingerY);
  if (!fingerDown_) {
    input.PointerDown(finger);
    fingerDown_ = true;
  }
  float reach = 150;
  if (auto* stick = world_.FindFirst<engine::Joystick>()) reach = stick->radius;
  input.PointerMove(finger + dir * reach * ui.CanvasScale());
}

void ScriptedPlayer::LiftFinger() {
  if (!fingerDown_) return;
  auto& input = world_.GetService<engine::InputState>();
  input.PointerUp(input.Position());
  fingerDown_ = false;
}

void ScriptedPlayer::AutoThrow() {
  engine::SceneObject* hero = world_.FindWithTag("Player");
  auto* claw = world_.FindFirst<game::DefaultGrappler>();
  if (!hero || !claw) return;
  engine::Vec3 at = hero->transform().Position();
  switch (hunt_) {
    case Hunt::Throwing: {
      if (claw->throwed) return;
      auto* registry = game::GrabManager::Instance();
      bool caught = registry && !registry->GrabbedEnemies->empty();
      hunt_ = caught ? Hunt::Carrying : Hunt::Seeking;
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
  if (PickUpCoin(at)) return;
  std::vector<game::EnemyStateMachine*>& enemies = enemies_;
  enemies.clear();
  world_.FindAll<game::EnemyStateMachine>(enemies);
  game::EnemyStateMachine* nearest = nullptr;
  float best = std::numeric_limits<float>::max();
  for (game::EnemyStateMachine* e : enemies) {
    if (e->object().layer() != game::kZombieLayer) continue;
    engine::Vec3 d = e->transform().Position() - at;
    float distance = glm::length(engine::Vec2(d.x, d.z));
    if (distance < best) best = distance, nearest = e;
  }
  if (!nearest) {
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
  if (best < kThrowDistance && facing > kFacing && ready && fingerDown_) {
    LiftFinger();
    hunt_ = Hunt::Throwing;
    return;
  }
  // Close in, but stop short so the claw has room to reach.
  float pace = best > kThrowDistance - 2 ? 1.f : 0.25f;
  HoldStick(dir * pace);
}

bool ScriptedPlayer::Deliver(const engine::Vec3& at) {
  auto* registry = game::GrabManager::Instance();
  bool holding = registry && !registry->GrabbedEnemies->empty();
  if (!holding || ++carryFrames_ > kDeliveryFrames) return false;
  auto* hospital = world_.FindFirst<game::Hospital>();
  if (!hospital) {
    // Nowhere to take it: a slow circle, so the catch swings along behind the claw.
    float a = static_cast<float>(carryFrames_) * 0.02f;
    HoldStick(engine::Vec2(std::cos(a), std::sin(a)) * 0.6f);
    return carryFrames_ < kCarryFrames;
  }
  engine::Transform& door = hospital->transform();
  engine::Vec3 front = door.Position() + door.Forward() * kDoorApproach;
  if (!atDoor_ && glm::length(Flat(front) - Flat(at)) < kNear) atDoor_ = true;
  HoldStick(Toward(at, atDoor_ ? door.Position() : front));
  return true;
}

bool ScriptedPlayer::PickUpCoin(const engine::Vec3& at) {
  std::vector<game::CoinMovement*>& coins = coins_;
  coins.clear();
  world_.FindAll<game::CoinMovement>(coins);
  game::CoinMovement* nearest = nullptr;
  float best = kCoinDetour;
  for (game::CoinMovement* c : coins) {
    if (c->PickedUp()) continue;
    float d = glm::length(Flat(c->transform().Position()) - Flat(at));
    if (d < best) best = d, nearest = c;
  }
  if (!nearest) return false;
  HoldStick(Toward(at, nearest->transform().Position()));
  return true;
}

bool ScriptedPlayer::Finished() const {
  auto s = game::GameManager::GameState();
  return start_.Tapped() && (s == game::GameState::win || s == game::GameState::fail);
}

const char* ScriptedPlayer::Outcome() const {
  if (!start_.Tapped()) return "unfinished";
  switch (game::GameManager::GameState()) {
    case game::GameState::win:
      return "win";
    case game::GameState::fail:
      return "fail";
    default:
      return "unfinished";
  }
}

}  // namespace app
