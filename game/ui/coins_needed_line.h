#pragma once
// Under the upgrade hint, while the balance is short of the next upgrade's price: how many
// coins are still needed ("15 more coins needed"), so the hint never sends a player to a pad
// that cannot sell yet without saying why. Empty once the balance will do.
#include <string>

#include "engine/core/engine.h"

namespace engine {
class UIText;
}

namespace game {

class CoinsNeededLine : public engine::Component {
 public:
  engine::Ref<engine::UIText> text;

  // The line for a balance and a price: empty when the balance pays.
  static std::string LineFor(int balance, int price);

  void OnCreate() override;
  // A hint hidden at the level's start makes its room as it loads, not at its first showing.
  void Prepare() { MakeRoom(); }
  void OnEnable() override;
  void OnLateFrameUpdate() override;
  void Describe(engine::Fields& f) override { f("text", text); }

 private:
  void Refresh();
  void MakeRoom();
  int shown_ = -1;
  std::string line_;
};

}  // namespace game
