#pragma once
// The claw catalogue: which claw type is in use, the three claw assets and the shared cost
// ladder. Switching the type is announced through OnClawChanged, which the claw's look follows.
#include <vector>

#include "engine/core/engine.h"
#include "game/core/mono_singleton.h"
#include "game/upgrades/claw_type.h"
#include "game/upgrades/upgradeable_object.h"

namespace game {

class UpgradeStation;

class ClawUpgradeManager : public MonoSingleton<ClawUpgradeManager> {
 public:
  static inline engine::Event<ClawType> OnClawChanged;

  ClawType _clawType = ClawType::Default;
  std::vector<UpgradeableObject*> ClawList;
  std::vector<int> UpgradeCosts;
  int currentUpgradeLevelIndex = 0;
  engine::Ref<engine::SceneObject> DefaultOutline;
  engine::Ref<engine::SceneObject> IceOutline;
  engine::Ref<engine::SceneObject> MagnetOutline;
  engine::Ref<engine::SceneObject> DefaultOutlineUpgrade;
  engine::Ref<engine::SceneObject> IceOutlineUpgrade;
  engine::Ref<engine::SceneObject> MagnetOutlineUpgrade;
  // Waiting for: the upgrade panel's level pips.
  engine::TemplateRef UIPiece;
  UpgradeableObject* currentClawScript = nullptr;
  engine::Ref<UpgradeStation> upgradeStation;
  engine::Ref<engine::SceneObject> UpgradePanel;
  engine::Ref<engine::SceneObject> ClawChangePanel;
  // Waiting for: the claw change panel's cards (pictures and backgrounds).
  std::vector<std::string> ClawImages;
  std::string WhiteBG;
  std::string InactiveBG;

  int GetUpgradeCost() const;
  // Out-of-range values leave the type as it was but are still announced.
  void ClawTypeChange(ClawType clawType);
  void SaveUpgradeValues() const;
  void LoadUpgradeValues();

  void OnStart() override;
  void Describe(engine::Fields& f) override;
  void Validate(engine::FieldProblems& problems) const override;
};

}  // namespace game
