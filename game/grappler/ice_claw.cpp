#include "game/grappler/ice_claw.h"

#include "engine/audio/audio.h"
#include "game/core/sound_names.h"
#include "game/enemies/enemy_state_machine.h"
#include "game/grappler/grab_manager.h"
#include "game/grappler/overlap_sphere_enemy_detector.h"

namespace game {

void IceClaw::ApplyEffect(engine::Transform& efectPos) {
  engine::Audio::Play(sounds::kFreeze);
  float radius = GetEfectRadius();
  auto found = OverlapSphereEnemyDetector::GetEnemies(radius, efectPos.Position());
  GrabManager* registry = GrabManager::Instance();
  for (const auto& ref : found) {
    EnemyStateMachine* enemy = ref.Get();
    if (!enemy || (registry && registry->Holds(*enemy))) continue;
    enemy->ChangeState(enemy->frozen);
  }
}

}  // namespace game
