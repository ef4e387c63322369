// The steady world's broadphase boxes: worked out once per walking capsule, they must be exactly
// the boxes Bullet's own update gives, for capsules of each axis at any heading and speed, and
// Bullet's own update must still be what every other object gets. And the world as a whole: a
// scene stepped by it must end in exactly the state Bullet's own world gives the same scene.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/physics/detail/steady_integration.h"

namespace {

using engine::physics_detail::SteadyIntegrationWorld;

bool Same(const btVector3& a, const btVector3& b) {
  return a.x() == b.x() && a.y() == b.y() && a.z() == b.z();
}

// Right where the step asks for the boxes (after the prediction), works them out both ways and
// compares them object by object.
class Compared : public SteadyIntegrationWorld {
 public:
  using SteadyIntegrationWorld::SteadyIntegrationWorld;
  void performDiscreteCollisionDetection() override {
    btCollisionWorld::updateAabbs();
    std::vector<btVector3> theirs;
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
      const btBroadphaseProxy* p = m_collisionObjects[i]->getBroadphaseHandle();
      theirs.push_back(p->m_aabbMin);
      theirs.push_back(p->m_aabbMax);
    }
    updateAabbs();
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
      const btBroadphaseProxy* p = m_collisionObjects[i]->getBroadphaseHandle();
      if (!Same(p->m_aabbMin, theirs[2 * i]) || !Same(p->m_aabbMax, theirs[2 * i + 1])) ++differ;
    }
    ++compared;
    SteadyIntegrationWorld::performDiscreteCollisionDetection();
  }
  int compared = 0;
  int differ = 0;
};

TEST(SteadyIntegration, BoxesOfWalkingCapsulesAreBulletsOwn) {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btAxisSweep3 broadphase(btVector3(-100, -100, -100), btVector3(100, 100, 100));
  btSequentialImpulseConstraintSolver solver;
  Compared world(&dispatcher, &broadphase, &solver, &config);
  world.setGravity(btVector3(0, -9.81f, 0));
  btBoxShape ground(btVector3(60, 0.5f, 60));
  btCapsuleShape upright(0.4f, 1.0f);
  btCapsuleShapeX sideways(0.3f, 0.7f);
  btCapsuleShapeZ lengthways(0.25f, 1.3f);
  btSphereShape ball(0.5f);
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  auto add = [&](btCollisionShape* shape, float mass, const btTransform& at) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform = at;
    bodies.push_back(std::make_unique<btRigidBody>(info));
    bodies.back()->setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(bodies.back().get());
    return bodies.back().get();
  };
  add(&ground, 0, btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
  btCollisionShape* shapes[] = {&upright, &sideways, &lengthways, &ball};
  for (int i = 0; i < 120; ++i) {
    float heading = 0.37f * static_cast<float>(i);
    btQuaternion turn(btVector3(0, 1, 0), heading);
    if (i % 7 == 0) turn = turn * btQuaternion(btVector3(1, 0, 0), 0.3f);
    btVector3 at(std::sin(heading) * (5.f + static_cast<float>(i % 9)), 1.2f,
                 std::cos(heading) * (5.f + static_cast<float>(i % 9)));
    btRigidBody* b = add(shapes[i % 4], i % 11 == 0 ? 0.f : 0.1f, btTransform(turn, at));
    // Upright walkers, some fast enough for a sweep, some spinning, some turned over.
    b->setAngularFactor(i % 5 == 0 ? btVector3(1, 1, 1) : btVector3(0, 0, 0));
    b->setLinearVelocity(btVector3(-at.x(), 0, -at.z()).normalized() *
                         (i % 13 == 0 ? 40.f : 1.f + static_cast<float>(i % 3)));
    if (i % 5 == 0) b->setAngularVelocity(btVector3(0.5f, 2.f, 0));
    if (i % 2 == 0) {
      b->setCcdMotionThreshold(0.15f);
      b->setCcdSweptSphereRadius(0.2f);
    }
  }
  for (int step = 0; step < 120; ++step) world.stepSimulation(1.f / 60.f, 0, 1.f / 60.f);
  EXPECT_EQ(world.compared, 120);
  EXPECT_EQ(world.differ, 0);
  for (auto& b : bodies) world.removeRigidBody(b.get());
}

// One scene for either world: walkers held upright on the floor (as the game's zombies), boxes
// falling onto it and going to sleep, a spinning ball, a kinematic platform carried along, and
// drags of every sort (the same for many bodies, different for some, Bullet's extra damping for
// one), so that each of the step's passes over the bodies has something to do.
template <class World>
struct Scene {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btAxisSweep3 broadphase{btVector3(-50, -10, -50), btVector3(50, 20, 50)};
  btSequentialImpulseConstraintSolver solver;
  World world{&dispatcher, &broadphase, &solver, &config};
  btBoxShape ground{btVector3(40, 0.5f, 40)};
  btCapsuleShape walker{0.4f, 1.0f};
  btBoxShape crate{btVector3(0.5f, 0.5f, 0.5f)};
  btSphereShape ball{0.6f};
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  btRigidBody* platform = nullptr;

