/*
 * Runs a ring of screen coins and shows payments with them. OnCreate fills the ring with inactive
 * children, and between OnEnable and OnDisable each OnCollectMoneyUI event reaches GenerateCoin,
 * which places coins from the ring and credits the CoinManager one coin at a time.
 */
#include "game/upgrades/generate_ui_money.h"

#include "engine/view/camera.h"
#include "game/core/event_manager.h"
#include "game/core/game_events.h"
#include "game/upgrades/coin_manager.h"

namespace game {

void GenerateUIMoney::OnCreate() {
  moneyInPool.clear();
  front_ = 0;
  if (!MoneyPrefab) return;
  moneyInPool.reserve(static_cast<size_t>(poolSize > 0 ? poolSize : 0));
  // With poolSize zero or less no coin is made; GenerateCoin then still adds to the balance.
  for (int i = 0; i < poolSize; ++i) {
    engine::SceneObject& coin = engine::CreateCopy(MoneyPrefab, &transform());
    coin.SetActive(false);
    moneyInPool.emplace_back(coin);
  }
}

void GenerateUIMoney::OnEnable() {
  GameEvents::Current().OnCollectMoneyUI.Subscribe(this, &GenerateUIMoney::GenerateCoin);
}

void GenerateUIMoney::OnDisable() {
  GameEvents::Current().OnCollectMoneyUI.Unsubscribe(this, &GenerateUIMoney::GenerateCoin);
}

void GenerateUIMoney::GenerateCoin(engine::Vec3 GeneratePoint, bool multiple) {
  moneyAmount = multiple ? multipleCoinSize : 1;
  CoinManager* coins = CoinManager::Instance();
  engine::Camera* camera = engine::Camera::Main();
  for (int i = 0; i < moneyAmount; ++i) {
    // The payment counts in full even when there is no coin left to show it.
    if (!moneyInPool.empty()) {
      // The ring is a public vector, so the index is checked again before use. With 20 coins and
      // the front at 18, a payment of six takes 18, 19, 0, 1, 2 and 3.
      if (front_ >= moneyInPool.size()) front_ = 0;
      engine::SceneObject* coin = moneyInPool[front_].Get();
      front_ = (front_ + 1) % moneyInPool.size();
      if (coin) {
        // A coin still in flight is active already: it keeps its flight and starts no other.
        coin->SetActive(true);
        coin->transform().SetPosition(camera ? camera->WorldToScreenPoint(GeneratePoint)
                                             : GeneratePoint);
      }
    }
    if (coins) coins->AddCoin();
  }
}

void GenerateUIMoney::Describe(engine::Fields& f) {
  f("MoneyPrefab", MoneyPrefab);
  f("poolSize", poolSize);
  f("multipleCoinSize", multipleCoinSize);
}

void GenerateUIMoney::Validate(engine::FieldProblems& problems) const {
  if (poolSize < 1) problems.push_back({"poolSize", "the money panel needs at least one coin"});
  if (!MoneyPrefab) problems.push_back({"MoneyPrefab", "the screen coin template is missing"});
}

}  // namespace game
