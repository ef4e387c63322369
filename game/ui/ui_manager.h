#pragma once
// The screen of a level: the start, win and lose panels, the level text, the landmark's
// durability gauge, the level progress bar, the landmark picture and the two station panels.
// It sits on the UI root; other parts of the game reach elements under the root by child
// position (see the layout constants below).
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/color_gradient.h"
#include "game/core/game_state.h"
#include "game/core/hud.h"

namespace engine {
class AnimationController;
class ParticleEffect;
class UIImage;
class UIText;
}  // namespace engine

namespace game {

class ButtonManager;
class UnlockController;
class UpgradeStation;

class UIManager : public engine::Component, public IHud {
 public:
  // Where the station panels rest out of sight and where they stop when shown: on the screen's
  // bottom edge, whole, since their DONE, BACK and CLOSE buttons sit along their bottoms.
  static constexpr float kUpgradePanelParkedY = -1550;
  static constexpr float kUpgradePanelShownY = 0;
  static constexpr float kClawPanelParkedY = -950;
  static constexpr float kClawPanelShownY = 0;
  static constexpr float kSlideSeconds = 0.25f;
  // Game time while a station panel is open: slowed to a crawl while upgrading, stopped while
  // choosing a claw.
  static constexpr float kUpgradeTimeScale = 0.01f;
  static constexpr float kClawChangeTimeScale = 0;
  static constexpr float kWinPanelDelay = 1.5f;
  // The upgrade panel's six upgrade buttons, each with its attention animation on child 1.
  static constexpr size_t kFirstUpgradeButton = 4;
  static constexpr size_t kUpgradeButtonCount = 6;

  engine::Ref<engine::SceneObject> winPanelGameObject;
  engine::Ref<engine::SceneObject> losePanelGameObject;
  engine::Ref<engine::SceneObject> startPanelGameObject;
  engine::Ref<engine::SceneObject> upgradePanelGameObject;
  engine::Ref<engine::SceneObject> clawChangePanelGameObject;
  engine::Ref<engine::ParticleEffect> confettiParticle;
  engine::Ref<engine::UIText> levelText;
  engine::Ref<engine::UIImage> LevelProgressImage;
  engine::Ref<engine::UIImage> DurabilityImage;
  engine::Ref<engine::UIText> DurabilityText;
  engine::Ref<UnlockController> unlockController;
  engine::Ref<engine::UIImage> Building;
  std::vector<std::string> LandmarkSprites;
  engine::Ref<ButtonManager> buttonManager;
  engine::Ref<UpgradeStation> upgradeStation;
  std::vector<engine::Ref<engine::AnimationController>> ButonAnims;
  engine::ColorGradient gradient;
  bool StartedGame = false;
  // Seconds between the loss and its panel, while the landmark falls.
  float losePanelDelay = 0;

  engine::Transform& HudRoot() override { return transform(); }
  bool HasStartedGame() const override { return StartedGame; }

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;
  void OnFrameUpdate() override;

  void SetStartPanel(bool condition);
  void SetLosePanel(bool condition);
  void SetWinPanel(bool condition);
  engine::Routine OpenWinPanelWithConfetti(bool condition);
  engine::Routine OpenLosePanelAfterTheFall();
  void RefreshLevelText();

  // Shows the durability CurrentHealth − damage on the gauge.
  void GetDamageDurability(float damage, float CurrentHealth);
  void IncreaseLevelProgress();

  void OpenUpgradePanel();
  void CloseUpgradePanel();
  engine::Routine DelayUpgradeClosing();
  void CloseButtonUpgrade();
  void OpenClawChangePanel();
  void CloseClawChangePanel();

  // The landmark picture for a build index: level 1 shows picture 0, level 2 picture 1, ...
  static size_t LandmarkSpriteIndex(int buildIndex);

  void Describe(engine::Fields& f) override;
  void Validate(engine::FieldProblems& problems) const override;
  // The start panel begins play, the win and lose panels end it: a level needs all three; and
  // the two station panels must have every child the claw catalogue reaches by position.
  void ValidateReferences(engine::FieldProblems& problems) const override;
  static void Operations(engine::OperationList& ops);

 private:
  // The price just paid back to the balance and the pad reset to it, the top bar shown again.
  void GivePriceBack();
  // A won or lost level closes the station panels: nothing is left to buy for, and the end
  // panel must not come up under one.
  void StateChanged(game::GameState state);
  void SetPanelCatchesPointer(engine::SceneObject* panel, bool catches);
  void StopSlide(engine::SceneObject* panel);
  void SlidePanel(engine::SceneObject* panel, float y, bool deactivateAtEnd, float timeScaleAtEnd);
  int LevelNumber() const;
};

}  // namespace game
