#pragma once
// Small scenes for the landmark and HUD tests: a UI root carrying the HUD with its gauge,
// progress bar and panels, the haptic players, and the landmark with its health bar.
#include <memory>

#include "engine/core/engine.h"
#include "engine/effects/haptic_feedback.h"
#include "engine/effects/particle_effect.h"
#include "engine/motion/animation_controller.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "game/core/haptic_manager.h"
#include "game/landmark/base_structure.h"
#include "game/landmark/health_bar_controller.h"
#include "game/ui/button_manager.h"
#include "game/ui/ui_manager.h"
#include "game/ui/unlock_controller.h"

namespace test {

inline engine::SceneObject& AddChild(engine::SceneObject& parent, const char* name) {
  return parent.AddChild(engine::SceneObject::CreateDetached(name));
}

template <class T>
T& AddUi(engine::SceneObject& parent, const char* name) {
  engine::SceneObject& o = AddChild(parent, name);
  o.Add<engine::UIRect>();
  return o.Add<T>();
}

// The HUD elements the landmark and the panel events reach, under a UI root.
struct HudParts {
  engine::Ref<game::UIManager> ui;
  engine::Ref<engine::SceneObject> startPanel, winPanel, losePanel;
};

// A detached UI root with the child layout the game reaches by position:
//   0 HUD (its child 0 is hidden while paying)  1 spare  2 panels  3 unlock display
//   (0 panel, 1 next-level button, 2 what the next level brings)  4 start panel  5 effects (0/1
//   light)  6 win  7 lose.
inline std::unique_ptr<engine::SceneObject> MakeHudRoot() {
  auto root = engine::SceneObject::CreateDetached("UIRoot");
  root->Add<engine::UIRect>();
  engine::SceneObject& hud = AddChild(*root, "HUD");
  AddChild(hud, "TopBar");
  AddChild(*root, "Joystick");
  engine::SceneObject& panels = AddChild(*root, "Panels");
  for (const char* name : {"Notice", "CoinCounter", "MoneyPanel"}) AddChild(panels, name);
  engine::SceneObject& upgrade = AddUi<engine::UIImage>(panels, "UpgradePanel").object();
  for (int i = 0; i < 14; ++i) {
    engine::SceneObject& child = AddChild(upgrade, "Child");
    if (i >= 4 && i <= 9) {  // the six upgrade buttons, each animated on its child 1
      AddChild(child, "Label");
      AddChild(child, "Attention").Add<engine::AnimationController>().SetEnabled(false);
    }
  }
  upgrade.SetActive(false);
  engine::SceneObject& claws = AddUi<engine::UIImage>(panels, "ClawChangePanel").object();
  claws.SetActive(false);

  engine::SceneObject& unlock = AddChild(*root, "UnlockDisplay");
  engine::SceneObject& panel = AddChild(unlock, "UnlockPanel");
  engine::SceneObject& bar = AddChild(panel, "Bar");
  AddUi<engine::UIImage>(bar, "Back");
  AddUi<engine::UIImage>(bar, "Fill").fillAmount = 0;
  AddUi<engine::UIText>(bar, "Percent");
  engine::SceneObject& picture = AddChild(panel, "Picture");
  AddUi<engine::UIImage>(picture, "Background");
  AddUi<engine::UIImage>(picture, "Cat").fillAmount = 0;
  engine::SceneObject& next = AddChild(unlock, "NextButton");
  next.Add<engine::UIRect>().anchoredPosition = {40, 260};
  next.SetActive(false);
  auto& whatComesNext = AddUi<engine::UIText>(unlock, "WhatComesNext");

  engine::SceneObject& start = AddChild(*root, "StartPanel");
  engine::SceneObject& effects = AddChild(*root, "Effects");
  engine::SceneObject& winEffects = AddChild(effects, "WinEffects");
  AddChild(winEffects, "Confetti");
  AddChild(winEffects, "Light").Add<engine::ParticleEffect>().playOnEnable = false;
  engine::SceneObject& win = AddChild(*root, "WinPanel");
  engine::SceneObject& lose = AddChild(*root, "LosePanel");
  win.SetActive(false);
  lose.SetActive(false);

  auto& ui = root->Add<game::UIManager>();
  ui.DurabilityImage = AddUi<engine::UIImage>(hud, "Durability");
  ui.DurabilityText = AddUi<engine::UIText>(hud, "DurabilityText");
  ui.LevelProgressImage = AddUi<engine::UIImage>(hud, "Progress");
  ui.levelText = AddUi<engine::UIText>(hud, "LevelText");
  ui.Building = AddUi<engine::UIImage>(hud, "Building");
  ui.LandmarkSprites = {"landmark_a", "landmark_b", "landmark_c"};
  ui.gradient.keys = {{0, {1, 0, 0, 1}}, {1, {0, 1, 0, 1}}};
  ui.upgradePanelGameObject = upgrade;
  ui.clawChangePanelGameObject = claws;
  ui.startPanelGameObject = start;
  ui.winPanelGameObject = win;
  ui.losePanelGameObject = lose;
  ui.confettiParticle = winEffects.transform().Child(0).object().Add<engine::ParticleEffect>();
  ui.confettiParticle->playOnEnable = false;

  root->Add<game::ButtonManager>();
  auto& unlockController = root->Add<game::UnlockController>();
  unlockController.UnlockImages = {"star", "heart"};
  unlockController.UnlockBackgroundImages = {"ring", "circle"};
  unlockController._unlockPanel = panel;
  unlockController.NextLevelTexts = {"Ice claw", "", "Runners"};
  unlockController._nextLevelText = whatComesNext;
  return root;
}

inline HudParts Parts(engine::SceneObject& root) {
  auto* ui = root.Get<game::UIManager>();
  return {ui, ui->startPanelGameObject, ui->winPanelGameObject, ui->losePanelGameObject};
}

// Haptic players under one HapticManager.
inline engine::SceneObject& AddHaptics(engine::World& world) {
  auto tree = engine::SceneObject::CreateDetached("Haptics");
  auto& manager = tree->Add<game::HapticManager>();
  manager.LightHaptic = AddChild(*tree, "Light").Add<engine::HapticFeedback>();
  manager.MediumHaptic = AddChild(*tree, "Medium").Add<engine::HapticFeedback>();
  manager.SoftHaptic = AddChild(*tree, "Soft").Add<engine::HapticFeedback>();
  return world.Adopt(std::move(tree));
}

// The landmark with its health bar; the HUD and the haptics must be in the world already.
inline game::BaseStructure& AddLandmark(engine::World& world) {
  auto bar = engine::SceneObject::CreateDetached("HealthBar");
  bar->Add<engine::UIRect>();
  bar->Add<engine::UIImage>();
  auto& progress = bar->Add<engine::ProgressBar>();
  progress.targetFill = 1;
  bar->Add<game::HealthBarController>().SetProgressBar(progress);
  world.Adopt(std::move(bar));
  auto landmark = engine::SceneObject::CreateDetached("Landmark");
  auto& base = landmark->Add<game::BaseStructure>();
  world.Adopt(std::move(landmark));
  return base;
}

}  // namespace test
