// The physics' own Bullet world: it must solve exactly as Bullet's does, and once given room for
// a crowd it must solve the crowd without going to Bullet's allocator; and the blocks that
// allocator hands out.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/physics/detail/bullet_heap.h"
#include "engine/physics/detail/bullet_world.h"
#include "engine/physics/detail/dynamics_world.h"

namespace {

using engine::physics_detail::DynamicsWorld;
using engine::physics_detail::Solver;

// Bullet's allocations made while it solves.
uint64_t g_bulletAllocs = 0;

// Either world, counting Bullet's allocations made while it solves.
template <class Base>
class Counted : public Base {
 public:
  using Base::Base;
  void solveConstraints(btContactSolverInfo& info) override {
    uint64_t before = engine::physics_detail::BulletHeapCountsSoFar().requests;
    Base::solveConstraints(info);
    g_bulletAllocs += engine::physics_detail::BulletHeapCountsSoFar().requests - before;
  }
};

struct Options {
  int batch = 128;  // the solver settings' minimum batch size (Bullet's default)
  bool split = true;
};

// A ground, a pillar in the middle, and a crowd of spheres on a ring pushed toward the pillar:
// they start apart and gather into ever bigger islands. Two pairs are joined by joints.
template <class World>
struct Crowd {
  static constexpr int kBodies = 160;

  explicit Crowd(const Options& o) {
    dispatcher = std::make_unique<btCollisionDispatcher>(&config);
    world = std::make_unique<World>(dispatcher.get(), &broadphase, &solver, &config);
    world->getSolverInfo().m_minimumSolverBatchSize = o.batch;
    world->getSimulationIslandManager()->setSplitIslands(o.split);
    world->setGravity(btVector3(0, -9.81f, 0));
    Add(&ground, 0, btVector3(0, -0.5f, 0));
    Add(&pillar, 0, btVector3(0, 1, 0));
    for (int i = 0; i < kBodies; ++i) {
      float angle = 6.2831853f * static_cast<float>(i) / kBodies;
      float radius = 8.f + static_cast<float>(i % 4) * 1.3f;
      crowd.push_back(
          Add(&ball, 1, btVector3(radius * std::sin(angle), 0.5f, radius * std::cos(angle))));
    }
    Join(crowd[0], crowd[1]);
    Join(crowd[40], crowd[41]);
  }
  ~Crowd() {
    for (auto& j : joints) world->removeConstraint(j.get());
    for (auto& b : bodies) world->removeRigidBody(b.get());
  }

  btRigidBody* Add(btCollisionShape* shape, float mass, const btVector3& at) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform.setOrigin(at);
    bodies.push_back(std::make_unique<btRigidBody>(info));
    bodies.back()->setActivationState(DISABLE_DEACTIVATION);
    world->addRigidBody(bodies.back().get());
    return bodies.back().get();
  }
  void Join(btRigidBody* a, btRigidBody* b) {
    btVector3 half =
        (b->getWorldTransform().getOrigin() - a->getWorldTransform().getOrigin()) * 0.5f;
    joints.push_back(std::make_unique<btPoint2PointConstraint>(*a, *b, half, -half));
    world->addConstraint(joints.back().get());
  }
  void Step() {
    for (btRigidBody* b : crowd) {
      btVector3 to = -b->getWorldTransform().getOrigin();
      to.setY(0);
      b->applyCentralForce(to.normalized() * 6.f);
    }
    world->stepSimulation(0.02f, 0, 0.02f);
  }

  btDefaultCollisionConfiguration config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  btDbvtBroadphase broadphase;
  Solver solver;
  std::unique_ptr<World> world;
  btBoxShape ground{btVector3(30, 0.5f, 30)};
  btCylinderShape pillar{btVector3(3, 1, 3)};
  btSphereShape ball{0.5f};
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<std::unique_ptr<btPoint2PointConstraint>> joints;
  std::vector<btRigidBody*> crowd;
};

bool Same(const btVector3& a, const btVector3& b) {
  return a.x() == b.x() && a.y() == b.y() && a.z() == b.z();
}

