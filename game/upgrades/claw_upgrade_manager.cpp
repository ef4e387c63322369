#include "game/upgrades/claw_upgrade_manager.h"

#include "engine/save/save_store.h"
#include "game/upgrades/upgrade_station.h"

namespace game {

namespace {

void SetActive(engine::Ref<engine::SceneObject>& outline, bool active) {
  if (engine::SceneObject* o = outline.Get()) o->SetActive(active);
}

int LevelOf(const UpgradeableObject* claw, bool size) {
  if (!claw) return 0;
  return size ? claw->currentSizeLevel : claw->currentLengthLevel;
}

}  // namespace

int ClawUpgradeManager::GetUpgradeCost() const {
  if (UpgradeCosts.empty()) return 0;
  return UpgradeCosts[static_cast<size_t>(currentUpgradeLevelIndex)];
}

void ClawUpgradeManager::ClawTypeChange(ClawType clawType) {
  int index = static_cast<int>(clawType);
  if (index >= 0 && index <= 2) {
    _clawType = clawType;
    currentClawScript = static_cast<size_t>(index) < ClawList.size()
                            ? ClawList[static_cast<size_t>(index)]
                            : nullptr;
    SetActive(DefaultOutline, clawType == ClawType::Default);
    SetActive(DefaultOutlineUpgrade, clawType == ClawType::Default);
    SetActive(IceOutline, clawType == ClawType::Ice);
    SetActive(IceOutlineUpgrade, clawType == ClawType::Ice);
    SetActive(MagnetOutline, clawType == ClawType::Magnet);
    SetActive(MagnetOutlineUpgrade, clawType == ClawType::Magnet);
  }
  OnClawChanged.Raise(clawType);
}

void ClawUpgradeManager::SaveUpgradeValues() const {
  auto claw = [this](size_t i) { return i < ClawList.size() ? ClawList[i] : nullptr; };
  engine::SaveStore& store = engine::SaveStore::Current();
  store.SetInt("DefaultSizeLevel", LevelOf(claw(0), true));
  store.SetInt("IceSizeLevel", LevelOf(claw(1), true));
  store.SetInt("MagnetSizeLevel", LevelOf(claw(2), true));
  store.SetInt("DefaultLengthLevel", LevelOf(claw(0), false));
  store.SetInt("IceLengthLevel", LevelOf(claw(1), false));
  store.SetInt("MagnetLengthLevel", LevelOf(claw(2), false));
  store.SetInt("UpgradeIndex", currentUpgradeLevelIndex);
  store.SetInt("clawType", static_cast<int>(_clawType));
}

void ClawUpgradeManager::LoadUpgradeValues() {
  engine::SaveStore& store = engine::SaveStore::Current();
  const char* sizeKeys[] = {"DefaultSizeLevel", "IceSizeLevel", "MagnetSizeLevel"};
  const char* lengthKeys[] = {"DefaultLengthLevel", "IceLengthLevel", "MagnetLengthLevel"};
  for (size_t i = 0; i < 3; ++i) {
    int level = store.GetInt(sizeKeys[i], 0);
    if (i < ClawList.size() && ClawList[i]) ClawList[i]->currentSizeLevel = level;
  }
  for (size_t i = 0; i < 3; ++i) {
    int level = store.GetInt(lengthKeys[i], 0);
    if (i < ClawList.size() && ClawList[i]) ClawList[i]->currentLengthLevel = level;
  }
  currentUpgradeLevelIndex = store.GetInt("UpgradeIndex", 0);
  ClawTypeChange(static_cast<ClawType>(store.GetInt("clawType", 0)));
}

void ClawUpgradeManager::OnStart() {
  upgradeStation = engine::Scene::FindFirst<UpgradeStation>();
  LoadUpgradeValues();
}

void ClawUpgradeManager::Describe(engine::Fields& f) {
  f("_clawType", _clawType);
  f("ClawList", ClawList);
  f("UpgradeCosts", UpgradeCosts);
  f("currentUpgradeLevelIndex", currentUpgradeLevelIndex);
  f("DefaultOutline", DefaultOutline);
  f("IceOutline", IceOutline);
  f("MagnetOutline", MagnetOutline);
  f("DefaultOutlineUpgrade", DefaultOutlineUpgrade);
  f("IceOutlineUpgrade", IceOutlineUpgrade);
  f("MagnetOutlineUpgrade", MagnetOutlineUpgrade);
  f("UIPiece", UIPiece);
  f("ClawImages", ClawImages);
  f("WhiteBG", WhiteBG);
  f("InactiveBG", InactiveBG);
}

void ClawUpgradeManager::Validate(engine::FieldProblems& problems) const {
  for (size_t i = 0; i < ClawList.size(); ++i)
    if (!ClawList[i])
      problems.push_back({"ClawList/" + std::to_string(i), "a claw asset is missing"});
}

}  // namespace game
