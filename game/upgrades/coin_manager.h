#pragma once
// The coin balance. Every payer writes what one coin is worth into increaseAmount just before
// it pays, and the coin that follows adds that amount. The balance is read from the save store
// when the level starts and written back only when the player moves on (next level, restart).
#include "engine/core/ref.h"
#include "game/core/coin_purse.h"
#include "game/core/mono_singleton.h"

namespace engine {
class UIText;
}

namespace game {

class CoinManager : public MonoSingleton<CoinManager>, public ICoinPurse {
 public:
  static constexpr const char* kSaveKey = "Coin";
  // The balance is a float, which holds every whole number up to 2^24 and rounds coins away
  // beyond it. A campaign earns under a thousand coins, so this is some twenty thousand
  // campaigns: the balance stops here rather than losing coins silently.
  static constexpr float kMaxBalance = 16777216.f;
  // Where the coin counter sits under the UI root, child by child.
  static constexpr size_t kCounterPath[] = {2, 1, 1};

  float mainCurrentCoin = 0;
  // What one screen coin adds. Nothing pays before writing it, so a coin before any payer
  // ever ran is worth nothing rather than an unset value.
  float increaseAmount = 0;
  void SetIncreaseAmount(float worth) override { increaseAmount = worth; }
  // What this level's coins have added so far (the win panel counts it up).
  float paidThisLevel = 0;
  engine::Ref<engine::UIText> CoinText;

  void OnCreate() override;
  void OnStart() override;

  void LoadGold();
  void SaveGold() const;
  // One screen coin's worth: the balance rises by increaseAmount and the counter shows it.
  void AddCoin();
  // The counter shows the balance as it is now (also used by whoever spends it).
  void ShowBalance();
  // The balance as the player sees it: truncated toward zero.
  int TruncatedBalance() const;
  int ShownBalance() const { return tempCurrentCoin; }

  void Describe(engine::Fields& f) override;

 private:
  int tempCurrentCoin = 0;
};

}  // namespace game
