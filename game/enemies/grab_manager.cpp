#include "game/enemies/grab_manager.h"

#include <algorithm>

#include "game/core/game_events.h"
#include "game/core/levels.h"
#include "game/enemies/enemy_state_machine.h"

namespace game {

void GrabManager::GrabEnemy(EnemyStateMachine& enemy, engine::SceneObject* grabPoint,
                            engine::SceneObject* footing) {
  GrabbedEnemies->push_back(&enemy);
  enemy.grabbed.HangOn(grabPoint, footing, GrabbedEnemies->size() - 1);
  enemy.ChangeState(enemy.grabbed);
  HandleOnBoarding();
}

void GrabManager::HandleOnBoarding() {
  if (firstGrabbed) return;
  if (engine::Scenes::ActiveIndex() != kFirstLevelScene) return;
  firstGrabbed = true;
  // The HUD's hint buttons show the grab hint.
  GameEvents::Current().OnGrabHint.Raise(true);
}

void GrabManager::OnboardingAbilityHandler(int waveIndex) {
  if (waveIndex == 0) firstGrabbed = false;
}

void GrabManager::ResetGrabList() {
  if (GrabbedEnemies->empty()) return;
  // Hold the old list while its zombies change state: a handler may reset the registry again.
  // The new list is in place first: each zombie leaving its grabbed state takes itself off the
  // registry's list, which must not be the one walked here.
  std::shared_ptr<EnemyList> held = GrabbedEnemies;
  GrabbedEnemies = SpareList();
  for (size_t k = 0; k < held->size(); ++k)
    if (EnemyStateMachine* enemy = (*held)[k].Get();
        enemy && enemy->currentState == &enemy->grabbed)
      enemy->ChangeState(enemy->walking);
  Keep(held);
}

std::shared_ptr<EnemyList> GrabManager::SpareList() {
  // Only the kept entry holds a free list: the registry, a hospital walking its delivery or a
  // reset further up the stack each add a holder.
  for (const std::shared_ptr<EnemyList>& list : spareLists)
    if (list.use_count() == 1) {
      list->clear();
      return list;
    }
  auto list = std::make_shared<EnemyList>();
  list->reserve(kListRoom);
  spareLists.push_back(list);
  return list;
}

void GrabManager::Keep(const std::shared_ptr<EnemyList>& list) {
  if (std::find(spareLists.begin(), spareLists.end(), list) == spareLists.end())
    spareLists.push_back(list);
}

void GrabManager::Forget(const EnemyStateMachine& enemy) {
  auto it =
      std::find_if(GrabbedEnemies->begin(), GrabbedEnemies->end(),
                   [&](const engine::Ref<EnemyStateMachine>& e) { return e.Get() == &enemy; });
  if (it != GrabbedEnemies->end()) GrabbedEnemies->erase(it);
}

bool GrabManager::Holds(const EnemyStateMachine& enemy) const {
  return std::any_of(GrabbedEnemies->begin(), GrabbedEnemies->end(),
                     [&](const engine::Ref<EnemyStateMachine>& e) { return e.Get() == &enemy; });
}

void GrabManager::OnCreate() {
  // Room for a big catch, and lists to swap in at the first deliveries, from the start.
  GrabbedEnemies->reserve(kListRoom);
  Keep(GrabbedEnemies);
  spareLists.reserve(8);
  for (int k = 0; k < 2; ++k) {
    spareLists.push_back(std::make_shared<EnemyList>());
    spareLists.back()->reserve(kListRoom);
  }
}

void GrabManager::OnEnable() {
  GameEvents::Current().OnWaveSpawned.Subscribe(this, &GrabManager::OnboardingAbilityHandler);
}

void GrabManager::OnDisable() {
  GameEvents::Current().OnWaveSpawned.Unsubscribe(this, &GrabManager::OnboardingAbilityHandler);
}

void GrabManager::Describe(engine::Fields& f) {
  f("firstGrabbed", firstGrabbed);
  f("onboardingDone", onboardingDone);
}

}  // namespace game