  btRigidBody* Add(btCollisionShape* shape, float mass, const btVector3& at,
                   bool extraDamping = false) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform.setOrigin(at);
    info.m_additionalDamping = extraDamping;
    bodies.push_back(std::make_unique<btRigidBody>(info));
    world.addRigidBody(bodies.back().get());
    return bodies.back().get();
  }

  Scene() {
    world.setGravity(btVector3(0, -9.81f, 0));
    Add(&ground, 0, btVector3(0, -0.5f, 0));
    for (int i = 0; i < 60; ++i) {
      const float a = 0.41f * static_cast<float>(i), r = 3.f + static_cast<float>(i % 7);
      btRigidBody* b = Add(&walker, 0.1f, btVector3(std::sin(a) * r, 0.98f, std::cos(a) * r));
      b->setLinearFactor(btVector3(1, 0, 1));
      b->setAngularFactor(btVector3(0, 0, 0));
      b->setDamping(i % 9 == 0 ? 0.5f : 0.98f, 0.05f);
      b->forceActivationState(DISABLE_DEACTIVATION);
      b->setLinearVelocity(btVector3(-std::sin(a), 0, -std::cos(a)) * 2.f);
    }
    for (int i = 0; i < 8; ++i)
      Add(&crate, 1, btVector3(-12.f + 3.f * static_cast<float>(i), 2.f + static_cast<float>(i), 9),
          i == 3);
    btRigidBody* spinner = Add(&ball, 2, btVector3(10, 0.6f, -10));
    spinner->setAngularVelocity(btVector3(0, 3, 1));
    spinner->setDamping(0.1f, 0.2f);
    platform = Add(&crate, 0, btVector3(-10, 0.5f, -10));
    platform->setCollisionFlags(platform->getCollisionFlags() |
                                btCollisionObject::CF_KINEMATIC_OBJECT);
    platform->forceActivationState(DISABLE_DEACTIVATION);
  }
  ~Scene() {
    for (auto& b : bodies) world.removeRigidBody(b.get());
  }
  void Step(int step) {
    btTransform t = platform->getWorldTransform();
    t.setOrigin(t.getOrigin() + btVector3(0.02f, 0, 0));
    platform->setWorldTransform(t);
    // Now and then a body pushed, as game code does between steps.
    if (step % 25 == 0) bodies[7]->applyCentralImpulse(btVector3(0.3f, 0, -0.2f));
    world.stepSimulation(1.f / 50.f, 0, 1.f / 50.f);
  }
};

bool SameBits(const btVector3& a, const btVector3& b) {
  return std::memcmp(&a, &b, 3 * sizeof(btScalar)) == 0;
}

TEST(SteadyIntegration, StepsEveryBodyToBulletsOwnState) {
  Scene<btDiscreteDynamicsWorld> bullet;
  Scene<SteadyIntegrationWorld> steady;
  for (int step = 0; step < 300; ++step) {
    bullet.Step(step);
    steady.Step(step);
  }
  int differ = 0, asleep = 0;
  for (size_t i = 0; i < bullet.bodies.size(); ++i) {
    const btRigidBody& a = *bullet.bodies[i];
    const btRigidBody& b = *steady.bodies[i];
    const btMatrix3x3& ra = a.getWorldTransform().getBasis();
    const btMatrix3x3& rb = b.getWorldTransform().getBasis();
    if (!SameBits(a.getWorldTransform().getOrigin(), b.getWorldTransform().getOrigin()) ||
        !SameBits(ra[0], rb[0]) || !SameBits(ra[1], rb[1]) || !SameBits(ra[2], rb[2]) ||
        !SameBits(a.getLinearVelocity(), b.getLinearVelocity()) ||
        !SameBits(a.getAngularVelocity(), b.getAngularVelocity()) ||
        !SameBits(a.getTotalForce(), b.getTotalForce()) ||
        a.getActivationState() != b.getActivationState() ||
        a.getDeactivationTime() != b.getDeactivationTime() ||
        a.getHitFraction() != b.getHitFraction())
      ++differ;
    asleep += b.getActivationState() == ISLAND_SLEEPING;
  }
  EXPECT_EQ(differ, 0);
  // The crates came to rest and slept, so the bodies' sleeping was stepped too.
  EXPECT_GT(asleep, 0);
}

}  // namespace
