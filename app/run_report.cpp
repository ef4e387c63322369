/*
 * Turns a running world into one row of figures per level entered, by comparing each frame with
 * values kept from the frame before. The event handlers only count; AfterFrame takes those counts,
 * opens a row through BeginLevel when the active scene changes to a level, and adds the
 * differences to the last row. Totals grow only while the game state is started, yet the
 * remembered values are also refreshed when it is not, so a change made during a pause is not
 * counted on resuming. ToJson and Table only format the rows.
 */
#include "app/run_report.h"

#include <algorithm>

#include <cmath>
#include <cstdio>
#include <functional>

#include "engine/core/world.h"
#include "game/core/event_manager.h"
#include "game/core/game_events.h"
#include "game/core/game_manager.h"
#include "game/core/levels.h"
#include "game/enemies/enemy_state_machine.h"
#include "game/enemies/grab_manager.h"
#include "game/grappler/default_grappler.h"
#include "game/landmark/base_structure.h"
#include "game/landmark/hospital.h"
#include "game/upgrades/claw_upgrade_manager.h"
#include "game/upgrades/coin_manager.h"
#include "game/waves/spawn_manager.h"

namespace app {

RunReport::RunReport(engine::World& world) : world_(world) {
  game::GameEvents::Current().OnWaveCleared.Subscribe(this, &RunReport::OnWaveCleared);
  game::GameEvents::Current().OnLevelProgres.Subscribe(this, &RunReport::OnLevelProgress);
  // A pool of a few hundred zombies: the table is made once, not while the level plays.
  states_.reserve(4096);
  enemies_.reserve(1024);
}

RunReport::~RunReport() {
  game::GameEvents::Current().OnWaveCleared.Unsubscribe(this, &RunReport::OnWaveCleared);
  game::GameEvents::Current().OnLevelProgres.Unsubscribe(this, &RunReport::OnLevelProgress);
}

void RunReport::OnLevelProgress() {
  ++progressThisFrame_;
}

void RunReport::OnWaveCleared() {
  ++clearedThisFrame_;
}

// Opens a new row and drops what was remembered of the last level. The unknown balance and the
// claw level of -1 make the first reading in the new level a baseline, so coins and upgrades
// brought along do not count as earned or bought.
void RunReport::BeginLevel(int level) {
  levels_.emplace_back();
  levels_.back().level = level;
  thrown_ = false;
  begun_ = false;
  held_ = waiting_ = 0;
  balanceKnown_ = false;
  clawLevels_ = -1;
  states_.clear();
}

void RunReport::AfterFrame() {
  int cleared = clearedThisFrame_;
  int progress = progressThisFrame_;
  // Cleared before any of the early returns below, so events raised outside play do not spill into
  // a later frame.
  clearedThisFrame_ = progressThisFrame_ = 0;
  int scene = world_.ActiveSceneIndex();
  if (scene != scene_) {
    scene_ = scene;
    if (scene >= game::kFirstLevelScene) BeginLevel(scene);
  }
  if (levels_.empty() || scene < game::kFirstLevelScene) return;
  LevelFigures& f = levels_.back();
  game::GameState state = game::GameManager::GameState();
  bool playing = state == game::GameState::started;
  if (playing) begun_ = true;
  if (!begun_) return;
  // The frame that decides the level is part of it: its last hit on the landmark counts.
  const bool endingNow = f.outcome == "unfinished" && !playing &&
                         std::string(game::OutcomeName(state)) != "unfinished";
  // Set after endingNow is worked out, which needs the outcome as it was before this frame. Once
  // it is no longer "unfinished" it is not overwritten.
  if (f.outcome == "unfinished") f.outcome = game::OutcomeName(state);
  // Figures count while the level is played; a finished level's figures stay as they ended.
  if (!playing && !endingNow && f.outcome != "unfinished") return;
  if (playing) {
    f.gameTime += world_.time().frameTime;
    f.wavesCleared += cleared;
  }
  if (auto* spawn = world_.FindFirst<game::SpawnManager>()) {
    f.waves = spawn->GetLevelWaveCount();
    if (playing && spawn->WaveEnemies().empty()) f.quietTime += world_.time().frameTime;
  }
  if (auto* landmark = world_.FindFirst<game::BaseStructure>())
    f.durability = landmark->CurrentHealth();

  if (auto* claw = world_.FindFirst<game::DefaultGrappler>()) {
    // Counts the moment the claw leaves, not the frames it is out: a throw lasting 40 frames adds
    // one.
    if (claw->throwed && !thrown_ && playing) ++f.throws;
    thrown_ = claw->throwed;
  }
  if (auto* grabs = game::GrabManager::Instance()) held_ = grabs->GrabbedEnemies->size();

  int healedNow = 0;
  enemies_.clear();
  world_.FindAll<game::EnemyStateMachine>(enemies_);
  for (game::EnemyStateMachine* e : enemies_) {
    auto seen = std::lower_bound(states_.begin(), states_.end(), e,
                                 [](const Seen& s, const game::EnemyStateMachine* key) {
                                   // std::less gives a total order over unrelated pointers, which
                                   // a bare < does not promise; the binary search relies on it.
                                   return std::less<>()(s.enemy, key);
                                 });
    // Inserting at the lower bound keeps the list sorted. The insert may move the storage, so the
    // iterator is taken anew and the reference below is bound only afterwards. A new zombie starts
    // with a null state, so one first seen already grabbed still counts.
    if (seen == states_.end() || seen->enemy != e) seen = states_.insert(seen, Seen{e, nullptr});
    const game::EnemyBaseState*& was = seen->state;
    const game::EnemyBaseState* now = e->currentState;
    // Only a change of state counts, so a zombie held for many frames adds one, and one grabbed
    // again later adds another.
    if (now != was && playing) {
      if (now == &e->grabbed) ++f.grabbed;
      if (now == &e->healed) ++healedNow;
    }
    was = now;
  }
  // This frame's count is also needed alone below: 3 steps of progress with 1 healed leave 2
  // takedowns for allies.
  f.healed += healedNow;
  // A fallen ally goes back to its pool at once, unseen here; the progress it made is not.
  if (playing && progress > healedNow) f.allyTakedowns += progress - healedNow;

  if (auto* hospital = world_.FindFirst<game::Hospital>()) {
    size_t waiting = hospital->Waiting();
    // Patients in = the rise of the queue plus those that left it as allies this frame.
    int in = static_cast<int>(waiting) - static_cast<int>(waiting_) + healedNow;
    // With 3 waiting before, 4 now and 1 healed, 4 - 3 + 1 gives 2 delivered. The sum is signed
    // because the queue can shrink, and a negative result is ignored.
    if (in > 0 && playing) f.delivered += in;
    waiting_ = waiting;
  }
  if (auto* coins = world_.FindFirst<game::CoinManager>()) {
    float b = coins->mainCurrentCoin;
    if (balanceKnown_ && playing) {
      // A rise while the upgrade panel is up is its back button giving the price back: what was
      // paid into the pad is not spent after all.
      auto* claws = game::ClawUpgradeManager::Instance();
      engine::SceneObject* panel = claws ? claws->UpgradePanel.Get() : nullptr;
      double rise = b > balance_ ? b - balance_ : 0;
      if (rise > 0 && panel && panel->ActiveInHierarchy()) {
        // A refund cancels at most what was spent; the rest is income. With 30 spent and a rise of
        // 50, spending falls to 0 and 20 is earned.
        double refund = std::min(rise, f.coinsSpent);
        f.coinsSpent -= refund;
        rise -= refund;
      }
      f.coinsEarned += rise;
      if (b < balance_) f.coinsSpent += balance_ - b;
    }
    balance_ = b;
    balanceKnown_ = true;
  }
  if (auto* claws = world_.FindFirst<game::ClawUpgradeManager>()) {
    int levels = 0;
    for (const game::UpgradeableObject* c : claws->ClawList)
      if (c) levels += c->currentSizeLevel + c->currentLengthLevel;
    // The levels are summed over all claws, so switching claws buys nothing; a sum going from 2 to
    // 4 adds 2.
    if (clawLevels_ >= 0 && levels > clawLevels_ && playing)
      f.upgradesBought += levels - clawLevels_;
    clawLevels_ = levels;
    auto names = engine::EnumNames<game::ClawType>::names;
    auto i = static_cast<size_t>(claws->_clawType);
    f.claw = i < names.size() ? names[i] : "?";
  }
}

nlohmann::json RunReport::ToJson() const {
  nlohmann::json levels = nlohmann::json::array();
  for (const LevelFigures& f : levels_) {
    // Each inner pair starts with a string, which makes the JSON library build an object here
    // rather than an array.
    levels.push_back({{"level", f.level},
                      {"outcome", f.outcome},
                      {"gameTime", std::round(f.gameTime * 100) / 100},
                      {"quietTime", std::round(f.quietTime * 100) / 100},
                      {"wavesCleared", f.wavesCleared},
                      {"waves", f.waves},
                      {"landmarkDurability", std::round(f.durability * 100) / 100},
                      {"throws", f.throws},
                      {"grabbed", f.grabbed},
                      {"delivered", f.delivered},
                      {"healed", f.healed},
                      {"takenDownByAllies", f.allyTakedowns},
                      {"coinsEarned", std::round(f.coinsEarned * 100) / 100},
                      {"coinsSpent", std::round(f.coinsSpent * 100) / 100},
                      {"upgradesBought", f.upgradesBought},
                      {"claw", f.claw}});
  }
  return {{"levels", levels}};
}

std::string RunReport::Table() const {
  std::string out =
      "level outcome     time  waves  landmark throws grabbed deliv healed allies coins+ coins-"
      " upgr claw\n";
  // The column widths below match the header text above, so change both together. snprintf cuts a
  // longer row to fit, which would also lose its line break.
  char line[256];
  for (const LevelFigures& f : levels_) {
    std::snprintf(line, sizeof line,
                  "%5d %-10s %6.1f %3d/%-3d %8.1f %6d %7d %5d %6d %6d %6.0f %6.0f %4d %s\n",
                  f.level, f.outcome.c_str(), f.gameTime, f.wavesCleared, f.waves, f.durability,
                  f.throws, f.grabbed, f.delivered, f.healed, f.allyTakedowns, f.coinsEarned,
                  f.coinsSpent, f.upgradesBought, f.claw.c_str());
    out += line;
  }
  return out;
}

}  // namespace app
