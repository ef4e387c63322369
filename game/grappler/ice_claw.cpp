/*
 * Freezes the free zombies around the point where the claw closes, by running the shared sphere
 * query into a kept buffer and switching what it finds to the frozen state.
 */
#include "game/grappler/ice_claw.h"

#include "engine/audio/audio.h"
#include "game/core/sound_names.h"
#include "game/enemies/enemy_state_machine.h"
#include "game/enemies/grab_manager.h"
#include "game/grappler/overlap_sphere_enemy_detector.h"

namespace game {

void IceClaw::ApplyEffect(engine::Transform& efectPos) {
  OverlapSphereEnemyDetector::GetEnemies(GetEfectRadius(), efectPos.Position(), found_);
  GrabManager* registry = GrabManager::Instance();
  bool froze = false;
  for (const auto& ref : found_) {
    EnemyStateMachine* enemy = ref.Get();
    // The controller grabs before it applies the effect, so this close's catch is already listed
    // here and keeps its grabbed state.
    if (!enemy || (registry && registry->Holds(*enemy))) continue;
    enemy->ChangeState(enemy->frozen);
    froze = true;
  }
  // Nothing in reach, nothing happens: not even the sound.
  if (froze) engine::Audio::Play(sounds::kFreeze);
}

}  // namespace game
