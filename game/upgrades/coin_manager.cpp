#include "game/upgrades/coin_manager.h"

#include <algorithm>
#include <charconv>
#include <climits>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/save/save_store.h"
#include "engine/ui/ui_text.h"
#include "game/core/game_manager.h"
#include "game/core/hud.h"

namespace game {

void CoinManager::OnCreate() {
  IHud* hud = engine::Scene::FindFirst<IHud>();
  if (!hud) return;
  engine::Transform* at = &hud->HudRoot();
  for (size_t index : kCounterPath) {
    if (at->ChildCount() <= index) return;
    at = &at->Child(index);
  }
  CoinText = at->object().Get<engine::UIText>();
}

void CoinManager::OnStart() {
  LoadGold();
  ShowBalance();
}

void CoinManager::LoadGold() {
  const int saved = engine::SaveStore::Current().GetInt(kSaveKey, 0);
  mainCurrentCoin = std::clamp(static_cast<float>(saved), 0.f, kMaxBalance);
  if (mainCurrentCoin != static_cast<float>(saved))
    engine::Log::Warning("the saved coin balance ", saved, " is outside 0 to ",
                         static_cast<int>(kMaxBalance), "; playing with ",
                         static_cast<int>(mainCurrentCoin));
}

void CoinManager::SaveGold() const {
  engine::SaveStore::Current().SetInt(kSaveKey, TruncatedBalance());
}

void CoinManager::AddCoin() {
  mainCurrentCoin = std::min(mainCurrentCoin + increaseAmount, kMaxBalance);
  paidThisLevel += increaseAmount;
  ShowBalance();
  // The win was stored when it happened; a coin still flying to the counter then lands after
  // it, and is kept at once too, so a game closed on the win panel has every coin it shows.
  if (GameManager::GameState() == GameState::win) SaveGold();
}

int CoinManager::TruncatedBalance() const {
  // Out of an int's range the cast would be undefined; no real balance gets there.
  if (!(mainCurrentCoin > static_cast<float>(INT_MIN))) return mainCurrentCoin < 0 ? INT_MIN : 0;
  if (mainCurrentCoin >= static_cast<float>(INT_MAX)) return INT_MAX;
  return static_cast<int>(mainCurrentCoin);
}

void CoinManager::ShowBalance() {
  tempCurrentCoin = TruncatedBalance();
  engine::UIText* text = CoinText.Get();
  if (!text) return;
  // Written in place: a short number fits the string's own buffer, so a payment in play
  // allocates nothing.
  char digits[16];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, tempCurrentCoin);
  (void)ec;
  text->text.assign(digits, end);
}

void CoinManager::Describe(engine::Fields& f) {
  f("mainCurrentCoin", mainCurrentCoin);
  f("increaseAmount", increaseAmount);
  f("CoinText", CoinText);
}

}  // namespace game