TEST(DynamicsWorld, SolvesACrowdExactlyAsBulletsOwnWorld) {
  const Options cases[] = {{128, true}, {1, true}, {16, true}, {128, false}};
  for (const Options& o : cases) {
    SCOPED_TRACE(testing::Message() << "batch " << o.batch << (o.split ? "" : ", one island"));
    Crowd<btDiscreteDynamicsWorld> theirs(o);
    Crowd<DynamicsWorld> ours(o);
    int most = 0;
    for (int step = 0; step < 300; ++step) {
      theirs.Step();
      ours.Step();
      most = std::max(most, ours.dispatcher->getNumManifolds());
    }
    // The crowd did gather: far more contacts than the ground's alone.
    EXPECT_GT(most, Crowd<DynamicsWorld>::kBodies + 60);
    for (size_t i = 0; i < theirs.bodies.size(); ++i) {
      const btRigidBody& a = *theirs.bodies[i];
      const btRigidBody& b = *ours.bodies[i];
      ASSERT_TRUE(Same(a.getWorldTransform().getOrigin(), b.getWorldTransform().getOrigin()))
          << "body " << i;
      ASSERT_TRUE(Same(a.getLinearVelocity(), b.getLinearVelocity())) << "body " << i;
      ASSERT_TRUE(Same(a.getAngularVelocity(), b.getAngularVelocity())) << "body " << i;
    }
  }
}

TEST(DynamicsWorld, AWorldGivenRoomSolvesAGatheringCrowdWithoutAllocating) {
  auto allocsWhileSolving = [](auto& crowd) {
    int bodies = Crowd<DynamicsWorld>::kBodies + 2;
    crowd.solver.Reserve(bodies, bodies * 4);
    // The first steps size the solver's lists for the joints, which stay as they are.
    for (int step = 0; step < 300; ++step) {
      if (step == 2) g_bulletAllocs = 0;
      crowd.Step();
    }
    return g_bulletAllocs;
  };
  {
    // Bullet's own world: the solver's room is made, its gatherer's is not.
    Crowd<Counted<btDiscreteDynamicsWorld>> theirs(Options{});
    EXPECT_GT(allocsWhileSolving(theirs), 0);
  }
  {
    Crowd<Counted<DynamicsWorld>> ours(Options{});
    int bodies = Crowd<DynamicsWorld>::kBodies + 2;
    ours.world->Reserve(bodies, bodies * 4);
    EXPECT_GE(ours.world->BodyRoom(), bodies);
    EXPECT_GE(ours.world->ManifoldRoom(), bodies * 4);
    EXPECT_EQ(allocsWhileSolving(ours), 0);
  }
}

TEST(BulletHeap, HandsBackABlockGivenBackForTheNextRequestOfItsSize) {
  using engine::physics_detail::BulletHeapCountsSoFar;
  auto fresh = [] { return BulletHeapCountsSoFar().fresh; };
  // Written over in full, so that a block too small for its request shows under the sanitizer.
  auto take = [](size_t size) {
    void* p = btAlignedAlloc(size, 16);
    std::memset(p, 0xab, size);
    return p;
  };
  // The second request is handed the first's block, another kept one, or one from the heap.
  enum Outcome { Same, Other, Heap };
  struct Case {
    size_t first, second;
    Outcome outcome;
  };
  const Case cases[] = {
      {100, 100, Same},  {100, 70, Same},      {3000, 2100, Same},
      {100, 300, Other}, {40000, 40000, Same}, {1 << 20, 1 << 20, Heap},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << " then " << c.second << " bytes");
    void* a = take(c.first);
    btAlignedFree(a);
    uint64_t before = fresh();
    void* b = take(c.second);
    uint64_t fromHeap = fresh() - before;
    if (c.outcome == Same) {
      EXPECT_EQ(a, b);
      EXPECT_EQ(fromHeap, 0u);
    }
    if (c.outcome == Other) {
      EXPECT_NE(a, b);
    }
    if (c.outcome == Heap) {
      EXPECT_EQ(fromHeap, 1u);
    }
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 16, 0u);
    btAlignedFree(b);
  }
}

}  // namespace
