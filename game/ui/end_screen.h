#pragma once
// What the end of a level tells. Won: one to three stars by the landmark's durability left (the
// thresholds are content's) and the coins this level paid, counting up; the best stars of each
// level are saved under "Stars<level>" (older saves simply lack the key) and shown on the start
// panel when the level is played again. Lost: how far the player got, "Wave 3/4 · 6 left",
// above TRY AGAIN.
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "game/core/game_state.h"

namespace engine {
class UIImage;
class UIText;
}  // namespace engine

namespace game {

class SpawnManager;

class EndScreen : public engine::Component {
 public:
  static constexpr const char* kStarsKeyPrefix = "Stars";

  engine::Ref<engine::SceneObject> winPanel;
  engine::Ref<engine::SceneObject> losePanel;
  // The win panel's stars, first to last.
  std::vector<engine::Ref<engine::UIImage>> stars;
  // The start panel's stars for a level played before, and what holds them.
  std::vector<engine::Ref<engine::UIImage>> startStars;
  engine::Ref<engine::SceneObject> startStarsGroup;
  // The durability left, as a fraction of full, that each star needs (ascending; the first is
  // usually 0: any win earns one).
  std::vector<float> starThresholds{0, 0.5f, 0.85f};
  engine::Color earnedColor{1, 0.84f, 0.2f, 1};
  engine::Color missedColor{0.3f, 0.3f, 0.34f, 0.9f};
  engine::Ref<engine::UIText> coinText;
  float countSeconds = 1;
  // Each star lands this long after the one before (none of it with reduce motion).
  float starPopSeconds = 0.25f;
  engine::Ref<engine::UIText> waveLine;

  // The stars a win with `durabilityLeft` (0..1 of full) earns under `thresholds`.
  static int StarsFor(float durabilityLeft, const std::vector<float>& thresholds);
  // The save key of a level's stars.
  static std::string StarsKey(int level);
  // The lose panel's line: "Wave <reached>/<waves> · <left> left".
  static std::string WaveLine(int reached, int waves, int left);
  // Zombies of the level not yet dealt with: those out, those still to come of the wave under
  // way, and every one of the waves not yet spawned.
  static int ZombiesLeft(const SpawnManager& spawner);

  // Rates the win and keeps its stars in the save when they beat the level's best: called
  // inside the win's one commit of the save.
  void StoreStars();
  int Earned() const { return earned_; }
  // The win or the lose panel is on the screen.
  bool ShowsAnEndPanel() const;
  int CoinsShown() const { return coinsShown_; }

  void OnCreate() override;
  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnLateFrameUpdate() override;
  void Describe(engine::Fields& f) override;
  void Validate(engine::FieldProblems& problems) const override;

 private:
  void RateWin();
  void StateChanged(GameState state);
  void CountLoss();
  void ShowLoss();
  void ShowStars(const std::vector<engine::Ref<engine::UIImage>>& row, int count) const;
  std::string key_;
  int level_ = 0;
  int earned_ = -1;
  bool lossShown_ = false;
  // How far the player had got when the landmark fell, counted in that frame: the lose panel
  // comes a moment later, and zombies still walking into the ruin meanwhile are not progress.
  bool lossPending_ = false;
  int lossReached_ = -1;
  int lossWaves_ = 0;
  int lossLeft_ = 0;
  float age_ = 0;
  int coinsShown_ = -1;
};

}  // namespace game
