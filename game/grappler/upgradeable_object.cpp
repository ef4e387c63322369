/*
 * Keeps a claw type's two upgrade levels and turns them into values by indexing its lists. A raise
 * changes only the level and the shared cost ladder; GrapplerController copies size and length
 * when its ChangeSize and ChangeLength run, while the Ice and Magnet effects read the radius
 * afresh at each close.
 */
#include "game/grappler/upgradeable_object.h"

#include "game/core/game_manager.h"
#include "game/core/world_handles.h"
#include "game/enemies/grab_manager.h"
#include "game/grappler/claw_catalogue.h"
#include "game/grappler/overlap_sphere_enemy_detector.h"

namespace game {

namespace {

// The Default claw looks for zombies this close, whatever its size level.
constexpr float kOnboardingRadius = 5;

void MoveCostLadder() {
  if (IClawCatalogue* catalogue = FindKept<IClawCatalogue>()) catalogue->MoveCostLadder();
}

}  // namespace

void UpgradeableObject::SizeUpgrade() {
  // With three sizes the top level is 2, and 2 >= 3 - 1 stops there. The cast comes before the
  // subtraction so that an empty list gives -1 and returns, where an unsigned size would wrap
  // round to a huge limit.
  if (currentSizeLevel >= static_cast<int>(SizeList.size()) - 1) return;
  ++currentSizeLevel;
  MoveCostLadder();
}

void UpgradeableObject::LengthUpgrade() {
  if (currentLengthLevel >= static_cast<int>(LengthList.size()) - 1) return;
  ++currentLengthLevel;
  MoveCostLadder();
}

void UpgradeableObject::ApplyEffect(engine::Transform& efectPos) {
  GameManager* game = GameManager::Instance();
  // Without a game manager this does nothing, whereas the controller's grab takes a missing
  // manager to mean that grabbing is enabled.
  if (!game || game->GameType != GameType::GrabDisabled) return;
  auto found = OverlapSphereEnemyDetector::GetEnemies(kOnboardingRadius, efectPos.Position());
  if (found.empty()) return;
  if (GrabManager* registry = GrabManager::Instance()) registry->HandleOnBoarding();
}

float UpgradeableObject::GetEfectRadius() const {
  return effectRadius[static_cast<size_t>(currentSizeLevel)];
}

float UpgradeableObject::GetSize() const {
  return SizeList[static_cast<size_t>(currentSizeLevel)];
}

int UpgradeableObject::GetLength() const {
  return LengthList[static_cast<size_t>(currentLengthLevel)];
}

void UpgradeableObject::Describe(engine::Fields& f) {
  f("currentSizeLevel", currentSizeLevel);
  f("currentLengthLevel", currentLengthLevel);
  // The content key keeps its old spelling (content/README.md); the member does not.
  f("efectRadius", effectRadius);
  f("SizeList", SizeList);
  f("LengthList", LengthList);
}

void UpgradeableObject::Validate(engine::FieldProblems& problems) const {
  if (SizeList.empty()) problems.push_back({"SizeList", "needs at least one size level"});
  if (LengthList.empty()) problems.push_back({"LengthList", "needs at least one length level"});
  // One size level indexes both lists: with three sizes and two radii, GetEfectRadius at level 2
  // would read past the end.
  if (effectRadius.size() < SizeList.size())
    problems.push_back({"efectRadius", "needs an entry for every size level"});
}

}  // namespace game
