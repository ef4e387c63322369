/*
 * Answers OnCollectMoneyWorld, while enabled, by putting one world coin at the given point.
 * GenerateCoin takes the coin from the level's pools if they list the template and otherwise
 * copies the template.
 */
#include "game/upgrades/generate_world_money.h"

#include "game/core/event_manager.h"
#include "game/core/game_events.h"
#include "game/waves/object_pool.h"
#include "game/waves/pool_manager.h"

namespace game {

void GenerateWorldMoney::OnEnable() {
  GameEvents::Current().OnCollectMoneyWorld.Subscribe(this, &GenerateWorldMoney::GenerateCoin);
}

void GenerateWorldMoney::OnDisable() {
  GameEvents::Current().OnCollectMoneyWorld.Unsubscribe(this, &GenerateWorldMoney::GenerateCoin);
}

void GenerateWorldMoney::GenerateCoin(engine::Vec3 Point) {
  if (!CoinPrefab) return;
  PoolManager* pools = PoolManager::Instance();
  if (pools && pools->Lists(CoinPrefab)) {
    engine::SceneObject* coin = pools->DequeueObject(CoinPrefab);
    if (!coin) return;
    // A recycled coin may keep its old parent and pose, so these are reset before activation,
    // because CoinMovement begins its drop in OnEnable.
    coin->transform().SetParent(nullptr, false);
    coin->transform().SetPosition(Point);
    coin->transform().SetRotation(engine::Quat(1, 0, 0, 0));
    coin->SetActive(true);
    return;
  }
  engine::CreateCopy(CoinPrefab, Point, engine::Quat(1, 0, 0, 0));
}

void GenerateWorldMoney::Describe(engine::Fields& f) {
  f("CoinPrefab", CoinPrefab);
}

void GenerateWorldMoney::Validate(engine::FieldProblems& problems) const {
  if (!CoinPrefab) problems.push_back({"CoinPrefab", "the world coin template is missing"});
}

}  // namespace game
