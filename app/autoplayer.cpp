#include "app/autoplayer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/autoplay_policy.h"
#include "engine/input/input.h"
#include "engine/input/joystick.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_service.h"
#include "game/core/game_manager.h"
#include "game/core/layers.h"
#include "game/core/levels.h"
#include "game/enemies/enemy_state_machine.h"
#include "game/enemies/grab_manager.h"
#include "game/grappler/block_throw_ability.h"
#include "game/grappler/default_grappler.h"
#include "game/grappler/grappler_controller.h"
#include "game/grappler/grappler_cool_down_handler.h"
#include "game/grappler/power_up.h"
#include "game/grappler/upgradeable_object.h"
#include "game/landmark/base_structure.h"
#include "game/landmark/hospital.h"
#include "game/player/base_heal_boost.h"
#include "game/player/boost_pickup.h"
#include "game/ui/unlock_controller.h"
#include "game/upgrades/claw_change_station.h"
#include "game/upgrades/claw_upgrade_manager.h"
#include "game/upgrades/coin_manager.h"
#include "game/upgrades/coin_movement.h"
#include "game/upgrades/upgrade_station.h"
#include "game/waves/level_enemies.h"
#include "game/waves/spawn_manager.h"

namespace app {

namespace {

// A throw goes when the point the claw will close on lies this share of the grab radius from
// where the cluster will be: well inside, so the edge members come along too.
constexpr float kAimTolerance = 0.4f;
// Within this of the throwing distance the hero only turns to face the cluster; beyond it walks
// (closer or back) at a pace that eases off as it arrives.
constexpr float kStandBand = 1;
constexpr float kTurnPace = 0.2f;
// A cluster that walks toward the hero and will be at the reach within this is waited for.
constexpr float kWaitSeconds = 2.5f;
// The stand points tried round a cluster; how far out the hero may stand (the spawn ring is at
// 22 m); how far it keeps from the hospital's and the pads' centres.
constexpr int kStandCandidates = 24;
constexpr float kArenaReach = 21.5f;
constexpr float kHospitalBerth = 5;
constexpr float kPadBerth = 2.5f;
// The landmark is 2.6 m wide: a hero this far from its centre still stands clear of it.
constexpr float kLandmarkClear = 3.5f;
// A claw pickup grows the reach for the rest of the level. Grown past this the claw closes too
// far out to take the crowd at the landmark from anywhere in the arena, so a claw with a long
// reach is thrown past the pickups rather than through them.
constexpr float kLongestReach = 10.5f;
constexpr float kPickupBerth = 2;
// A herding ball goes this far in front of the hospital's centre, on its door's trigger, for
// the zombies within its radius and this margin of it.
constexpr float kDoorDrop = 0.6f;
constexpr float kHerdMargin = 3;
constexpr int kHuntAfterTapFrames = 10;
constexpr float kDoorApproach = 4;
constexpr float kNear = 1.2f;
constexpr int kDeliveryFrames = 1200;
constexpr float kCoinDetour = 7;
constexpr int kCoinFrames = 240;
constexpr int kShopFrames = 900;
// A zombie this close to the landmark's centre is dealt with before anything else.
constexpr float kThreat = 12;
// Each metre of walk costs a cluster this much of one zombie; with a zombie near the landmark,
// each metre a cluster is from the landmark costs it this much.
constexpr float kThreatNearness = 0.3f;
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
  keepOff_.reserve(128);
  zones_.reserve(16);
  pickups_.reserve(8);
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
    mapped_ = false;
  }
  if (!start_) return;
  start_->BeforeFrame();
  if (!start_->Tapped() || start_->FramesInLevel() <= kSettleFrames + kHuntAfterTapFrames) return;
  game::GameState state = game::GameManager::GameState();
  if (state == game::GameState::started) {
    if (!mapped_) MapLevel(), mapped_ = true;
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
    // Once it has slid in and stopped the game: the claw it chose for this level, else the one
    // in hand; a player without upgrades keeps the one in hand.
    if (engine::Time::Scale() == 0) {
      visitedClawChange_ = true;
      auto inHand = static_cast<size_t>(catalogue->_clawType);
      auto wanted = static_cast<size_t>(intended_);
      if (!(Shops() && Tap(change, 1 + wanted)) && !Tap(change, 1 + inHand))
        for (size_t choice : {size_t{0}, size_t{1}, size_t{2}})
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
      bool sizeFirst = !claw || NextUpgrade(*claw, catalogue->_clawType).size;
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
  if (crates_.Blocked(Flat(at), Flat(pad)))
    WalkTo(at, Flat(pad), 1);
  else
    finger_.StandOn(at, pad, StickReach());
}

bool Autoplayer::Shop(const engine::Vec3& at, bool threatened) {
  if (!Shops()) return false;
  auto* change = world_.FindFirst<game::ClawChangeStation>();
  auto* catalogue = game::ClawUpgradeManager::Instance();
  if (!catalogue) return false;
  // The claw chosen for the level first: everything else is bought for it.
  if (change && !visitedClawChange_ && !threatened && catalogue->_clawType != intended_) {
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
    // Never onto the pad with nothing on offer for the claw in hand.
    auto type = static_cast<size_t>(catalogue->_clawType);
    game::UpgradeableObject* claw = catalogue->Claw(type);
    if (!claw || !NextUpgrade(*claw, catalogue->_clawType).any) return false;
    if (!catalogue->UpgradeOnOffer(type, true) && !catalogue->UpgradeOnOffer(type, false))
      return false;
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
  WalkTo(at, Flat(atDoor_ ? door.Position() : front), 1);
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
  WalkTo(at, Flat(nearest->transform().Position()), 1);
  return true;
}

game::DefaultGrappler* Autoplayer::ActiveClaw() const {
  return world_.FindFirst<game::DefaultGrappler>();
}

float Autoplayer::GrabRadius() const {
  game::DefaultGrappler* claw = ActiveClaw();
  if (!claw) return 4;
  float scale = claw->grapplerController ? claw->grapplerController->scaleLevel : 1.f;
  return claw->grabRadius * scale;
}

ClawThrow Autoplayer::Throw() const {
  game::DefaultGrappler* claw = ActiveClaw();
  int level = claw && claw->grapplerController ? claw->grapplerController->lengthLevel : 1;
  engine::Transform* claws = claw ? claw->transform().Parent() : nullptr;
  return ThrowAt(level, claws ? claws->LocalScale().x : 1.f);
}

bool Autoplayer::ChooseTarget(const engine::Vec3& at, Cluster& out, bool& threatened) {
  pickups_.clear();
  world_.FindAll<game::PowerUp>(pickups_);
  enemies_.clear();
  zombies_.clear();
  world_.FindAll<game::EnemyStateMachine>(enemies_);
  bool grabless = GrabDisabled();
  std::optional<engine::Vec2> door;
  if (grabless)
    if (auto* hospital = world_.FindFirst<game::Hospital>())
      door = Flat(hospital->transform().Position());
  for (game::EnemyStateMachine* e : enemies_) {
    if (e->object().layer() != game::kZombieLayer) continue;
    // Frozen and pulled zombies stand still: the easiest catch there is, where a catch is made.
    bool still = e->currentState == &e->frozen || e->currentState == &e->magnetizing;
    if (e->currentState != &e->walking && !(still && !grabless)) continue;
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
  // Members of a cluster lie well inside the grab radius of its seed, so a throw at its centre
  // takes them all.
  float grab = GrabRadius() * 0.8f;
  game::EnemyStateMachine* best = nullptr;
  threatened = closest != nullptr;
  float bestScore = -std::numeric_limits<float>::max();
  float reach = Throw().reach;
  for (game::EnemyStateMachine* z : zombies_) {
    engine::Vec2 p = Flat(z->transform().Position());
    // Near the landmark only those about to hurt it are weighed, and their nearness counts most.
    if (threatened && glm::length(p) >= kThreat) continue;
    int around = 0;
    for (game::EnemyStateMachine* o : zombies_)
      if (glm::length(Flat(o->transform().Position()) - p) < grab) ++around;
    // The walk that counts is the one to where the throw is made from: with a long reach a
    // cluster far off may need none. Those nearer the landmark count a little more: they are
    // the ones about to hurt it.
    float walk = glm::length(StandPoint(Flat(at), p, reach) - Flat(at));
    float score = static_cast<float>(around) - kWalkCost * walk -
                  (threatened ? kThreatNearness : 0.02f) * glm::length(p);
    if (score > bestScore) bestScore = score, best = z;
  }
  if (!best) return false;
  // The cluster round the seed: where its members are and how they move on average.
  engine::Vec2 seed = Flat(best->transform().Position());
  engine::Vec2 sum(0), velocity(0);
  int members = 0;
  for (game::EnemyStateMachine* o : zombies_) {
    engine::Vec2 p = Flat(o->transform().Position());
    if (glm::length(p - seed) >= grab) continue;
    sum += p;
    if (auto* body = o->object().Get<engine::Body>()) velocity += Flat(body->Velocity());
    ++members;
  }
  out.seed = best;
  out.members = members;
  out.centre = members ? sum / static_cast<float>(members) : seed;
  out.velocity = members ? velocity / static_cast<float>(members) : engine::Vec2(0);
  return true;
}

bool Autoplayer::OnPad() const {
  auto* station = world_.FindFirst<game::UpgradeStation>();
  return station && station->PlayerOnStation();
}

void Autoplayer::Attack(const engine::Vec3& at, const Cluster& cluster) {
  engine::SceneObject* hero = world_.FindWithTag("Player");
  game::DefaultGrappler* claw = ActiveClaw();
  if (!hero || !claw) return;
  ClawThrow t = Throw();
  // Where the cluster will be when the claw closes, and where the hero's centre must face so
  // that the claw, thrown from the shoulder, closes there.
  engine::Vec2 lead = Lead(cluster.centre, cluster.velocity, t);
  engine::Vec2 nose = glm::normalize(Flat(hero->transform().Forward()) + engine::Vec2(1e-6f, 0));
  engine::Vec2 right = Flat(hero->transform().Right());
  engine::Vec2 aim = lead - right * t.side;
  engine::Vec2 from = Flat(at);
  engine::Vec2 dir = glm::normalize(aim - from + engine::Vec2(1e-6f, 0));
  engine::Vec2 closes = from + nose * t.reach;
  auto* cooldown = claw->cdRespond.Get();
  bool ready = !cooldown || !cooldown->onCoolDown;
  if (glm::length(closes - aim) < kAimTolerance * GrabRadius() && ready && finger_.IsDown() &&
      !OnPad() && !GrowsTooFar(from, closes, t.reach)) {
    LiftFinger();
    hunt_ = Hunt::Throwing;
    return;
  }
  // Stand where the reach lands on the cluster (a longer reach throws from farther): at the
  // reach's distance it only turns to face the cluster; short of it, a cluster walking this way
  // is waited for and one that is not is walked to; inside it, the hero backs off to the nearest
  // place it can throw from.
  float off = glm::length(aim - from) - t.reach;
  float closing = -glm::dot(cluster.velocity, dir);
  if (std::abs(off) <= kStandBand || (off > 0 && closing > 0.3f && off < closing * kWaitSeconds)) {
    HoldStick(dir * kTurnPace);
  } else if (off > 0) {
    WalkTo(at, aim, std::clamp(off / 3.f, 0.35f, 1.f));
  } else {
    WalkTo(at, StandPoint(from, lead, t.reach), 1);
  }
}

bool Autoplayer::TakeHeal(const engine::Vec3& at) {
  // The heal pickup gives the landmark back what it lost (up to its boost), and comes back after
  // a while: worth the walk whenever the landmark has lost at least that much and nothing
  // threatens it.
  auto* landmark = world_.FindFirst<game::BaseStructure>();
  auto* heal = world_.FindFirst<game::BaseHealBoost>();
  if (!landmark || !heal) return false;
  auto* pickup = heal->object().Get<game::BoostPickup>();
  if (!pickup || !pickup->Ready() || landmark->CurrentHealth() > 100 - heal->boostAmount)
    return false;
  WalkTo(at, Flat(heal->transform().Position()), 1);
  return true;
}

bool Autoplayer::Herd(const engine::Vec3& at) {
  auto* catalogue = game::ClawUpgradeManager::Instance();
  auto* hospital = world_.FindFirst<game::Hospital>();
  if (!GrabDisabled() || !catalogue || !hospital ||
      catalogue->_clawType != game::ClawType::Magnet || !catalogue->currentClawScript)
    return false;
  // Where nobody is grabbed, a Magnet ball dropped on the hospital's door pulls the zombies that
  // pass near it in through the door: the hero drops one whenever some walk close by.
  engine::Transform& h = hospital->transform();
  engine::Vec2 door = Flat(h.Position() + h.Forward() * kDoorDrop);
  float pull = catalogue->currentClawScript->GetEfectRadius() + kHerdMargin;
  int near = 0;
  for (game::EnemyStateMachine* e : enemies_)
    if (e->object().layer() == game::kZombieLayer && e->currentState == &e->walking &&
        glm::length(Flat(e->transform().Position()) - door) < pull)
      ++near;
  if (near == 0) return false;
  Cluster drop;
  drop.centre = door;
  drop.members = near;
  Attack(at, drop);
  return true;
}

void Autoplayer::MapLevel() {
  intended_ = ChooseClaw(ReadLevel());
  keepOff_.clear();
  // A hero standing in these cannot throw, or would pay into a pad or change its claw instead.
  if (auto* hospital = world_.FindFirst<game::Hospital>())
    keepOff_.push_back({Flat(hospital->transform().Position()), kHospitalBerth});
  if (auto* pad = world_.FindFirst<game::UpgradeStation>())
    keepOff_.push_back({Flat(pad->transform().Position()), kPadBerth});
  if (auto* pad = world_.FindFirst<game::ClawChangeStation>())
    keepOff_.push_back({Flat(pad->transform().Position()), kPadBerth});
  zones_.clear();
  world_.FindAll<game::BlockThrowAbility>(zones_);
  for (game::BlockThrowAbility* zone : zones_) {
    float radius = 2;
    if (auto* round = zone->object().Get<engine::CylinderCollider>()) radius = round->radius;
    if (auto* box = zone->object().Get<engine::BoxCollider>())
      radius = 0.5f * glm::length(engine::Vec2(box->size.x, box->size.z));
    keepOff_.push_back({Flat(zone->transform().Position()), radius + 0.5f});
  }
  // Crates and walls: small solid boxes on no body of their own. The hero walks round them and
  // stands clear of them.
  crates_.Find(world_);
  for (engine::Vec2 c : crates_.Centres()) keepOff_.push_back({c, Crates::kBerth});
}

bool Autoplayer::GrowsTooFar(engine::Vec2 from, engine::Vec2 to, float reach) const {
  for (game::PowerUp* pickup : pickups_) {
    if (reach * pickup->sizeIncreaseAmount <= kLongestReach) continue;
    engine::Vec2 c = Flat(pickup->transform().Position());
    engine::Vec2 d = to - from;
    float len2 = glm::dot(d, d);
    float t = len2 > 1e-6f ? std::clamp(glm::dot(c - from, d) / len2, 0.f, 1.f) : 0.f;
    if (glm::length(from + d * t - c) < kPickupBerth) return true;
  }
  return false;
}

void Autoplayer::WalkTo(const engine::Vec3& at, engine::Vec2 to, float pace) {
  engine::Vec2 via = crates_.Via(Flat(at), to);
  HoldStick(RoundTheLandmark(at, Toward(at, engine::Vec3(via.x, 0, via.y))) * pace);
}

LevelTraits Autoplayer::ReadLevel() const {
  LevelTraits level;
  level.grabless = GrabDisabled();
  if (auto* catalogue = game::ClawUpgradeManager::Instance()) {
    level.claws = 0;
    // The claws the level offers are the claw change panel's buttons that can be pressed.
    if (engine::SceneObject* panel = catalogue->ClawChangePanel.Get())
      for (size_t k = 0; k < 3 && 1 + k < panel->transform().ChildCount(); ++k)
        if (auto* b = panel->transform().Child(1 + k).object().Get<engine::UIButton>())
          if (b->interactable) level.claws = static_cast<int>(k) + 1;
    if (level.claws == 0) level.claws = 1;
  }
  auto* spawner = game::SpawnManager::Instance();
  if (!spawner) return level;
  if (engine::SceneObject* holder = spawner->SpawnPointHolder.Get()) {
    engine::Transform& points = holder->transform();
    level.spawnPoints = static_cast<int>(points.ChildCount());
    // The widest gap between neighbouring spawn directions tells how much of the ring they fill.
    float angles[64];
    int n = 0;
    for (size_t i = 0; i < points.ChildCount() && n < 64; ++i) {
      engine::Vec2 p = Flat(points.Child(i).Position());
      angles[n++] = std::atan2(p.y, p.x);
    }
    std::sort(angles, angles + n);
    float gap = 0;
    for (int i = 0; i < n; ++i) {
      float next = i + 1 < n ? angles[i + 1] : angles[0] + 6.2831853f;
      gap = std::max(gap, next - angles[i]);
    }
    level.spread = n > 1 ? 1 - gap / 6.2831853f : 0;
  }
  if (const game::LevelWaves* waves = spawner->GetCurrentWaveStruct(spawner->LevelEnemyInfo))
    for (const game::WaveInfo& wave : waves->Waves) {
      int count = 0;
      for (const auto& group : wave.Wave) count += group.countInWave;
      level.largestWave = std::max(level.largestWave, count);
    }
  return level;
}

engine::Vec2 Autoplayer::StandPoint(engine::Vec2 from, engine::Vec2 lead, float reach) const {
  // The points at the reach from where the cluster will be, round it; the nearest one the hero
  // can throw from, inside the arena and clear of the landmark, the buildings and the zones.
  engine::Vec2 best = lead + glm::normalize(from - lead + engine::Vec2(1e-6f, 0)) * reach;
  float bestCost = std::numeric_limits<float>::max();
  for (int i = 0; i < kStandCandidates; ++i) {
    float a = 6.2831853f * static_cast<float>(i) / kStandCandidates;
    engine::Vec2 p = lead + engine::Vec2(std::cos(a), std::sin(a)) * reach;
    float r = glm::length(p);
    if (r > kArenaReach || r < kLandmarkClear) continue;
    bool clear = !GrowsTooFar(p, lead, reach);
    for (const KeepOff& k : keepOff_)
      if (glm::length(p - k.centre) < k.radius) clear = false;
    if (!clear) continue;
    float cost = glm::length(p - from);
    if (cost < bestCost) bestCost = cost, best = p;
  }
  return best;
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
  Cluster target;
  bool found = ChooseTarget(at, target, threatened);
  if (Shop(at, threatened)) return;
  if (!threatened && TakeHeal(at)) return;
  if (!threatened && PickUpCoin(at)) return;
  if (Herd(at)) return;
  if (!found) {
    // Between waves: wait by the landmark, where the next wave comes to.
    engine::Vec3 home(0, 0, -7);
    if (glm::length(Flat(home) - Flat(at)) > 2)
      WalkTo(at, Flat(home), 0.6f);
    else
      LiftFinger();
    return;
  }
  Attack(at, target);
}

}  // namespace app
