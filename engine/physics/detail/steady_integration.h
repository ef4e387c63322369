#pragma once
// Private to the physics module: the world's step moving bodies that are not turning without
// Bullet's turn integration. Bullet moves every body three times a step (a prediction for the
// boxes, a prediction for fast-body sweeps, the move itself), and each time it takes the
// rotation out of the body's matrix as a quaternion, turns it by the angular velocity and puts
// it back as a matrix. For a body with no angular velocity (every upright character) that turn
// is nothing, and a crowd paid for it three times per body per step. Such a body moves by its
// velocity alone here, with its rotation left as it is; one that turns, or moves fast enough to
// need a sweep, takes Bullet's own path.
//
// Its boxes for the broadphase are Bullet's too: each moving body's box covers where it is and
// where it is predicted to be (Bullet asks the shape twice). A capsule that is not turning is
// only moved between the two, so the second box is the first one's extent about the predicted
// centre: the extent is worked out once, by the capsule's own formula, giving the same boxes.
#include "engine/physics/detail/dynamics_world.h"

namespace engine::physics_detail {

class SteadyIntegrationWorld : public DynamicsWorld {
 public:
  using DynamicsWorld::DynamicsWorld;

 protected:
  void predictUnconstraintMotion(btScalar step) override;
  void createPredictiveContacts(btScalar step) override;
  void integrateTransforms(btScalar step) override;

 public:
  void updateAabbs() override;

 private:
  // The box of a moving capsule whose predicted pose has the same rotation, set in the
  // broadphase; false (nothing done) for any other object.
  bool UpdateSteadyCapsuleBox(btCollisionObject& object);

 private:
  // Not turning, and not moving fast enough this step for a sweep.
  static bool Steady(const btRigidBody& body, btScalar step);
  // The bodies this step that take Bullet's own path.
  void CollectUnsteady(btScalar step);

  btAlignedObjectArray<btRigidBody*> unsteady_;
};

}  // namespace engine::physics_detail
