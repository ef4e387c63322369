// The steady world's broadphase boxes: worked out once per walking capsule, they must be exactly
// the boxes Bullet's own update gives, for capsules of each axis at any heading and speed, and
// Bullet's own update must still be what every other object gets.
#include <gtest/gtest.h>

#include <cmath>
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

}  // namespace
