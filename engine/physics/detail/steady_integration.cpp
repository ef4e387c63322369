#include "engine/physics/detail/steady_integration.h"

#include "engine/core/prefetch.h"

namespace engine::physics_detail {

namespace {

// Where a body that is not turning is after `step`: moved by its velocity, rotation unchanged.
btTransform Moved(const btRigidBody& body, btScalar step) {
  btTransform t = body.getWorldTransform();
  t.setOrigin(t.getOrigin() + body.getLinearVelocity() * step);
  return t;
}

// A crowd's Bullet bodies lie far apart in memory: each pass over them asks for the body a few
// turns ahead (see PrefetchLines).
template <class T>
[[gnu::always_inline]] inline void PrefetchAhead(const btAlignedObjectArray<T*>& list, int i) {
  constexpr int kAhead = 8;
  if (static_cast<size_t>(list.size()) >= kPrefetchFrom && i + kAhead < list.size())
    PrefetchLines(list[i + kAhead], sizeof(btRigidBody));
}

// Bullet keeps whether a body takes its extra damping to itself; every body the physics makes
// goes without, but one that asks for it is damped by Bullet's own code. The flag is read through
// the one door the language leaves to private members: naming it in an explicit instantiation.
using ExtraDampingFlag = bool btRigidBody::*;
struct ExtraDampingTag {};
ExtraDampingFlag MemberOf(ExtraDampingTag);
template <class Tag, class Member, Member M>
struct RigidMember {
  friend Member MemberOf(Tag) { return M; }
};
template struct RigidMember<ExtraDampingTag, ExtraDampingFlag, &btRigidBody::m_additionalDamping>;

bool ExtraDamping(const btRigidBody& body) {
  return body.*MemberOf(ExtraDampingTag{});
}

}  // namespace

bool SteadyIntegrationWorld::Steady(const btRigidBody& body, btScalar step) {
  if (!body.getAngularVelocity().isZero()) return false;
  const btScalar threshold = body.getCcdSquareMotionThreshold();
  return threshold == 0 || (body.getLinearVelocity() * step).length2() <= threshold;
}

void SteadyIntegrationWorld::RoomForUnsteady() {
  // As much room as the world's own list: it grows only when that one did.
  if (unsteady_.capacity() < m_nonStaticRigidBodies.capacity())
    unsteady_.reserve(m_nonStaticRigidBodies.capacity());
  unsteady_.resize(0);
}

void SteadyIntegrationWorld::CollectUnsteady(btScalar step) {
  RoomForUnsteady();
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    PrefetchAhead(m_nonStaticRigidBodies, i);
    btRigidBody* body = m_nonStaticRigidBodies[i];
    if (!Steady(*body, step)) unsteady_.push_back(body);
  }
}

int SteadyIntegrationWorld::stepSimulation(btScalar step, int maxSubSteps, btScalar fixedStep) {
  // Forces are kept over all the sub-steps of one call: only a call of one step (the physics
  // steps one at a time) may clear them as each body's move ends.
  oneStep_ = maxSubSteps == 0;
  const int steps = DynamicsWorld::stepSimulation(step, maxSubSteps, fixedStep);
  oneStep_ = false;
  return steps;
}

void SteadyIntegrationWorld::applyGravity() {
  // Nothing looks at the forces between here and the prediction, unless a callback is set to.
  if (oneStep_ && !m_internalPreTickCallback) {
    gravityLeft_ = true;
    return;
  }
  DynamicsWorld::applyGravity();
}

btScalar SteadyIntegrationWorld::DampingFactor::For(btScalar d, btScalar s) {
  // The same numbers give the same power, to the bit.
  if (d != damping || s != step) {
    damping = d;
    step = s;
    factor = btPow(btScalar(1) - d, s);
  }
  return factor;
}

void SteadyIntegrationWorld::Damp(btRigidBody& body, btScalar step) {
  if (ExtraDamping(body)) return body.applyDamping(step);
  body.setLinearVelocity(body.getLinearVelocity() * linear_.For(body.getLinearDamping(), step));
  body.setAngularVelocity(body.getAngularVelocity() * angular_.For(body.getAngularDamping(), step));
}

void SteadyIntegrationWorld::predictUnconstraintMotion(btScalar step) {
  const bool gravity = gravityLeft_;
  gravityLeft_ = false;
  RoomForUnsteady();
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    PrefetchAhead(m_nonStaticRigidBodies, i);
    btRigidBody* body = m_nonStaticRigidBodies[i];
    if (gravity && body->isActive()) body->applyGravity();
    if (!body->isStaticOrKinematicObject()) {
      // The velocities are integrated by the solver; here only the damping and the prediction.
      Damp(*body, step);
      if (body->getAngularVelocity().isZero())
        body->setInterpolationWorldTransform(Moved(*body, step));
      else
        body->predictIntegratedTransform(step, body->getInterpolationWorldTransform());
    }
    // The sweep check's share, on the velocities it will read.
    body->setHitFraction(1);
    if (!Steady(*body, step)) unsteady_.push_back(body);
  }
  predicted_ = true;
}

void SteadyIntegrationWorld::createPredictiveContacts(btScalar step) {
  releasePredictiveContacts();
  if (!predicted_) {
    CollectUnsteady(step);
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
      m_nonStaticRigidBodies[i]->setHitFraction(1);
  }
  predicted_ = false;
  if (unsteady_.size() > 0) createPredictiveContactsInternal(&unsteady_[0], unsteady_.size(), step);
}

