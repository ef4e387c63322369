#pragma once
// The coin balance. Every payer writes what one coin is worth into increaseAmount just before
// it pays, and the coin that follows adds that amount.
#include "game/core/mono_singleton.h"

namespace game {

class CoinManager : public MonoSingleton<CoinManager> {
 public:
  float mainCurrentCoin = 0;
  float increaseAmount = 0;

  void Describe(engine::Fields& f) override {
    f("mainCurrentCoin", mainCurrentCoin);
    f("increaseAmount", increaseAmount);
  }
};

}  // namespace game
