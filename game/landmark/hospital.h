#pragma once
// The hospital: the hero walks in with zombies on the claw and hands them over; they wait in
// the healing area, out of the wave, and come out one at a time as allies beside the ally spawn
// point. It also tells the claw when the hero walks in and out (no throwing inside), and in the
// game type where the claw grabs nobody it takes in the zombies that walk in by themselves.
#include "engine/core/engine.h"
#include "engine/core/ring_queue.h"
#include "game/core/game_events.h"
#include "game/player/hero_zone.h"

namespace engine {
class ParticleEffect;
}

namespace game {

class EnemyStateMachine;
class HapticManager;

class Hospital : public HeroZone {
 public:
  // Announces GameEvents::OnHospital: true when the hero walks in (after its zombies are
  // handed over), false when it walks out.
  // Allies come out within this distance of the spawn point, and the effect shows this high.
  static constexpr float kSpawnSpread = 3;
  static constexpr float kEffectHeight = 1;

  float healingDuration = 0.5f;
  engine::Ref<engine::SceneObject> healingArea;
  // The fenced yard's floor round the healing area, across and deep along the area's own axes
  // (none when 0). A zombie of the wave that comes to be in there is
  // taken in, as though it came through the door, rather than shut in as a walking zombie that
  // keeps its wave open for good: the claw's catch hangs through fences and walls, so a hero
  // beside the yard can let go of it inside, and the crowd can press one through a fence.
  engine::Vec2 yardSize{0, 0};
  engine::Ref<engine::SceneObject> allySpawnPoint;
  engine::TemplateRef allySpawnParticle;
  engine::Ref<engine::ParticleEffect> zombieCollectedParticle;

  void OnCreate() override;
  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnFrameUpdate() override;

  // Takes the claw's zombies in.
  void TriggerEntered();
  void HealEnemy(EnemyStateMachine& enemy);
  void ResetQueue();
  void HandleOnboarding(int waveIndex);

  size_t Waiting() const { return enemyHealQueue.size(); }
  bool InYard(const engine::Vec3& at) const;
  float PassedDuration() const { return passedDuration; }

  void Describe(engine::Fields& f) override;
  void Validate(engine::FieldProblems& problems) const override;
  void ValidateReferences(engine::FieldProblems& problems) const override;
  // The spawn effect must be one of the level's pooled templates, and allies must collide
  // with zombies in the layer table, or they would walk through their targets.
  void ValidateInScene(const std::vector<engine::SceneObject*>& sceneRoots,
                       engine::FieldProblems& problems) const override;

 protected:
  // The hero hands its catch over on the way in, then the claw hears of it.
  void OnHero(bool inside) override;
  // Where the claw grabs nobody, zombies that walk in are taken in.
  void OnOtherEnter(engine::Collider& other) override;

 private:
  // One patient: into the queue, into the healing area, out of the wave.
  void Admit(EnemyStateMachine& enemy);
  // Walking zombies in the yard that are no patients yet become patients.
  void TakeInFromYard();
  // The delivery's sight, sound and buzz.
  void PlayDelivered(bool soft);
  void CloseGrabHint();
  bool Queued(const EnemyStateMachine& enemy) const;
  bool StillWaiting(const EnemyStateMachine& enemy) const;

  engine::Ref<HapticManager> hapticManager;
  float passedDuration = 0;
  // In a ring with room for every zombie the level's pools hold, made at the level's start: a
  // crowd carried in at once takes nothing from the heap.
  engine::RingQueue<engine::Ref<EnemyStateMachine>> enemyHealQueue;
  // The yard is looked over a few times a second, through one query of the zombie layer whose
  // list has room for the level's every zombie from its start.
  static constexpr float kYardCheckSeconds = 0.25f;
  float yardCheckIn = 0;
  uint32_t zombieMask = 0;
  std::vector<engine::Collider*> inYard;
};

}  // namespace game