void SteadyIntegrationWorld::integrateTransforms(btScalar step) {
  // Speculative restitution (off unless asked for) works on the predictive contacts of all.
  if (getApplySpeculativeContactRestitution()) return DynamicsWorld::integrateTransforms(step);
  // What follows the moves until the forces are cleared reads nothing of another body's, unless
  // an action, a callback or the motion states of every object are there to.
  const bool endHere =
      oneStep_ && m_actions.size() == 0 && !m_internalTickCallback && !m_synchronizeAllMotionStates;
  RoomForUnsteady();
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    PrefetchAhead(m_nonStaticRigidBodies, i);
    btRigidBody* body = m_nonStaticRigidBodies[i];
    if (!Steady(*body, step)) {
      unsteady_.push_back(body);
      continue;
    }
    body->setHitFraction(1);
    if (body->isActive() && !body->isStaticOrKinematicObject())
      body->proceedToTransform(Moved(*body, step));
    if (endHere) EndStep(*body, step);
  }
  if (unsteady_.size() > 0) integrateTransformsInternal(&unsteady_[0], unsteady_.size(), step);
  endedInMove_ = endHere;
}

// As Bullet's pass over the bodies' sleeping does for each.
void SteadyIntegrationWorld::UpdateSleeping(btRigidBody& body, btScalar step) {
  body.updateDeactivation(step);
  if (!body.wantsSleeping()) {
    if (body.getActivationState() != DISABLE_DEACTIVATION) body.setActivationState(ACTIVE_TAG);
    return;
  }
  if (body.isStaticOrKinematicObject()) {
    body.setActivationState(ISLAND_SLEEPING);
    return;
  }
  if (body.getActivationState() == ACTIVE_TAG) body.setActivationState(WANTS_DEACTIVATION);
  if (body.getActivationState() == ISLAND_SLEEPING) {
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.setLinearVelocity(btVector3(0, 0, 0));
  }
}

void SteadyIntegrationWorld::EndStep(btRigidBody& body, btScalar step) {
  UpdateSleeping(body, step);
  if (body.isActive()) synchronizeSingleMotionState(&body);
  body.clearForces();
}

void SteadyIntegrationWorld::updateActivationState(btScalar step) {
  if (!endedInMove_) return DynamicsWorld::updateActivationState(step);
  for (int i = 0; i < unsteady_.size(); ++i) UpdateSleeping(*unsteady_[i], step);
}

void SteadyIntegrationWorld::synchronizeMotionStates() {
  if (!endedInMove_) return DynamicsWorld::synchronizeMotionStates();
  for (int i = 0; i < unsteady_.size(); ++i)
    if (unsteady_[i]->isActive()) synchronizeSingleMotionState(unsteady_[i]);
}

void SteadyIntegrationWorld::clearForces() {
  if (!endedInMove_) return DynamicsWorld::clearForces();
  endedInMove_ = false;
  for (int i = 0; i < unsteady_.size(); ++i) unsteady_[i]->clearForces();
}

void SteadyIntegrationWorld::updateAabbs() {
  for (int i = 0; i < m_collisionObjects.size(); ++i) {
    PrefetchAhead(m_collisionObjects, i);
    btCollisionObject* object = m_collisionObjects[i];
    if (!m_forceUpdateAllAabbs && !object->isActive()) continue;
    if (!UpdateSteadyCapsuleBox(*object)) updateSingleAabb(object);
  }
}

// What updateSingleAabb does for such a body, in the same operations on the same values.
bool SteadyIntegrationWorld::UpdateSteadyCapsuleBox(btCollisionObject& object) {
  const btCollisionShape* shape = object.getCollisionShape();
  if (shape->getShapeType() != CAPSULE_SHAPE_PROXYTYPE) return false;
  if (!getDispatchInfo().m_useContinuous ||
      object.getInternalType() != btCollisionObject::CO_RIGID_BODY ||
      object.isStaticOrKinematicObject())
    return false;
  const btTransform& now = object.getWorldTransform();
  const btTransform& next = object.getInterpolationWorldTransform();
  if (!(now.getBasis() == next.getBasis())) return false;
  const auto* capsule = static_cast<const btCapsuleShape*>(shape);
  // Made in registers: written through the axis as an index, the vector went to memory and was
  // read back at once, a stall every time.
  const btScalar r = capsule->getRadius();
  const btScalar along = r + capsule->getHalfHeight();
  const int up = capsule->getUpAxis();
  const btVector3 halfExtents(up == 0 ? along : r, up == 1 ? along : r, up == 2 ? along : r);
  btMatrix3x3 absBasis = now.getBasis().absolute();
  btVector3 extent = halfExtents.dot3(absBasis[0], absBasis[1], absBasis[2]);
  const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold,
                            gContactBreakingThreshold);
  // Bullet takes the box about each pose and then the lower of the two lows and the higher of
  // the highs; the same extent taken off both keeps their order (rounding never swaps two
  // values), so the lower pose gives the low, as the same float: one box, and no branch on
  // which way the body goes. Where Bullet keeps the first box (equal, or the second not a
  // number), so does this.
  const btVector3& at = now.getOrigin();
  const btVector3& to = next.getOrigin();
  const btVector3 least(to.x() < at.x() ? to.x() : at.x(), to.y() < at.y() ? to.y() : at.y(),
                        to.z() < at.z() ? to.z() : at.z());
  const btVector3 most(at.x() < to.x() ? to.x() : at.x(), at.y() < to.y() ? to.y() : at.y(),
                       at.z() < to.z() ? to.z() : at.z());
  btVector3 lo = least - extent;
  btVector3 hi = most + extent;
  lo -= threshold;
  hi += threshold;
  // Bullet takes a box this big for a body flown off, and puts it out of the simulation.
  if (!((hi - lo).length2() < btScalar(1e12))) return false;
  getBroadphase()->setAabb(object.getBroadphaseHandle(), lo, hi, getDispatcher());
  return true;
}

}  // namespace engine::physics_detail
