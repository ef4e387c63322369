#include "game/upgrades/coin_movement.h"

#include <vector>

#include "engine/audio/audio.h"
#include "engine/motion/tween.h"
#include "engine/physics/physics.h"
#include "game/core/event_manager.h"
#include "game/core/layers.h"
#include "game/core/sound_names.h"
#include "game/waves/object_pool.h"
#include "game/waves/pool_manager.h"

namespace game {

void CoinMovement::OnEnable() {
  pickedUp_ = false;
  engine::Transform& t = transform();
  engine::Vec3 at = t.Position();
  at.y = kDropHeight;
  t.SetPosition(at);
  float r1 = engine::Random::Range(-1.f, 1.f);
  float r2 = engine::Random::Range(-1.f, 1.f);
  engine::Tween::Hop(t, LandingPoint(at, {kDropSpread * r1, kDropSpread * r2}), kDropPeak, 1,
                     kHopSeconds);
  engine::Tween::Rotate(t, {0, 180, 0}, kHalfTurnSeconds)
      .SetEase(engine::Ease::Linear)
      .SetLoops(engine::kEndless, engine::LoopType::Incremental);
}

namespace {

// What the drops keep from one to the next, held by the world that runs them, so that a drop
// asks for no memory once the first one has seen what lies about.
class DropQueryState : public engine::Service {
 public:
  explicit DropQueryState(engine::World&) {}
  std::vector<engine::Collider*> touched;
};

}  // namespace

engine::Vec3 CoinMovement::LandingPoint(const engine::Vec3& from, const engine::Vec2& offset) {
  for (float share : {1.f, 0.5f}) {
    engine::Vec3 p{from.x + offset.x * share, kDropHeight, from.z + offset.y * share};
    if (RoomToStand(p)) return p;
  }
  return {from.x, kDropHeight, from.z};
}

bool CoinMovement::RoomToStand(const engine::Vec3& at) {
  std::vector<engine::Collider*>& touched =
      engine::World::Require().GetService<DropQueryState>().touched;
  engine::Physics::OverlapSphere({at.x, kStandingHeight, at.z}, kStandingRadius, 0xffffffffu,
                                 touched);
  // Triggers are walked through, and what has a body (zombies, allies, the hero, the claw)
  // moves out of the way.
  auto solid = [](const engine::Collider* c) { return !c->isTrigger && !c->AttachedBody(); };
  for (const engine::Collider* c : touched)
    if (solid(c)) return false;
  // And there is floor under it: past the walls there is none.
  engine::Physics::OverlapSphere({at.x, 0, at.z}, kFloorProbe, 0xffffffffu, touched);
  for (const engine::Collider* c : touched)
    if (solid(c)) return true;
  return false;
}

void CoinMovement::OnTriggerEnter(engine::Collider& other) {
  if (other.object().layer() != kHeroLayer || pickedUp_) return;
  pickedUp_ = true;
  engine::Audio::Play(sounds::kWorldCoin);
  engine::Tween::Hop(transform(), other.object().transform().Position(), kPickUpPeak, 1,
                     kHopSeconds)
      .OnComplete([self = engine::Ref<CoinMovement>(this)] {
        if (CoinMovement* coin = self.Get()) coin->EarnMoney();
      });
}

void CoinMovement::EarnMoney() {
  EventManager::Invoke_OnCollectMoneyUI(transform().Position(), false);
  // The spin is endless, so it is stopped here rather than left running on a pooled or destroyed
  // coin.
  engine::Tween::Kill(object(), true);
  // A pooled coin goes back to its pool; the level's pools are refilled at every start.
  IPoolable* poolable = object().Get<IPoolable>();
  PoolManager* pools = PoolManager::Instance();
  if (poolable && poolable->PoolReferancePrefab() && pools) {
    pools->EnqueueObject(object());
  } else {
    engine::Destroy(object());
  }
}

}  // namespace game
