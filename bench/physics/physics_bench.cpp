// The zombie crowd: capsules walking into a landmark from the edge of the arena, pushing each
// other, put back at the edge when they touch it. Once through our physics module, once written
// straight against Bullet with the same settings, so the module's own cost shows as a ratio.
// Also: sphere queries in that crowd, heap allocations per step, and the floor under a crowd's
// frame (plain Bullet moving capsules that touch nothing).
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <BulletCollision/BroadphaseCollision/btAxisSweep3.h>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "bench/support/alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/physics/physics.h"

namespace {

using namespace engine;

constexpr float kStep = 0.02f;
constexpr float kSpeed = 2;
constexpr float kEdge = 20;  // the crowd starts anywhere inside, and comes back on this circle
constexpr float kLandmarkRadius = 3;
constexpr float kRadius = 0.4f, kHeight = 1.8f, kMass = 0.1f, kDrag = 4;
constexpr int kWarmupSteps = 250;

// The settings both versions run with. "Tuned" is what the game runs with: fewer solver
// iterations (the crowd only has to push apart) and a sweep-and-prune broadphase over the arena.
PhysicsSettings Settings(bool tuned) {
  PhysicsSettings s;
  if (tuned) {
    s.solverIterations = 4;
    s.sweepBroadphase = true;
    s.sweepMin = Vec3(-40, -5, -40);
    s.sweepMax = Vec3(40, 5, 40);
  }
  return s;
}

// Height of a capsule's centre: standing on the floor, or lifted 8 cm off it as the game's
// zombies are (their height is frozen, so nothing needs the ground contacts).
float CapsuleY(bool lifted) {
  return kHeight * 0.5f + (lifted ? 0.08f : 0.f);
}

// One layout for both versions.
struct Layout {
  std::vector<Vec3> boxes;
  std::vector<Vec3> starts;
  std::mt19937 rng{7};
  float y = 0.9f;
  Layout(int n, bool lifted) : y(CapsuleY(lifted)) {
    for (int i = 0; i < 10; ++i) {
      float a = i * 0.628f + 0.3f;
      boxes.push_back(Vec3(std::sin(a) * 11, 1, std::cos(a) * 11));
    }
    std::uniform_real_distribution<float> u(0, 1);
    while (int(starts.size()) < n) {
      float a = u(rng) * 6.2831853f;
      float r = std::sqrt(u(rng)) * kEdge;
      if (r < kLandmarkRadius + 1) continue;
      starts.push_back(Vec3(std::sin(a) * r, y, std::cos(a) * r));
    }
  }
  Vec3 EdgePoint() {
    float a = std::uniform_real_distribution<float>(0, 6.2831853f)(rng);
    return Vec3(std::sin(a) * kEdge, y, std::cos(a) * kEdge);
  }
};

Vec3 StepToward(const Vec3& p) {
  Vec3 d(-p.x, 0, -p.z);
  float len = std::sqrt(d.x * d.x + d.z * d.z);
  return len > 1e-4f ? p + d / len * (kSpeed * kStep) : p;
}

// ---- through the module ----

int64_t g_respawns = 0;

struct Walker : Component {
  Body* body = nullptr;
  Collider* landmark = nullptr;
  Layout* layout = nullptr;
  bool touched = false;
  void OnPhysicsStep() override {
    if (touched) {
      touched = false;
      ++g_respawns;
      transform().SetPosition(layout->EdgePoint());
    }
    body->MoveTo(StepToward(transform().Position()));
  }
  void OnCollisionEnter(const Collision& c) override {
    if (c.other == landmark) touched = true;
  }
};

struct ModuleCrowd {
  World world;
  Layout layout;
  std::vector<Body*> bodies;
  ModuleCrowd(int n, bool tuned, bool lifted) : layout(n, lifted) {
    world.GetService<PhysicsWorld>().Configure(Settings(tuned));
    SceneObject& floor = world.CreateObject("Floor");
    floor.transform().SetPosition(Vec3(0, -0.5f, 0));
    floor.Add<BoxCollider>().size = Vec3(100, 1, 100);
    SceneObject& mark = world.CreateObject("Landmark");
    mark.transform().SetPosition(Vec3(0, 2, 0));
    auto& cyl = mark.Add<CylinderCollider>();
    cyl.radius = kLandmarkRadius;
    cyl.height = 4;
    for (const Vec3& p : layout.boxes) {
      SceneObject& box = world.CreateObject("Box");
      box.transform().SetPosition(p);
      box.Add<BoxCollider>().size = Vec3(2, 2, 2);
    }
    for (const Vec3& p : layout.starts) {
      SceneObject& z = world.CreateObject("Zombie");
      z.transform().SetPosition(p);
      auto& cap = z.Add<CapsuleCollider>();
      cap.radius = kRadius;
      cap.height = kHeight;
      Body& body = z.Add<Body>();
      body.mass = kMass;
      body.drag = kDrag;
      body.constraints = 116;
      body.collisionDetection = CollisionDetection::Continuous;
      bodies.push_back(&body);
      Walker& w = z.Add<Walker>();
      w.body = &body;
      w.landmark = &cyl;
      w.layout = &layout;
    }
  }
  void Step() { world.Frame(kStep); }
};

// ---- straight on Bullet ----

struct BulletCrowd {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  std::unique_ptr<btBroadphaseInterface> broadphase;
  btSequentialImpulseConstraintSolver solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  btBoxShape floorShape{btVector3(50, 0.5f, 50)};
  btCylinderShape landmarkShape{btVector3(kLandmarkRadius, 2, kLandmarkRadius)};
  btBoxShape boxShape{btVector3(1, 1, 1)};
  btCapsuleShape capsuleShape{kRadius, kHeight - 2 * kRadius};
  std::vector<std::unique_ptr<btCollisionObject>> statics;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<char> touched;
  btCollisionObject* landmark = nullptr;
  Layout layout;
  float damping = 1;

