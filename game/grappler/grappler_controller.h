#pragma once
// One claw type's grappler as the rest of the game sees it: lifting the finger throws, the
// game state, the stations and the hospital say whether it may, the upgrades set its reach and
// size, and the animations call into the cycle through it.
#include "engine/core/engine.h"
#include "game/core/enemy_list.h"
#include "game/core/game_state.h"

namespace game {

class IGrappler;
class UpgradeableObject;
class GrapplerCoolDownHandler;
class IHud;
class HapticManager;

class GrapplerController : public engine::Component {
 public:
  IGrappler* Grappler() const { return grappler; }
  bool CanThrow() const { return canThrow; }
  void SetCanThrow(bool value) { canThrow = value; }

  int lengthLevel = 1;
  float scaleLevel = 1;
  UpgradeableObject* upgradeRespond = nullptr;
  engine::Ref<GrapplerCoolDownHandler> cdRespond;
  engine::Ref<IHud> uiManager;
  engine::Ref<HapticManager> hapticManager;

  void ThrowGrappler();
  void StateHandler(GameState state);
  // Both stations say true when the hero steps on and false when it steps off.
  void ThrowAbility(bool cond);
  void HandleHospital(bool cond);
  void PullGrappler();
  void BlockGrappler();
  void OpenClaw();
  void CloseClaw();
  // The grab: every zombie within reach of the grab point is listed by the GrabManager and
  // enters its grabbed state, which hangs it on the point (unless the level's claw grabs
  // nobody); then the claw type's effect is applied there.
  void GrabEnemiesInReach();
  // Called by the throw animation at each of its reach checkpoints, 1, 2, 3... outward.
  void CheckMaxLength(int checkPoint);
  void ChangeLength();
  void ChangeSize();

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnFrameUpdate() override;
  void Describe(engine::Fields& f) override;
  static void Operations(engine::OperationList& ops);

 private:
  // The claw head's mount takes scaleLevel in width and depth.
  void ShowSize();

  IGrappler* grappler = nullptr;  // on this same object, so it lives as long
  bool canThrow = true;
  static constexpr size_t kCatchRoom = 64;
  EnemyList reach;
};

}  // namespace game
