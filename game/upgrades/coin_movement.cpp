/*
 * Moves a world coin from its drop to the hero and turns the pick-up into a payment event.
 * OnEnable starts the drop and the spin, the hero's touch starts a second hop, and that hop's
 * completion calls EarnMoney, which pays and then pools or destroys the coin.
 */
#include "game/upgrades/coin_movement.h"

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
  // A pooled coin still carries true from its last pick-up and could not be collected again
  // without this.
  pickedUp_ = false;
  engine::Transform& t = transform();
  engine::Vec3 at = t.Position();
  at.y = kDropHeight;
  t.SetPosition(at);
  float r1 = engine::Random::Range(-1.f, 1.f);
  float r2 = engine::Random::Range(-1.f, 1.f);
  engine::Tween::Hop(t, {at.x + kDropSpread * r1, kDropHeight, at.z + kDropSpread * r2}, kDropPeak,
                     1, kHopSeconds);
  engine::Tween::Rotate(t, {0, 180, 0}, kHalfTurnSeconds)
      .SetEase(engine::Ease::Linear)
      .SetLoops(engine::kEndless, engine::LoopType::Incremental);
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
