/*
 * Takes zombies into a timed queue and turns them into allies one by one. The hero's entry, a
 * zombie's own entry and a periodic look over the yard all lead to Admit, which queues the zombie,
 * marks it a patient and has the spawner remove it from the wave. The frame update takes the front
 * of the queue once the healing time has passed, checks that it is still waiting and heals it. The
 * patient flag ties these steps together: set on admission, cleared on healing or when ResetQueue
 * empties the queue.
 */
#include "game/landmark/hospital.h"

#include <cmath>

#include "engine/audio/audio.h"
#include "engine/effects/particle_effect.h"
#include "engine/physics/physics.h"
#include "game/core/game_events.h"
#include "game/core/game_manager.h"
#include "game/core/haptic_manager.h"
#include "game/core/layers.h"
#include "game/core/sound_names.h"
#include "game/enemies/enemy_state_machine.h"
#include "game/enemies/grab_manager.h"
#include "game/waves/pool_manager.h"
#include "game/waves/spawn_manager.h"

namespace game {

void Hospital::OnCreate() {
  hapticManager = engine::Scene::FindFirst<HapticManager>();
}

void Hospital::OnStart() {
  // At the start rather than the creation: the pools may come after the hospital in the scene.
  if (const PoolManager* pools = engine::Scene::FindFirst<PoolManager>()) {
    enemyHealQueue.reserve(pools->EnemyCopies());
    inYard.reserve(pools->EnemyCopies());
  }
}

void Hospital::OnEnable() {
  GameEvents::Current().OnWaveCleared.Subscribe(this, &Hospital::ResetQueue);
  GameEvents::Current().OnWaveSpawned.Subscribe(this, &Hospital::HandleOnboarding);
}

void Hospital::OnDisable() {
  GameEvents::Current().OnWaveCleared.Unsubscribe(this, &Hospital::ResetQueue);
  GameEvents::Current().OnWaveSpawned.Unsubscribe(this, &Hospital::HandleOnboarding);
}

void Hospital::OnHero(bool inside) {
  if (inside) TriggerEntered();
  GameEvents::Current().OnHospital.Raise(inside);
}

void Hospital::OnOtherEnter(engine::Collider& other) {
  engine::SceneObject& o = other.object();
  GameManager* game = GameManager::Instance();
  if (o.layer() != kZombieLayer || !game || game->GameType != GameType::GrabDisabled) return;
  EnemyStateMachine* enemy = o.Get<EnemyStateMachine>();
  // A patient walking about in the yard has been taken in already.
  if (!enemy || enemy->patient) return;
  PlayDelivered(false);
  Admit(*enemy);
  CloseGrabHint();
}

void Hospital::PlayDelivered(bool soft) {
  if (engine::ParticleEffect* effect = zombieCollectedParticle.Get()) effect->Play();
  // The haptics may sit on the UI root, made after this in the scene file.
  if (!hapticManager) hapticManager = engine::Scene::FindFirst<HapticManager>();
  if (HapticManager* haptics = hapticManager.Get())
    soft ? haptics->PlaySoftHaptic() : haptics->PlayLightHaptic();
  engine::Audio::Play(sounds::kHospitalDelivery);
}

// Brings the point into the healing area's own axes, so a turned yard is tested as a plain
// rectangle centred on the area. yardSize.y is the depth along local z, and height is ignored: a
// yard of 6 by 8 holds local x from -3 to 3 and local z from -4 to 4, edges included.
bool Hospital::InYard(const engine::Vec3& at) const {
  const engine::SceneObject* area = healingArea.Get();
  if (!area || yardSize.x <= 0 || yardSize.y <= 0) return false;
  const engine::Transform& t = area->transform();
  const engine::Vec3 local = glm::inverse(t.Rotation()) * (at - t.Position());
  return std::abs(local.x) <= yardSize.x * 0.5f && std::abs(local.z) <= yardSize.y * 0.5f;
}

void Hospital::TakeInFromYard() {
  const engine::SceneObject* area = healingArea.Get();
  if (!area || yardSize.x <= 0 || yardSize.y <= 0) return;
  // Zero doubles as "not looked up yet"; if the layer name gives no bits, the check ends here and
  // tries again next time.
  if (zombieMask == 0) zombieMask = engine::Layers::Mask({kZombieLayerName});
  if (zombieMask == 0) return;
  // The sphere reaches the yard's corners: 6 by 8 gives a radius of 5. It also covers ground
  // outside the rectangle, so InYard decides below.
  engine::Physics::OverlapSphere(area->transform().Position(), 0.5f * glm::length(yardSize),
                                 zombieMask, inYard);
  bool tookIn = false;
  for (engine::Collider* c : inYard) {
    EnemyStateMachine* enemy = c->object().Get<EnemyStateMachine>();
    // Only walking zombies qualify, so one the claw still holds over the yard stays with the hero.
    // Patients wait in this same area and must not be admitted at every check.
    if (!enemy || enemy->patient || enemy->currentState != &enemy->walking) continue;
    if (!InYard(enemy->transform().Position())) continue;
    if (!tookIn) PlayDelivered(true);
    tookIn = true;
    Admit(*enemy);
  }
  if (tookIn) CloseGrabHint();
}

void Hospital::TriggerEntered() {
  GrabManager* grabs = GrabManager::Instance();
  if (!grabs || grabs->GrabbedEnemies->empty()) return;
  PlayDelivered(true);
  // The claw lets go of them as it does anywhere else; the kept list still names them.
  std::shared_ptr<EnemyList> delivered = grabs->GrabbedEnemies;
  grabs->ResetGrabList();
  for (size_t k = 0; k < delivered->size(); ++k)
    if (EnemyStateMachine* enemy = (*delivered)[k].Get()) Admit(*enemy);
  CloseGrabHint();
}

// Queues and flags the zombie before telling the spawner, since the removal may run ResetQueue
// from inside this call. That reset then finds the zombie in the queue and clears its flag;
// flagged afterwards, it would stay a patient that no queue holds.
void Hospital::Admit(EnemyStateMachine& enemy) {
  // A patient is queued once, so it is healed and paid once, however often it comes in.
  if (!Queued(enemy)) enemyHealQueue.push_back(engine::Ref<EnemyStateMachine>(enemy));
  enemy.patient = true;
  enemy.transform().SetParent(nullptr, true);
  if (engine::SceneObject* area = healingArea.Get())
    enemy.transform().SetPosition(area->transform().Position());
  // May clear the wave, which empties the queue and pays out every patient already in it.
  if (SpawnManager* spawner = SpawnManager::Instance())
    spawner->UpdateWaveEnemies(&enemy, WaveEnemyAction::remove);
}

// Acts once the claw has grabbed something; onboardingDone then blocks further calls until
// HandleOnboarding clears it.
void Hospital::CloseGrabHint() {
  GrabManager* grabs = GrabManager::Instance();
  if (!grabs || !grabs->firstGrabbed || grabs->onboardingDone) return;
  grabs->onboardingDone = true;
  GameEvents::Current().OnGrabHint.Raise(false);
}

// The yard countdown runs even with an empty queue, while the healing clock runs only when someone
// waits. With 0.5 s of healing and frames of 0.25 s, two frames bring the clock to 0.5 and the
// third one heals.
void Hospital::OnFrameUpdate() {
  yardCheckIn -= engine::Time::FrameTime();
  if (yardCheckIn <= 0) {
    yardCheckIn = kYardCheckSeconds;
    TakeInFromYard();
  }
  if (enemyHealQueue.empty()) return;
  if (passedDuration < healingDuration) {
    passedDuration += engine::Time::FrameTime();
    return;
  }
  engine::Ref<EnemyStateMachine> next = enemyHealQueue.front();
  enemyHealQueue.pop_front();
  // Reset whether or not this patient turns out to be healable, so a dropped entry also uses up a
  // full waiting time.
  passedDuration = 0;
  if (EnemyStateMachine* enemy = next.Get(); enemy && StillWaiting(*enemy)) HealEnemy(*enemy);
}

bool Hospital::Queued(const EnemyStateMachine& enemy) const {
  for (size_t i = 0; i < enemyHealQueue.size(); ++i)
    if (enemyHealQueue[i].Get() == &enemy) return true;
  return false;
}

bool Hospital::StillWaiting(const EnemyStateMachine& enemy) const {
  // A patient that died while it waited went back to the pool, and may since have come out
  // again as a zombie of a new wave (which left it no patient): neither is healed. Nor is one
  // that is not waiting as a zombie any more (an ally already, or hanging on a claw).
  if (!enemy.object().ActiveInHierarchy() || !enemy.patient) return false;
  if (enemy.currentState == &enemy.healed || enemy.currentState == &enemy.grabbed ||
      enemy.currentState == &enemy.died)
    return false;
  SpawnManager* spawner = SpawnManager::Instance();
  if (!spawner) return true;
  for (const auto& listed : spawner->WaveEnemies())
    if (listed.Get() == &enemy) return false;
  return true;
}

// Without a spawn point the zombie is healed where it stands, and without a pooled effect only the
// effect is left out. The state change comes after the move, so the ally starts out already in
// place.
void Hospital::HealEnemy(EnemyStateMachine& enemy) {
  enemy.patient = false;
  engine::Vec3 r = engine::Random::InSphere();
  if (engine::SceneObject* spawn = allySpawnPoint.Get()) {
    engine::Vec3 at = spawn->transform().Position();
    // Only x and z are spread, and the height stays the spawn point's: an r.x of 0.5 shifts the
    // ally by -1.5 along x.
    enemy.transform().SetPosition({at.x - kSpawnSpread * r.x, at.y, at.z - kSpawnSpread * r.z});
    PoolManager* pools = PoolManager::Instance();
    engine::SceneObject* effect = pools ? pools->DequeueObject(allySpawnParticle) : nullptr;
    if (effect) {
      effect->transform().SetParent(nullptr, false);
      effect->transform().SetPosition(at + engine::Vec3(0, kEffectHeight, 0));
      effect->SetActive(true);
    }
  }
  enemy.ChangeState(enemy.healed);
  engine::Audio::Play(sounds::kHeal);
}

// Clears the flags before dropping the queue, because OnOtherEnter and TakeInFromYard would refuse
// a zombie left flagged. The clock restarts too, so the next patient waits the full time.
void Hospital::ResetQueue() {
  for (size_t i = 0; i < enemyHealQueue.size(); ++i)
    if (EnemyStateMachine* enemy = enemyHealQueue[i].Get()) enemy->patient = false;
  enemyHealQueue.clear();
  passedDuration = 0;
}

// Waves 0 and 1 reopen the hint, so CloseGrabHint can announce its end again in each; later waves
// leave the flag as it is.
void Hospital::HandleOnboarding(int waveIndex) {
  if (waveIndex != 0 && waveIndex != 1) return;
  if (GrabManager* grabs = GrabManager::Instance()) grabs->onboardingDone = false;
}

void Hospital::Describe(engine::Fields& f) {
  f("healingDuration", healingDuration);
  f("healingArea", healingArea);
  f("yardSize", yardSize);
  f("allySpawnPoint", allySpawnPoint);
  f("allySpawnParticle", allySpawnParticle);
  f("zombieCollectedParticle", zombieCollectedParticle);
}

void Hospital::Validate(engine::FieldProblems& problems) const {
  // The negated test also reports NaN, for which >= is false; a plain < 0 would let it pass.
  if (!(healingDuration >= 0))
    problems.push_back({"healingDuration", "the time between two heals cannot be negative"});
  if (!(yardSize.x >= 0) || !(yardSize.y >= 0))
    problems.push_back({"yardSize", "the yard's width and depth cannot be negative"});
  if (!allySpawnParticle)
    problems.push_back({"allySpawnParticle", "the ally spawn effect template is missing"});
}

void Hospital::ValidateReferences(engine::FieldProblems& problems) const {
  if (!healingArea) problems.push_back({"healingArea", "the hospital needs its healing area"});
  if (!allySpawnPoint)
    problems.push_back({"allySpawnPoint", "the hospital needs its ally spawn point"});
  std::vector<engine::Collider*> colliders;
  object().GetAll(colliders);
  bool hasTrigger = false;
  for (const engine::Collider* c : colliders) hasTrigger = hasTrigger || c->isTrigger;
  if (!hasTrigger) problems.push_back({"", "the hospital needs a trigger volume on its object"});
}

void Hospital::ValidateInScene(const std::vector<engine::SceneObject*>& sceneRoots,
                               engine::FieldProblems& problems) const {
  // The search stops at the first pool manager in root order, and only that one's templates are
  // checked.
  const PoolManager* pools = nullptr;
  for (const engine::SceneObject* root : sceneRoots) {
    pools = root->GetInChildren<PoolManager>(true);
    if (pools) break;
  }
  if (!pools || !pools->Lists(allySpawnParticle)) {
    problems.push_back({"allySpawnParticle", allySpawnParticle.path +
                                                 " is not one of the level's pooled templates "
                                                 "(PoolManager ObjectsToPool)"});
    return;
  }
  if (!engine::Layers::Collides(kAllyLayer, kZombieLayer)) {
    problems.push_back({"",
                        "allies (layer 13) and zombies (layer 6) must collide in the "
                        "project's layer table (ignoreCollisions)"});
  }
}

}  // namespace game
