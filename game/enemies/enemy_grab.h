#pragma once
// A zombie held by the claw. This state is the whole of holding: entering it hangs the zombie on
// the grab point it was given (HangOn), and leaving it, for whatever state comes next (walking
// again after a release, death when its wave clears, the hospital), sets the zombie down on the
// footing's height and detaches it from the claw. A held zombie moves only with the claw, so it
// has no body of its own.
#include <cstddef>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "game/enemies/enemy_base_state.h"

namespace game {

class EnemyGrab : public EnemyBaseState {
 public:
  engine::Ref<EnemyStateMachine> myMachine;

  // Where the next entry hangs the zombie: under `grabPoint`, at spot `place` of the bunch
  // (0 for the first one held), to be set down at the height of `footing` (the hero's feet).
  // Without a grab point, entering holds the zombie where it is.
  void HangOn(engine::SceneObject* grabPoint, engine::SceneObject* footing, size_t place);

  void EnterState(EnemyStateMachine& machine) override;
  void UpdateState(EnemyStateMachine& machine) override;
  void ExitState(EnemyStateMachine& machine) override;
  void Collide(EnemyStateMachine& machine, const engine::Collision& collision) override;

  void DestroyOnWaveCleared();

 private:
  engine::Ref<engine::SceneObject> grabPoint_;
  engine::Ref<engine::SceneObject> footing_;
  size_t place_ = 0;
};

}  // namespace game
