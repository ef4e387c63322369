/*
 * Rates a win into stars, keeps the best rating in the save and drives both end panels. A win is
 * rated once, by StoreStars or by the first late frame that finds the win panel showing, whichever
 * comes first; that frame loop then pops the stars and counts the coins from a shared age. A loss
 * is counted in the late update after the fail event and written out when the lose panel appears.
 * OnCreate sets the -1 marks that mean "not done yet", and OnStart must set the level and key
 * before stars are stored.
 */
#include "game/ui/end_screen.h"

#include <algorithm>
#include <cmath>

#include "engine/save/save_store.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/core/game_events.h"
#include "game/core/level_manager.h"
#include "game/core/levels.h"
#include "game/landmark/base_structure.h"
#include "game/landmark/durability.h"
#include "game/ui/reduce_motion.h"
#include "game/upgrades/coin_manager.h"
#include "game/waves/spawn_manager.h"

namespace game {

// Counts the thresholds met: 0.6 left against 0, 0.5 and 0.85 gives 2. A value equal to a
// threshold meets it. The count stands for the first stars of the row only because Validate wants
// the thresholds ascending.
int EndScreen::StarsFor(float durabilityLeft, const std::vector<float>& thresholds) {
  int earned = 0;
  for (float needed : thresholds)
    if (durabilityLeft >= needed) ++earned;
  return earned;
}

std::string EndScreen::StarsKey(int level) {
  return kStarsKeyPrefix + std::to_string(level);
}

std::string EndScreen::WaveLine(int reached, int waves, int left) {
  return "Wave " + std::to_string(reached) + "/" + std::to_string(waves) + " \u00b7 " +
         std::to_string(left) + " left";
}

// Adds the enemies out, the spawns still due and the full counts of the waves from
// currentWaveIndex on. That index is taken as already past the wave under way: at 2 of 4 waves,
// the loop adds Waves[2] and Waves[3]. Negative counts add nothing.
int EndScreen::ZombiesLeft(const SpawnManager& spawner) {
  int left = static_cast<int>(spawner.WaveEnemies().size()) + std::max(spawner.spawnsLeft, 0);
  if (const LevelWaves* waves = spawner.GetCurrentWaveStruct(spawner.LevelEnemyInfo))
    for (size_t w = static_cast<size_t>(std::max(spawner.currentWaveIndex, 0));
         w < waves->Waves.size(); ++w)
      for (const EnemySpawnInfo& info : waves->Waves[w].Wave) left += std::max(info.countInWave, 0);
  return left;
}

void EndScreen::Describe(engine::Fields& f) {
  f("winPanel", winPanel);
  f("losePanel", losePanel);
  f("stars", stars);
  f("startStars", startStars);
  f("startStarsGroup", startStarsGroup);
  f("starThresholds", starThresholds);
  f("earnedColor", earnedColor);
  f("missedColor", missedColor);
  f("coinText", coinText);
  f("countSeconds", countSeconds);
  f("starPopSeconds", starPopSeconds);
  f("waveLine", waveLine);
}

void EndScreen::Validate(engine::FieldProblems& problems) const {
  if (starThresholds.empty()) problems.push_back({"starThresholds", "needs at least one star"});
  for (size_t i = 0; i < starThresholds.size(); ++i) {
    float t = starThresholds[i];
    if (t < 0 || t > 1) {
      problems.push_back({"starThresholds", "each is a fraction of the durability, 0..1"});
      break;
    }
    // Equal neighbours pass. The loop stops at the first problem, so one bad list is reported
    // once.
    if (i > 0 && t < starThresholds[i - 1]) {
      problems.push_back({"starThresholds", "must not fall: a later star asks for more"});
      break;
    }
  }
  if (stars.size() != starThresholds.size())
    problems.push_back({"stars", "one picture for each threshold"});
  if (!startStars.empty() && startStars.size() != starThresholds.size())
    problems.push_back({"startStars", "one picture for each threshold, or none"});
  if (countSeconds < 0) problems.push_back({"countSeconds", "must not be negative"});
}

void EndScreen::OnCreate() {
  earned_ = -1;
  lossShown_ = false;
  lossPending_ = false;
  lossReached_ = -1;
  coinsShown_ = -1;
}

void EndScreen::OnStart() {
  LevelManager* levels = LevelManager::Instance();
  // Without a LevelManager the level is 0, which neither shows nor stores stars.
  level_ = levels ? levels->level() : 0;
  bool inOrder = !IsOutsideTheLevelOrder(engine::Scenes::ActiveIndex(), engine::Scenes::Count());
  // Made once here, so the win asks nothing of the heap for its key.
  key_ = StarsKey(level_);
  engine::SaveStore& save = engine::SaveStore::Current();
  bool played = inOrder && level_ > 0 && save.HasKey(key_);
  if (engine::SceneObject* group = startStarsGroup.Get()) group->SetActive(played);
  if (played) ShowStars(startStars, save.GetInt(key_, 0));
}

// Colours the first `count` pictures as earned and the rest as missed; empty references are
// skipped but keep their place in the row.
void EndScreen::ShowStars(const std::vector<engine::Ref<engine::UIImage>>& row, int count) const {
  for (size_t i = 0; i < row.size(); ++i)
    if (engine::UIImage* star = row[i].Get())
      star->SetColor(static_cast<int>(i) < count ? earnedColor : missedColor);
}

void EndScreen::RateWin() {
  // The first rating stands, so damage to the landmark after it changes nothing and the panel
  // agrees with what was saved.
  if (earned_ >= 0) return;
  // With no landmark in the scene the durability counts as 0, which under the default thresholds
  // still earns one star.
  float left = 0;
  if (BaseStructure* landmark = engine::Scene::FindFirst<BaseStructure>())
    left = std::clamp(landmark->CurrentHealth() / kFullDurability, 0.f, 1.f);
  earned_ = StarsFor(left, starThresholds);
  // The age moves on only while the win panel shows, so a rating made earlier does not use up the
  // animation.
  age_ = 0;
  ShowStars(stars, 0);
}

void EndScreen::StoreStars() {
  RateWin();
  bool inOrder = !IsOutsideTheLevelOrder(engine::Scenes::ActiveIndex(), engine::Scenes::Count());
  if (!inOrder || level_ <= 0) return;
  // The best the level was ever won with stays.
  engine::SaveStore& save = engine::SaveStore::Current();
  // The key's absence is tested apart from the value, so that a first win with 0 stars is stored
  // too and the level counts as played.
  if (!save.HasKey(key_) || save.GetInt(key_, 0) < earned_) save.SetInt(key_, earned_);
}

bool EndScreen::ShowsAnEndPanel() const {
  const engine::SceneObject* win = winPanel.Get();
  const engine::SceneObject* lose = losePanel.Get();
  return (win && win->ActiveInHierarchy()) || (lose && lose->ActiveInHierarchy());
}

void EndScreen::OnEnable() {
  GameEvents::Current().OnGameStateChange.Subscribe(this, &EndScreen::StateChanged);
}

void EndScreen::OnDisable() {
  GameEvents::Current().OnGameStateChange.Unsubscribe(this, &EndScreen::StateChanged);
}

void EndScreen::StateChanged(GameState state) {
  // Counted at the end of the frame, once the hit that felled the landmark has been dealt with.
  if (state == GameState::fail && lossReached_ < 0) lossPending_ = true;
}

void EndScreen::CountLoss() {
  lossPending_ = false;
  SpawnManager* spawner = SpawnManager::Instance();
  // With no spawner lossReached_ stays -1, and ShowLoss makes one more attempt.
  if (!spawner) return;
  lossWaves_ = spawner->GetLevelWaveCount();
  // The wave shown is at least 1, even when the level falls before the first wave or has none.
  lossReached_ = std::clamp(spawner->currentWaveIndex, 1, std::max(lossWaves_, 1));
  lossLeft_ = ZombiesLeft(*spawner);
}

void EndScreen::ShowLoss() {
  // Set before the checks below, so the line is tried once; if nothing could be counted, the text
  // stays as it was.
  lossShown_ = true;
  if (lossReached_ < 0) CountLoss();
  engine::UIText* line = waveLine.Get();
  if (!line || lossReached_ < 0) return;
  line->SetText(WaveLine(lossReached_, lossWaves_, lossLeft_));
}

void EndScreen::OnLateFrameUpdate() {
  const engine::SceneObject* win = winPanel.Get();
  const engine::SceneObject* lose = losePanel.Get();
  // Comes before ShowLoss, so a panel that opens in the same frame finds the count ready.
  if (lossPending_) CountLoss();
  if (lose && lose->ActiveInHierarchy() && !lossShown_) ShowLoss();
  if (!win || !win->ActiveInHierarchy()) return;
  RateWin();

  age_ += engine::Time::UnscaledFrameTime();
  bool still = ReduceMotion();
  for (size_t i = 0; i < stars.size(); ++i) {
    engine::UIImage* star = stars[i].Get();
    if (!star) continue;
    bool earned = static_cast<int>(i) < earned_;
    // With the default 0.25 the stars land at 0.25, 0.5 and 0.75 seconds; with reduce motion all
    // are there at once.
    float landsAt = still ? 0 : starPopSeconds * static_cast<float>(i + 1);
    bool landed = age_ >= landsAt;
    star->SetColor(earned && landed ? earnedColor : missedColor);
    float scale = 1;
    if (earned && landed && !still) {
      // Lands big and settles.
      float t = std::min((age_ - landsAt) / 0.2f, 1.f);
      // Falls from 1.35 to 1 over 0.2 seconds: 0.1 seconds after landing it is 1.175.
      scale = 1 + 0.35f * (1 - t);
    }
    star->transform().SetLocalScale(engine::Vec3(scale, scale, 1));
  }

  CoinManager* coins = CoinManager::Instance();
  engine::UIText* text = coinText.Get();
  if (!coins || !text) return;
  int paid = static_cast<int>(std::floor(coins->paidThisLevel));
  // A zero countSeconds shows the full sum at once and avoids the division. Halfway through, 37
  // coins read as "+19", since 18.5 rounds up.
  float t = countSeconds > 0 ? std::min(age_ / countSeconds, 1.f) : 1.f;
  int shown = static_cast<int>(std::round(static_cast<float>(paid) * t));
  // The text is set only when the whole number changes; the starting -1 lets "+0" through.
  if (shown == coinsShown_) return;
  coinsShown_ = shown;
  text->SetText("+" + std::to_string(shown));
}

}  // namespace game
