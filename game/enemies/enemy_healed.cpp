/*
 * Runs an enemy as an ally, from the payment at its healing until it falls with a zombie it
 * touches or at the end of the wave. Entering recolours the figure, moves it to the ally layer and
 * searches the wave list; each update then either steers toward the target or idles and searches
 * again. The search writes the target twice: targetEnemy decides whether to walk, the controller's
 * copy where to. Both the search and the wave handler work through the machine handle, which entry
 * sets first.
 */
#include "game/enemies/enemy_healed.h"

#include <cstdio>
#include <glm/geometric.hpp>
#include <limits>

#include "engine/audio/audio.h"
#include "engine/motion/animation_controller.h"
#include "engine/physics/physics.h"
#include "game/core/coin_purse.h"
#include "game/core/event_manager.h"
#include "game/core/game_events.h"
#include "game/core/layers.h"
#include "game/core/sound_names.h"
#include "game/core/tuning.h"
#include "game/core/wave_roster.h"
#include "game/core/world_handles.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_state_machine.h"
#include "game/enemies/grab_manager.h"
#include "game/enemies/rigidbody_controller.h"

namespace game {

namespace {

void WriteCoinWorth(float worth) {
  if (ICoinPurse* coins = FindKept<ICoinPurse>()) coins->SetIncreaseAmount(worth);
}

}  // namespace

void EnemyHealed::EnterState(EnemyStateMachine& m) {
  GameEvents::Current().OnWaveCleared.Subscribe(this, &EnemyHealed::DestroyOnWave);
  machine = m;

  // The worth goes into the purse before the event is raised, so a listener that reads the amount
  // finds this enemy's.
  WriteCoinWorth(m.coinValue);
  EventManager::Invoke_OnCollectMoneyUI(m.transform().Position(), false);
  EventManager::Invoke_OnLevelProgres();

  // EnemyDied takes only a machine with this flag out of the wave list, so an ally's death leaves
  // the list alone.
  m.isZombie = false;
  m.transform().SetParent(nullptr, true);
  if (RigidbodyController* handler = m.bodyHandler.Get()) handler->Body().isKinematic = false;

  m.SetAnimationTrigger(EnemyStateMachine::kRunTrigger);
  m.SetBodyColor(m.allyColor);
  m.object().SetLayer(kAllyLayer);

  if (EnemyController* controller = m.controller.Get()) {
    controller->SpeedMultiplier = Tuning::Current().healedAllySpeed;
    // Drops what it walked toward as a zombie; if the search below finds nobody, the old goal must
    // not remain.
    controller->target = nullptr;
  }
  enemySeekDuration = 0;
  passedSeekDuration = 0;
  hit = 0;

  SeekForEnemy();
  if (engine::SceneObject* target = targetEnemy.Get()) {
    engine::Vec3 to = target->transform().Position() - m.transform().Position();
    // A target straight above or below gives no heading, so the ally then keeps the rotation it
    // has.
    if (to.x != 0 || to.z != 0) m.transform().SetEulerAngles({0, engine::HeadingDegrees(to), 0});
  }
}

void EnemyHealed::UpdateState(EnemyStateMachine& m) {
  engine::AnimationController* animator = m.enemyAnimator.Get();
  engine::SceneObject* target = targetEnemy.Get();
  // The layer tells whether the target is still prey: one grabbed by the claw or healed meanwhile
  // stays active but has left the zombie layer.
  if (target && target->ActiveInHierarchy() && target->layer() == kZombieLayer) {
    if (EnemyController* controller = m.controller.Get()) controller->EnemyControl();
    if (animator && animator->GetBool(EnemyStateMachine::kIdleBool))
      animator->SetBool(EnemyStateMachine::kIdleBool, false);
    return;
  }
  if (animator && !animator->GetBool(EnemyStateMachine::kIdleBool))
    animator->SetBool(EnemyStateMachine::kIdleBool, true);
  if (passedSeekDuration >= enemySeekDuration) {
    SeekForEnemy();
    passedSeekDuration = 0;
  } else {
    passedSeekDuration += engine::Time::FrameTime();
  }
}

// The state object is reused when the enemy comes back from the pool, so the target of this life
// must not reach the next.
void EnemyHealed::ExitState(EnemyStateMachine& m) {
  GameEvents::Current().OnWaveCleared.Unsubscribe(this, &EnemyHealed::DestroyOnWave);
  targetEnemy = nullptr;
  enemySeekDuration = 0;
  passedSeekDuration = 0;
  machine = m;
  hit = 0;
}

void EnemyHealed::Collide(EnemyStateMachine& m, const engine::Collision& collision) {
  engine::SceneObject* other = EnemyStateMachine::OtherObject(collision);
  if (!other || other->layer() != kZombieLayer || hit != 0) return;
  // The ally falls first; leaving this state sets hit back to 0, and the count below is what
  // keeps a second contact of the same step from acting.
  m.ChangeState(m.died);
  if (EnemyStateMachine* zombie = other->Get<EnemyStateMachine>()) {
    WriteCoinWorth(m.coinValue);
    // Paid before the zombie dies, while its position is still the place of the takedown; the
    // worth is the ally's own coinValue.
    EventManager::Invoke_OnCollectMoneyWorld(zombie->transform().Position());
    EventManager::Invoke_OnLevelProgres();
    zombie->ChangeState(zombie->died);
    engine::Audio::Play(sounds::kAllyTakedown);
    // Written in place rather than through the log's stream, so a takedown allocates nothing.
    char line[24];
    std::snprintf(line, sizeof line, "Hit %d", hit);
    engine::Log::Write(engine::Log::Level::Debug, line);
  }
  hit += 1;
}

void EnemyHealed::SeekForEnemy() {
  EnemyStateMachine* m = machine.Get();
  IWaveRoster* spawner = FindKept<IWaveRoster>();
  if (!m || !spawner) return;
  GrabManager* grabs = GrabManager::Instance();
  engine::Vec3 here = m->transform().Position();
  float best = std::numeric_limits<float>::infinity();
  for (const auto& ref : spawner->WaveEnemies()) {
    EnemyStateMachine* candidate = ref.Get();
    if (!candidate || (grabs && grabs->Holds(*candidate))) continue;
    float d = glm::length(candidate->transform().Position() - here);
    // The strict comparison keeps the first of equals: at distances 5, 3 and 3 the second
    // candidate stays the target.
    if (d < best) {
      best = d;
      targetEnemy = &candidate->object();
      if (EnemyController* controller = m->controller.Get())
        controller->target = &candidate->object();
    }
  }
}

void EnemyHealed::DestroyOnWave() {
  EnemyStateMachine* m = machine.Get();
  if (!m) return;
  WriteCoinWorth(m->coinValue);
  EventManager::Invoke_OnCollectMoneyWorld(m->transform().Position());
  // Leaving the state unsubscribes this handler while OnWaveCleared is still calling it, so the
  // event has to allow that.
  m->ChangeState(m->died);
}

}  // namespace game
