#include "app/autoplayer.h"

#include <algorithm>
#include <limits>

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
#include "game/ui/unlock_controller.h"
#include "game/upgrades/claw_change_station.h"
#include "game/upgrades/claw_upgrade_manager.h"
#include "game/upgrades/coin_manager.h"
#include "game/upgrades/coin_movement.h"
#include "game/upgrades/upgrade_station.h"

namespace app {

namespace {

// The claw stops about 6 m out at its first reach level and a little more than a metre further
// for each level above; it grabs around that point.
constexpr float kBaseThrow = 8.5f, kThrowPerLevel = 1.2f;
constexpr float kFacing = 0.97f;
constexpr int kHuntAfterTapFrames = 10;
constexpr float kDoorApproach = 4;
constexpr float kNear = 1.2f;
constexpr int kDeliveryFrames = 1200;
constexpr float kCoinDetour = 7;
constexpr int kCoinFrames = 240;
constexpr int kShopFrames = 900;
// A zombie this close to the landmark's centre is dealt with before anything else.
constexpr float kThreat = 12;
// Each metre of walk costs a cluster this much of one zombie.
constexpr float kWalkCost = 0.06f;
// Frames the win panel is given before its next-level button is looked for.
constexpr int kPanelFrames = 90;
// Where the claw grabs nobody: a zombie this close to the landmark is let through (freezing it
// there again and again would hold its wave open for ever), and one whose walk passes this close
// to the hospital's door is left to walk in.
constexpr float kLetThrough = 4.5f;
constexpr float kDoorLane = 2.5f;

bool GrabDisabled() {
  auto* manager = game::GameManager::Instance();
  return manager && manager->GameType == game::GameType::GrabDisabled;
}

// Whether the straight walk from `p` to the landmark passes the door at `door`.
bool WalksIntoDoor(engine::Vec2 p, engine::Vec2 door) {
  float len = glm::length(p);
  if (len < 1e-3f) return false;
  engine::Vec2 toLandmark = -p / len;
  float along = glm::dot(door - p, toLandmark);
  if (along < 0 || along > len) return false;
  return glm::length(p + toLandmark * along - door) < kDoorLane;
}

bool Holding() {
  auto* registry = game::GrabManager::Instance();
  return registry && !registry->GrabbedEnemies->empty();
}

}  // namespace

Autoplayer::Autoplayer(engine::World& world, AutoplayOptions options)
    : world_(world), options_(options) {
  enemies_.reserve(512);
  zombies_.reserve(512);
  coins_.reserve(128);
  unreachable_.reserve(64);
}

void Autoplayer::BeforeFrame() {
  int scene = world_.ActiveSceneIndex();
  if (scene != scene_ && scene >= game::kFirstLevelScene) {
    // A new level: its own start tap, and a fresh plan.
    scene_ = scene;
    start_.emplace(world_);
    hunt_ = Hunt::Seeking;
    finger_.Forget();
    shopping_ = false;
    nothingToBuy_ = false;
    visitedClawChange_ = false;
    clawChangeFrames_ = 0;
    endFrames_ = 0;
    coin_ = nullptr;
    unreachable_.clear();
  }
  if (!start_) return;
  start_->BeforeFrame();
  if (!start_->Tapped() || start_->FramesInLevel() <= kSettleFrames + kHuntAfterTapFrames) return;
  game::GameState state = game::GameManager::GameState();
  if (state == game::GameState::started) {
    Play();
  } else if (state == game::GameState::win && options_.campaign) {
    NextLevel();
  }
}

void Autoplayer::NextLevel() {
  LiftFinger();
  if (world_.ActiveSceneIndex() >= world_.SceneCount() - 1) {
    campaignDone_ = true;
    return;
  }
  if (++endFrames_ < kPanelFrames) return;
  // The win screen's next-level button, which saves the coins and the claws on the way.
  if (auto* unlock = world_.FindFirst<game::UnlockController>())
    if (engine::SceneObject* next = unlock->NextButton.Get()) TapObject(*next);
}

bool Autoplayer::Finished() const {
  if (!start_ || !start_->Tapped()) return false;
  game::GameState s = game::GameManager::GameState();
  if (s == game::GameState::fail) return true;
  if (s != game::GameState::win) return false;
  return !options_.campaign || campaignDone_;
}

const char* Autoplayer::Outcome() const {
  if (!start_ || !start_->Tapped()) return "unfinished";
  game::GameState s = game::GameManager::GameState();
  // A campaign has won only once its last level is won.
  if (s == game::GameState::win && options_.campaign && !campaignDone_) return "unfinished";
  return game::OutcomeName(s);
}

float Autoplayer::StickReach() const {
  auto* stick = world_.FindFirst<engine::Joystick>();
  return stick ? stick->radius : 150;
}

void Autoplayer::HoldStick(engine::Vec2 dir) {
  finger_.HoldStick(dir, StickReach());
}

void Autoplayer::LiftFinger() {
  finger_.Lift();
}

bool Autoplayer::TapObject(engine::SceneObject& object) {
  return finger_.TapButton(object);
}

bool Autoplayer::Tap(engine::SceneObject* panel, size_t child) {
  if (!panel || child >= panel->transform().ChildCount()) return false;
  return TapObject(panel->transform().Child(child).object());
}

bool Autoplayer::Shops() const {
  // Without upgrades it still does what the onboarding levels wait for.
  return options_.upgrades || game::IsOnboardingScene(world_.ActiveSceneIndex());
}

bool Autoplayer::HandlePanels() {
  auto* catalogue = game::ClawUpgradeManager::Instance();
  if (!catalogue) return false;
  using M = game::ClawUpgradeManager;
  engine::SceneObject* change = catalogue->ClawChangePanel.Get();
  if (change && change->ActiveInHierarchy()) {
    LiftFinger();
    // Once it has slid in and stopped the game: the best claw offered, else the one in hand;
    // a player without upgrades keeps the one in hand.
    if (engine::Time::Scale() == 0) {
      visitedClawChange_ = true;
      auto inHand = static_cast<size_t>(catalogue->_clawType);
      if (Shops() || !Tap(change, 1 + inHand))
        for (size_t choice : {size_t{1}, size_t{2}, size_t{0}})
          if (Tap(change, 1 + choice)) break;
    }
    return true;
  }
  engine::SceneObject* upgrade = catalogue->UpgradePanel.Get();
  if (upgrade && upgrade->ActiveInHierarchy()) {
    LiftFinger();
    // Opened by walking over the pad on the way somewhere: a player without upgrades backs out,
    // which gives the price back.
    if (!Shops() && engine::Time::Scale() > 0 && engine::Time::Scale() < 1) {
      nothingToBuy_ = true;
      if (!Tap(upgrade, M::kBackButton)) Tap(upgrade, M::kDoneButton);
      shopping_ = false;
      return true;
    }
    if (engine::Time::Scale() > 0 && engine::Time::Scale() < 1) {
      auto type = static_cast<size_t>(catalogue->_clawType);
      game::UpgradeableObject* claw = catalogue->Claw(type);
      bool sizeFirst = !claw || claw->currentSizeLevel <= claw->currentLengthLevel;
      size_t size = M::kFirstSizeButton + type, reach = M::kFirstReachButton + type;
      // Nothing wanted on offer: back out, which gives the price back.
      if (!Tap(upgrade, sizeFirst ? size : reach) && !Tap(upgrade, sizeFirst ? reach : size)) {
        nothingToBuy_ = true;
        if (!Tap(upgrade, M::kBackButton)) Tap(upgrade, M::kDoneButton);
      }
      shopping_ = false;
    }
    return true;
  }
  return false;
}

void Autoplayer::StandOn(const engine::Vec3& at, const engine::Vec3& pad) {
  finger_.StandOn(at, pad, StickReach());
}

bool Autoplayer::Shop(const engine::Vec3& at, bool threatened) {
  if (!Shops()) return false;
  auto* change = world_.FindFirst<game::ClawChangeStation>();
  auto* catalogue = game::ClawUpgradeManager::Instance();
  if (change && catalogue && !visitedClawChange_ && !threatened &&
      catalogue->_clawType == game::ClawType::Default) {
    // Gives a pad it cannot reach up after a while.
    if (++clawChangeFrames_ > kShopFrames) {
      visitedClawChange_ = true;
    } else {
      StandOn(at, change->transform().Position());
      return true;
    }
  }
  auto* station = world_.FindFirst<game::UpgradeStation>();
  auto* coins = game::CoinManager::Instance();
  if (!station || !coins) return false;
  if (!shopping_) {
    float price = station->currentUpgradeCount;
    if (threatened || price < 1 || coins->mainCurrentCoin < price) return false;
    // It backed out of the panel once: nothing there it would buy for the rest of the level.
    if (nothingToBuy_) return false;
    shopping_ = true;
    shopFrames_ = 0;
  }
  if (++shopFrames_ > kShopFrames || threatened) {
    shopping_ = false;
    return false;
  }
  StandOn(at, station->transform().Position());
  return true;
}

bool Autoplayer::Deliver(const engine::Vec3& at) {
  if (!Holding() || ++carryFrames_ > kDeliveryFrames) return false;
  auto* hospital = world_.FindFirst<game::Hospital>();
  if (!hospital) return false;
  engine::Transform& door = hospital->transform();
  engine::Vec3 front = door.Position() + door.Forward() * kDoorApproach;
  if (!atDoor_ && glm::length(Flat(front) - Flat(at)) < kNear) atDoor_ = true;
  HoldStick(RoundTheLandmark(at, Toward(at, atDoor_ ? door.Position() : front)));
  return true;
}

bool Autoplayer::PickUpCoin(const engine::Vec3& at) {
  coins_.clear();
  world_.FindAll<game::CoinMovement>(coins_);
  game::CoinMovement* nearest = nullptr;
  float best = kCoinDetour;
  for (game::CoinMovement* c : coins_) {
    if (c->PickedUp()) continue;
    if (std::find(unreachable_.begin(), unreachable_.end(), c) != unreachable_.end()) continue;
    engine::Vec2 p = Flat(c->transform().Position());
    // One against the landmark's foot cannot be walked over.
    if (glm::length(p) < kLandmarkBerth) continue;
    float d = glm::length(p - Flat(at));
    if (d < best) best = d, nearest = c;
  }
  if (!nearest) return false;
  if (nearest != coin_) coin_ = nearest, coinFrames_ = 0;
  if (++coinFrames_ > kCoinFrames) {
    // A pool of a level's coins: the list stays small.
    if (unreachable_.size() < unreachable_.capacity()) unreachable_.push_back(nearest);
    coin_ = nullptr;
    return false;
  }
  HoldStick(RoundTheLandmark(at, Toward(at, nearest->transform().Position())));
  return true;
}

game::EnemyStateMachine* Autoplayer::ChooseTarget(const engine::Vec3& at, bool& threatened) {
  enemies_.clear();
  zombies_.clear();
  world_.FindAll<game::EnemyStateMachine>(enemies_);
  bool grabless = GrabDisabled();
  std::optional<engine::Vec2> door;
  if (grabless)
    if (auto* hospital = world_.FindFirst<game::Hospital>())
      door = Flat(hospital->transform().Position());
  for (game::EnemyStateMachine* e : enemies_) {
    if (e->object().layer() != game::kZombieLayer || e->currentState != &e->walking) continue;
    if (grabless) {
      engine::Vec2 p = Flat(e->transform().Position());
      if (glm::length(p) < kLetThrough) continue;
      if (door && WalksIntoDoor(p, *door)) continue;
    }
    zombies_.push_back(e);
  }
  threatened = false;
  game::EnemyStateMachine* closest = nullptr;
  float closestToLandmark = kThreat;
  for (game::EnemyStateMachine* z : zombies_) {
    float d = glm::length(Flat(z->transform().Position()));
    if (d < closestToLandmark) closestToLandmark = d, closest = z;
  }
  if (closest) {
    threatened = true;
    return closest;
  }
  float grab = 4;
  if (auto* claw = world_.FindFirst<game::DefaultGrappler>()) grab = claw->grabRadius * 0.8f;
  game::EnemyStateMachine* best = nullptr;
  float bestScore = -std::numeric_limits<float>::max();
  for (game::EnemyStateMachine* z : zombies_) {
    engine::Vec2 p = Flat(z->transform().Position());
    int around = 0;
    for (game::EnemyStateMachine* o : zombies_)
      if (glm::length(Flat(o->transform().Position()) - p) < grab) ++around;
    // Those nearer the landmark count a little more: they are the ones about to hurt it.
    float score =
        static_cast<float>(around) - kWalkCost * glm::length(p - Flat(at)) - 0.02f * glm::length(p);
    if (score > bestScore) bestScore = score, best = z;
  }
  return best;
}

void Autoplayer::Attack(const engine::Vec3& at, const engine::Vec3& target) {
  engine::SceneObject* hero = world_.FindWithTag("Player");
  auto* claw = world_.FindFirst<game::DefaultGrappler>();
  if (!hero || !claw) return;
  engine::Vec2 dir = Toward(at, target);
  float distance = glm::length(Flat(target) - Flat(at));
  engine::Vec3 nose = hero->transform().Forward();
  float facing = glm::dot(glm::normalize(Flat(nose) + engine::Vec2(1e-6f, 0)), dir);
  int lengthLevel = 0;
  if (auto* catalogue = game::ClawUpgradeManager::Instance())
    if (catalogue->currentClawScript)
      lengthLevel = catalogue->currentClawScript->currentLengthLevel;
  float reach = kBaseThrow + kThrowPerLevel * static_cast<float>(lengthLevel);
  auto* cooldown = claw->cdRespond.Get();
  bool ready = !cooldown || !cooldown->onCoolDown;
  if (distance < reach && facing > kFacing && ready && finger_.IsDown()) {
    LiftFinger();
    hunt_ = Hunt::Throwing;
    return;
  }
  float pace = distance > reach - 2 ? 1.f : 0.25f;
  HoldStick(RoundTheLandmark(at, dir) * pace);
}

void Autoplayer::Play() {
  if (HandlePanels()) return;
  engine::SceneObject* hero = world_.FindWithTag("Player");
  auto* claw = world_.FindFirst<game::DefaultGrappler>();
  if (!hero || !claw) return;
  engine::Vec3 at = hero->transform().Position();
  switch (hunt_) {
    case Hunt::Throwing:
      if (claw->throwed) return;
      hunt_ = Holding() ? Hunt::Carrying : Hunt::Seeking;
      carryFrames_ = 0;
      atDoor_ = false;
      return;
    case Hunt::Carrying:
      if (Deliver(at)) return;
      hunt_ = Hunt::Seeking;
      break;
    case Hunt::Seeking:
      break;
  }
  // A catch picked up on the way (a throw that went on closing) goes to the hospital too.
  if (Holding()) {
    hunt_ = Hunt::Carrying;
    carryFrames_ = 0;
    atDoor_ = false;
    Deliver(at);
    return;
  }
  bool threatened = false;
  game::EnemyStateMachine* target = ChooseTarget(at, threatened);
  if (Shop(at, threatened)) return;
  if (!threatened && PickUpCoin(at)) return;
  if (!target) {
    // Between waves: wait by the landmark, where the next wave comes to.
    engine::Vec3 home(0, 0, -7);
    if (glm::length(Flat(home) - Flat(at)) > 2)
      HoldStick(RoundTheLandmark(at, Toward(at, home)) * 0.6f);
    else
      LiftFinger();
    return;
  }
  Attack(at, target->transform().Position());
}

}  // namespace app
