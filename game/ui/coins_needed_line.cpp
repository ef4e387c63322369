#include "game/ui/coins_needed_line.h"

#include <charconv>
#include <string>

#include "engine/ui/ui_text.h"
#include "game/upgrades/claw_upgrade_manager.h"
#include "game/upgrades/coin_manager.h"

namespace game {

std::string CoinsNeededLine::LineFor(int balance, int price) {
  int needed = price - balance;
  if (needed <= 0) return "";
  return std::to_string(needed) + (needed == 1 ? " more coin needed" : " more coins needed");
}

void CoinsNeededLine::OnCreate() {
  MakeRoom();
}

void CoinsNeededLine::MakeRoom() {
  // Room for the longest line up front, here and in the text, so no change of it in play asks
  // for memory.
  line_.reserve(48);
  if (engine::UIText* line = text.Get()) line->text.reserve(48);
}

void CoinsNeededLine::OnEnable() {
  shown_ = -1;
  Refresh();
}

void CoinsNeededLine::OnLateFrameUpdate() {
  Refresh();
}

void CoinsNeededLine::Refresh() {
  engine::UIText* line = text.Get();
  CoinManager* coins = CoinManager::Instance();
  ClawUpgradeManager* claws = ClawUpgradeManager::Instance();
  if (!line || !coins || !claws) return;
  int balance = coins->TruncatedBalance();
  int price = claws->GetUpgradeCost();
  int needed = price > balance ? price - balance : 0;
  // Written only when the number moves: the text is rebuilt a few times a level, not a frame.
  if (needed == shown_) return;
  shown_ = needed;
  line_.clear();
  if (needed > 0) {
    char digits[16];
    auto end = std::to_chars(digits, digits + sizeof digits, needed).ptr;
    line_.append(digits, end);
    line_ += needed == 1 ? " more coin needed" : " more coins needed";
  }
  line->text = line_;
}

}  // namespace game