  BulletCrowd(int n, bool tuned, bool lifted) : layout(n, lifted) {
    PhysicsSettings s = Settings(tuned);
    if (s.sweepBroadphase) {
      // Without the ray tree, as the module runs it.
      broadphase = std::make_unique<btAxisSweep3>(btVector3(-40, -5, -40), btVector3(40, 5, 40),
                                                  16384, nullptr, true);
    } else {
      broadphase = std::make_unique<btDbvtBroadphase>();
    }
    world =
        std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, broadphase.get(), &solver, &config);
    world->setGravity(btVector3(s.gravity.x, s.gravity.y, s.gravity.z));
    world->getSolverInfo().m_numIterations = s.solverIterations;
    world->setForceUpdateAllAabbs(false);
    gContactBreakingThreshold = s.contactBreakingThreshold;
    auto addStatic = [&](btCollisionShape* shape, const btVector3& at) {
      auto o = std::make_unique<btCollisionObject>();
      o->setCollisionShape(shape);
      o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
      // Asleep, as the module keeps its static colliders: the step then leaves their boxes and
      // their pairs with each other alone.
      o->forceActivationState(ISLAND_SLEEPING);
      world->addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
      statics.push_back(std::move(o));
      return statics.back().get();
    };
    addStatic(&floorShape, btVector3(0, -0.5f, 0));
    landmark = addStatic(&landmarkShape, btVector3(0, 2, 0));
    for (const Vec3& p : layout.boxes) addStatic(&boxShape, btVector3(p.x, p.y, p.z));
    btVector3 inertia(0, 0, 0);
    capsuleShape.calculateLocalInertia(kMass, inertia);
    float factor = 1.f / (1.f + kDrag * kStep);
    damping = factor;
    for (const Vec3& p : layout.starts) {
      btRigidBody::btRigidBodyConstructionInfo info(kMass, nullptr, &capsuleShape, inertia);
      auto b = std::make_unique<btRigidBody>(info);
      b->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
      b->setLinearFactor(btVector3(1, 0, 1));
      b->setAngularFactor(btVector3(0, 0, 0));
      b->setDamping(1.f - std::pow(factor, 1.f / kStep), 0);
      b->setFlags(0);
      b->setCcdMotionThreshold(kRadius * 0.5f);
      b->setCcdSweptSphereRadius(kRadius * 0.8f);
      b->forceActivationState(DISABLE_DEACTIVATION);
      b->setUserIndex(int(bodies.size()));
      world->addRigidBody(b.get());
      bodies.push_back(std::move(b));
    }
    touched.assign(bodies.size(), 0);
  }

