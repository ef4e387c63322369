#include "engine/physics/steady_integration.h"

namespace engine::physics_detail {

namespace {

// Where a body that is not turning is after `step`: moved by its velocity, rotation unchanged.
btTransform Moved(const btRigidBody& body, btScalar step) {
  btTransform t = body.getWorldTransform();
  t.setOrigin(t.getOrigin() + body.getLinearVelocity() * step);
  return t;
}

}  // namespace

bool SteadyIntegrationWorld::Steady(const btRigidBody& body, btScalar step) {
  if (!body.getAngularVelocity().isZero()) return false;
  const btScalar threshold = body.getCcdSquareMotionThreshold();
  return threshold == 0 || (body.getLinearVelocity() * step).length2() <= threshold;
}

void SteadyIntegrationWorld::CollectUnsteady(btScalar step) {
  // As much room as the world's own list: it grows only when that one did.
  if (unsteady_.capacity() < m_nonStaticRigidBodies.capacity())
    unsteady_.reserve(m_nonStaticRigidBodies.capacity());
  unsteady_.resize(0);
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    if (!Steady(*body, step)) unsteady_.push_back(body);
  }
}

void SteadyIntegrationWorld::predictUnconstraintMotion(btScalar step) {
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    if (body->isStaticOrKinematicObject()) continue;
    // The velocities are integrated by the solver; here only the damping and the prediction.
    body->applyDamping(step);
    if (body->getAngularVelocity().isZero())
      body->setInterpolationWorldTransform(Moved(*body, step));
    else
      body->predictIntegratedTransform(step, body->getInterpolationWorldTransform());
  }
}

void SteadyIntegrationWorld::createPredictiveContacts(btScalar step) {
  releasePredictiveContacts();
  CollectUnsteady(step);
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
    m_nonStaticRigidBodies[i]->setHitFraction(1);
  if (unsteady_.size() > 0) createPredictiveContactsInternal(&unsteady_[0], unsteady_.size(), step);
}

void SteadyIntegrationWorld::integrateTransforms(btScalar step) {
  // Speculative restitution (off unless asked for) works on the predictive contacts of all.
  if (getApplySpeculativeContactRestitution()) return DynamicsWorld::integrateTransforms(step);
  CollectUnsteady(step);
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    if (!Steady(*body, step)) continue;
    body->setHitFraction(1);
    if (body->isActive() && !body->isStaticOrKinematicObject())
      body->proceedToTransform(Moved(*body, step));
  }
  if (unsteady_.size() > 0) integrateTransformsInternal(&unsteady_[0], unsteady_.size(), step);
}

}  // namespace engine::physics_detail
