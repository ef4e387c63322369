#pragma once
// The registry of the zombies hanging on the claw: a list, in grab order. Holding itself belongs
// to the zombie's grabbed state (EnemyGrab): it hangs on entry, and any change out of it sets
// the zombie down and detaches it. The list is shared by reference: emptying the registry puts a
// fresh list in place and leaves the old one to whoever holds it (the hospital takes the list,
// empties the registry, then admits the zombies of the old list). Lists nobody holds any more are
// kept, emptied, for the next reset, so grabbing and delivering take nothing from the heap.
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "game/core/enemy_list.h"
#include "game/core/mono_singleton.h"

namespace game {

class EnemyStateMachine;

class GrabManager : public MonoSingleton<GrabManager> {
 public:
  std::shared_ptr<EnemyList> GrabbedEnemies = std::make_shared<EnemyList>();
  bool firstGrabbed = false;
  bool onboardingDone = false;

  // Lists the zombie and puts it in its grabbed state, hung under `grabPoint` at the next spot
  // of the bunch and to be set down at the height of `footing` (the hero) when it leaves it.
  void GrabEnemy(EnemyStateMachine& enemy, engine::SceneObject* grabPoint = nullptr,
                 engine::SceneObject* footing = nullptr);
  // Tells the onboarding about the first grab of the first level, once per run of its waves.
  void HandleOnBoarding();
  void OnboardingAbilityHandler(int waveIndex);
  // Every held zombie walks again, in grab order; the registry then starts a new list.
  void ResetGrabList();
  bool Holds(const EnemyStateMachine& enemy) const;
  // Takes a zombie that is no longer held (it left its grabbed state) off the list.
  void Forget(const EnemyStateMachine& enemy);

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void Describe(engine::Fields& f) override;

 private:
  static constexpr size_t kListRoom = 64;
  // A kept list nobody else holds, emptied, or a new one (kept from then on).
  std::shared_ptr<EnemyList> SpareList();
  void Keep(const std::shared_ptr<EnemyList>& list);

  std::vector<std::shared_ptr<EnemyList>> spareLists;
};

}  // namespace game