  void Step() {
    for (size_t i = 0; i < bodies.size(); ++i) {
      btRigidBody& b = *bodies[i];
      if (touched[i]) {
        touched[i] = 0;
        Vec3 p = layout.EdgePoint();
        btTransform t(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
        b.setWorldTransform(t);
        b.setInterpolationWorldTransform(t);
      }
      const btVector3& o = b.getWorldTransform().getOrigin();
      Vec3 target = StepToward(Vec3(o.x(), o.y(), o.z()));
      btVector3 v((target.x - o.x()) / kStep, 0, (target.z - o.z()) / kStep);
      b.setLinearVelocity(v / damping);
    }
    world->stepSimulation(kStep, 0, kStep);
    for (int i = 0, n = dispatcher.getNumManifolds(); i < n; ++i) {
      btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      if (m->getNumContacts() == 0) continue;
      const btCollisionObject* other = m->getBody0() == landmark   ? m->getBody1()
                                       : m->getBody1() == landmark ? m->getBody0()
                                                                   : nullptr;
      if (other && btRigidBody::upcast(other)) touched[other->getUserIndex()] = 1;
    }
  }
};

template <class F>
double Seconds(F&& f) {
  auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Args: crowd size, tuned (0/1), lifted (0/1). Each iteration steps the module's crowd (the
// reported time) and then the plain one, so that both see the same load on the machine and the
// ratio is fair.
void BM_Crowd(benchmark::State& state) {
  int n = int(state.range(0));
  bool tuned = state.range(1) != 0;
  bool lifted = state.range(2) != 0;
  ModuleCrowd module(n, tuned, lifted);
  BulletCrowd plain(n, tuned, lifted);
  for (int i = 0; i < kWarmupSteps; ++i) {
    module.Step();
    plain.Step();
  }
  uint64_t allocs = 0;
  int64_t respawns = g_respawns;
  int64_t steps = 0;
  double moduleTime = 0, plainTime = 0;
  for (auto _ : state) {
    uint64_t before = bench::AllocCounter::Count();
    double t = Seconds([&] { module.Step(); });
    allocs += bench::AllocCounter::Count() - before;
    state.SetIterationTime(t);
    moduleTime += t;
    plainTime += Seconds([&] { plain.Step(); });
    ++steps;
  }
  // Bodies whose place differs between the two crowds at the end: with none, both did the same
  // work to the bit, and the ratio is the module's own cost alone.
  int diverged = 0;
  for (size_t i = 0; i < plain.bodies.size(); ++i) {
    const btVector3& o = plain.bodies[i]->getWorldTransform().getOrigin();
    Vec3 p = module.bodies[i]->transform().Position();
    if (p.x != o.x() || p.z != o.z()) ++diverged;
  }
  state.counters["diverged"] = diverged;
  state.counters["module_ms"] = moduleTime * 1000 / double(steps);
  state.counters["bullet_ms"] = plainTime * 1000 / double(steps);
  state.counters["ratio"] = moduleTime / plainTime;
  state.counters["allocs_per_step"] = double(allocs) / double(steps);
  state.counters["respawns_per_step"] = double(g_respawns - respawns) / double(steps);
}
BENCHMARK(BM_Crowd)
    ->ArgsProduct({{200, 1000, 2000}, {0, 1}, {0, 1}})
    ->ArgNames({"n", "tuned", "lifted"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(2.0);

// The floor under a crowd's frame: plain Bullet moving capsules that never touch anything. A
// lattice of them, lifted off the floor and wider apart than their boxes, moves as one on a
// circle at walking speed (so no box ever crosses another's), with the game's settings: what is
// left is integrating the bodies and updating their boxes in the sweep.
void BM_ContactFreeFloor(benchmark::State& state) {
  const int n = int(state.range(0));
  PhysicsSettings s = Settings(true);
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btAxisSweep3 broadphase(btVector3(-40, -5, -40), btVector3(40, 5, 40), 16384, nullptr, true);
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
  world.setGravity(btVector3(s.gravity.x, s.gravity.y, s.gravity.z));
  world.getSolverInfo().m_numIterations = s.solverIterations;
  world.setForceUpdateAllAabbs(false);
  gContactBreakingThreshold = s.contactBreakingThreshold;
  btBoxShape floorShape(btVector3(50, 0.5f, 50));
  btCollisionObject floor;
  floor.setCollisionShape(&floorShape);
  floor.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
  floor.forceActivationState(ISLAND_SLEEPING);
  world.addCollisionObject(&floor, btBroadphaseProxy::StaticFilter,
                           btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
  btCapsuleShape capsule(kRadius, kHeight - 2 * kRadius);
  btVector3 inertia(0, 0, 0);
  capsule.calculateLocalInertia(kMass, inertia);
  const float factor = 1.f / (1.f + kDrag * kStep);
  const int side = int(std::ceil(std::sqrt(float(n))));
  constexpr float kApart = 1.1f;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  for (int i = 0; i < n; ++i) {
    btRigidBody::btRigidBodyConstructionInfo info(kMass, nullptr, &capsule, inertia);
    auto b = std::make_unique<btRigidBody>(info);
    const float x = (float(i % side) - side * 0.5f) * kApart;
    const float z = (float(i / side) - side * 0.5f) * kApart;
    b->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(x, CapsuleY(true), z)));
    b->setLinearFactor(btVector3(1, 0, 1));
    b->setAngularFactor(btVector3(0, 0, 0));
    b->setDamping(1.f - std::pow(factor, 1.f / kStep), 0);
    b->setFlags(0);
    b->setCcdMotionThreshold(kRadius * 0.5f);
    b->setCcdSweptSphereRadius(kRadius * 0.8f);
    b->forceActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(b.get());
    bodies.push_back(std::move(b));
  }
  float turn = 0;
  auto step = [&] {
    // Round a circle of 5 m at walking speed.
    turn += kSpeed / 5 * kStep;
    const btVector3 v(std::cos(turn) * kSpeed, 0, -std::sin(turn) * kSpeed);
    for (auto& b : bodies) b->setLinearVelocity(v / factor);
    world.stepSimulation(kStep, 0, kStep);
  };
  for (int i = 0; i < kWarmupSteps; ++i) step();
  uint64_t allocs = 0;
  for (auto _ : state) {
    uint64_t before = bench::AllocCounter::Count();
    step();
    allocs += bench::AllocCounter::Count() - before;
  }
  state.counters["pairs"] = broadphase.getOverlappingPairCache()->getNumOverlappingPairs();
  state.counters["allocs_per_step"] = double(allocs) / double(state.iterations());
}
BENCHMARK(BM_ContactFreeFloor)->Arg(1000)->ArgName("n")->Unit(benchmark::kMillisecond);

// Radius 5 around points at the crowd's front, among 1000 bodies.
void BM_OverlapSphere(benchmark::State& state) {
  ModuleCrowd module(1000, false, false);
  for (int i = 0; i < kWarmupSteps; ++i) module.Step();
  std::vector<Collider*> found;
  size_t total = 0;
  int64_t queries = 0;
  uint64_t allocs = 0;
  int k = 0;
  for (auto _ : state) {
    float a = float(k++ % 16) * 0.39f;
    Vec3 centre(std::sin(a) * 6, 0.9f, std::cos(a) * 6);
    uint64_t before = bench::AllocCounter::Count();
    Physics::OverlapSphere(centre, 5, 0xffffffffu, found);
    allocs += bench::AllocCounter::Count() - before;
    total += found.size();
    ++queries;
  }
  state.counters["found"] = double(total) / double(queries);
  state.counters["allocs_per_query"] = double(allocs) / double(queries);
}
BENCHMARK(BM_OverlapSphere)->Unit(benchmark::kMicrosecond);

}  // namespace
