#pragma once
// The claw catalogue: which claw type is in use, the three claw assets and the shared cost
// ladder. Switching the type is announced through OnClawChanged, which the claw's look follows.
// It also keeps the buttons of the two station panels: which claws a level offers, the level
// pips of the upgrade panel and which upgrade buttons can be pressed.
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "game/core/claw_type.h"
#include "game/core/game_events.h"
#include "game/core/mono_singleton.h"
#include "game/grappler/claw_catalogue.h"
#include "game/grappler/upgradeable_object.h"

namespace game {

class UpgradeStation;

class ClawUpgradeManager : public MonoSingleton<ClawUpgradeManager>, public IClawCatalogue {
 public:
  // A change of claw is announced as GameEvents::OnClawChanged.

  // Where the two panels sit under the UI root, child by child.
  static constexpr size_t kUpgradePanelPath[] = {2, 3};
  static constexpr size_t kClawChangePanelPath[] = {2, 4};
  // The upgrade panel's layout: a card per claw, then its size buttons, its reach buttons, the
  // two "not in this level yet" overlays and the two buttons that close the panel.
  static constexpr size_t kFirstCard = 1, kSizePips = 1, kReachPips = 2, kCardClaw = 3;
  static constexpr size_t kFirstSizeButton = 4, kFirstReachButton = 7;
  static constexpr size_t kIceLocked = 10, kMagnetLocked = 11, kDoneButton = 12, kBackButton = 13;
  // Pictures by place in ClawImages.
  static constexpr size_t kIceLockedImage = 1, kMagnetLockedImage = 2, kDefaultImage = 3,
                          kIceImage = 4, kMagnetImage = 5;
  // How far apart the pips of a row are, in canvas units.
  static constexpr float kPipSpacing = 10;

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

  UpgradeableObject* CurrentClaw() const override { return currentClawScript; }
  void MoveCostLadder() override;

  int GetUpgradeCost() const;
  // Out-of-range values leave the type as it was but are still announced.
  void ClawTypeChange(ClawType clawType);
  void SaveUpgradeValues() const;
  // A stored level or cost step outside the content's ladders (an edited save, a ladder a
  // content update shortened) is brought back inside them with one warning; the rest of the
  // save is kept.
  void LoadUpgradeValues();

  void AddUIPieces();
  void CheckForClawChange();
  void MaxUpgradeCheck();
  // Whether the size (else reach) upgrade of claw k can be bought in this level: the claw is
  // offered here and below its top. The panel enables exactly these buttons.
  bool UpgradeOnOffer(size_t k, bool size) const;
  bool AnyUpgradeOnOffer() const;
  void CloseAllButtons();

  // The claw asset at a place in the list, or null.
  UpgradeableObject* Claw(size_t index) const {
    return index < ClawList.size() ? ClawList[index] : nullptr;
  }

  void OnStart() override;
  void Describe(engine::Fields& f) override;
  void Validate(engine::FieldProblems& problems) const override;

 private:
  void FindPanels();
};

}  // namespace game
