#pragma once
// The zombies hanging on the claw, in grab order. The list is shared by reference: emptying the
// registry puts a fresh list in place and leaves the old one to whoever holds it (the hospital
// takes the list, empties the registry, then admits the zombies of the old list).
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "game/core/mono_singleton.h"

namespace game {

class ButtonManager;
class EnemyStateMachine;

using EnemyList = std::vector<engine::Ref<EnemyStateMachine>>;

class GrabManager : public MonoSingleton<GrabManager> {
 public:
  // The level that teaches the game.
  static constexpr int kFirstLevelScene = 1;

  std::shared_ptr<EnemyList> GrabbedEnemies = std::make_shared<EnemyList>();
  engine::Ref<ButtonManager> buttonManager;
  bool firstGrabbed = false;
  bool onboardingDone = false;
  int i = 0;

  void GrabEnemy(EnemyStateMachine& enemy);
  // Tells the onboarding about the first grab of the first level, once per run of its waves.
  void HandleOnBoarding();
  void OnboardingAbilityHandler(int waveIndex);
  void ReleaseEnemy(EnemyStateMachine& enemy);
  // Every held zombie walks again, in grab order; the registry then starts a new list.
  void ResetGrabList();
  bool Holds(const EnemyStateMachine& enemy) const;

  void OnEnable() override;
  void OnDisable() override;
  void Describe(engine::Fields& f) override;
};

}  // namespace game
