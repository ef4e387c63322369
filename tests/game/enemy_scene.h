#pragma once
// A small arena for the enemy tests: the managers a zombie talks to (tuning, spawner, pool,
// coins), a landmark with a solid collider at the origin, and a zombie template made in code
// with the child layout of the real one (ice cube at child 3).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/effects/blend_shape_mesh.h"
#include "engine/effects/mesh_renderer.h"
#include "engine/effects/particle_effect.h"
#include "engine/physics/physics.h"
#include "game/core/event_manager.h"
#include "game/core/game_events.h"
#include "game/core/settings.h"
#include "game/enemies/enemy_control_settings.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_ice_effect.h"
#include "game/enemies/enemy_state_machine.h"
#include "game/enemies/rigidbody_controller.h"
#include "game/landmark/base_structure.h"
#include "game/upgrades/coin_manager.h"
#include "game/waves/object_pool.h"
#include "game/waves/pool_manager.h"
#include "game/waves/spawn_manager.h"

namespace test {

constexpr float kFrame = 1.f / 60.f;

// Writes down the game events a zombie may raise, in order.
struct EventLog {
  std::vector<std::string> lines;
  game::CoinManager* coins = nullptr;

  EventLog() {
    game::GameEvents::Current().OnCollectMoneyUI.Subscribe(this, &EventLog::ScreenCoin);
    game::GameEvents::Current().OnCollectMoneyWorld.Subscribe(this, &EventLog::WorldCoin);
    game::GameEvents::Current().OnLevelProgres.Subscribe(this, &EventLog::Progress);
    game::GameEvents::Current().OnWaveCleared.Subscribe(this, &EventLog::Cleared);
  }
  ~EventLog() {
    game::GameEvents::Current().OnCollectMoneyUI.Unsubscribe(this, &EventLog::ScreenCoin);
    game::GameEvents::Current().OnCollectMoneyWorld.Unsubscribe(this, &EventLog::WorldCoin);
    game::GameEvents::Current().OnLevelProgres.Unsubscribe(this, &EventLog::Progress);
    game::GameEvents::Current().OnWaveCleared.Unsubscribe(this, &EventLog::Cleared);
  }
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;

  void ScreenCoin(engine::Vec3, bool) { lines.push_back("screen coin " + Amount()); }
  void WorldCoin(engine::Vec3) { lines.push_back("world coin " + Amount()); }
  void Progress() { lines.push_back("progress"); }
  void Cleared() { lines.push_back("wave cleared"); }
  std::string Amount() const {
    return coins ? std::to_string(static_cast<int>(coins->increaseAmount)) : "?";
  }
};

class EnemyArena {
 public:
  static constexpr int kGrabbedLayer = 14;

  EnemyArena() {
    engine::Layers::Reset();
    engine::Layers::SetName(6, "Enemy");
    engine::Layers::SetName(7, "Player");
    engine::Layers::SetName(13, "Ally");
    engine::Layers::SetName(kGrabbedLayer, "Grabbed");
    move.speed = 2;
    move.smoothTime = 0.2f;

    auto managers = engine::SceneObject::CreateDetached("Managers");
    settings = &managers->Add<game::SETTINGS>();
    spawner = &managers->Add<game::SpawnManager>();
    coins = &managers->Add<game::CoinManager>();
    pool = &managers->Add<game::PoolManager>();
    world.Adopt(std::move(managers));
    log.coins = coins;

    auto landmarkObject = engine::SceneObject::CreateDetached("Landmark");
    auto& landmarkCollider = landmarkObject->Add<engine::CylinderCollider>();
    landmarkCollider.radius = 1;
    landmarkCollider.height = 4;
    landmark = &landmarkObject->Add<game::BaseStructure>();
    world.Adopt(std::move(landmarkObject));

    blood = engine::SceneObject::CreateDetached("Blood");
    zombieTemplate = MakeZombie();
  }
  ~EnemyArena() { engine::Layers::Reset(); }

  std::unique_ptr<engine::SceneObject> MakeZombie() {
    auto z = engine::SceneObject::CreateDetached("Zombie");
    z->SetLayer(6);
    auto& collider = z->Add<engine::CapsuleCollider>();
    collider.radius = 0.4f;
    collider.height = 1.8f;
    collider.center = {0, 0.9f, 0};
    z->Add<game::RigidbodyController>();
    auto& controller = z->Add<game::EnemyController>();
    controller.settings = &move;
    z->Add<game::EnemyIceEffect>();
    auto& machine = z->Add<game::EnemyStateMachine>();
    machine.controller = controller;
    machine.coinValue = 5;
    machine.bloodParticle = engine::TemplateRef{blood.get(), "blood"};
    for (const char* name : {"Body", "Head", "Arms"}) {
      auto part = engine::SceneObject::CreateDetached(name);
      auto& mesh = part->Add<engine::MeshRenderer>();
      if (std::string(name) == "Body") machine.rend = mesh;
      z->AddChild(std::move(part));
    }
    auto ice = engine::SceneObject::CreateDetached("IceCube");
    ice->Add<engine::MeshRenderer>();
    auto& shapes = ice->Add<engine::BlendShapeMesh>();
    shapes.shapes = {engine::BlendShape{{0, 0, 0}, 100}};
    z->AddChild(std::move(ice));
    return z;
  }

  // A zombie from the pool at `position`, walking to the landmark; `listed` puts it in the
  // current wave's list as the spawner does.
  game::EnemyStateMachine& Spawn(engine::Vec3 position, bool listed = true) {
    engine::SceneObject* o = game::ObjectPool::Dequeue(Zombie());
    o->transform().SetPosition(position);
    auto* machine = o->Get<game::EnemyStateMachine>();
    machine->controller->target = landmark->object();
    if (listed) spawner->UpdateWaveEnemies(machine, game::WaveEnemyAction::add);
    o->SetActive(true);
    return *machine;
  }
  engine::TemplateRef Zombie() const { return {zombieTemplate.get(), "zombie"}; }

  // The contact report a zombie gets when it touches `other`.
  static void Touch(game::EnemyStateMachine& zombie, engine::SceneObject& other) {
    engine::Collision contact{};
    contact.collider = zombie.object().Get<engine::Collider>();
    contact.other = other.Get<engine::Collider>();
    zombie.OnCollisionEnter(contact);
  }

  bool Listed(const game::EnemyStateMachine& zombie) const {
    for (const auto& e : spawner->waveEnemies)
      if (e.Get() == &zombie) return true;
    return false;
  }
  int BloodCount() const {
    int n = 0;
    for (const auto& r : world.Roots())
      if (r->name == "Blood") ++n;
    return n;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(kFrame);
  }
  void Run(float seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5f)); }

  // What the world's objects point at outlives the world: tearing it down disables every
  // zombie, and a zombie that dies on the way out still copies its blood from the template.
  game::EnemyControlSettings move;
  std::unique_ptr<engine::SceneObject> blood;
  std::unique_ptr<engine::SceneObject> zombieTemplate;
  engine::World world;
  game::SETTINGS* settings;
  game::SpawnManager* spawner;
  game::CoinManager* coins;
  game::PoolManager* pool;
  game::BaseStructure* landmark;
  EventLog log;
};

}  // namespace test
