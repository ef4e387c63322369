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
//
// Bullet also goes over every body once for each small job of a step: its gravity, its damping
// and prediction, the sweep check, its move, its sleeping, its motion state, its forces cleared;
// in a crowd too big for the cache, each of those passes brings every body back from memory.
// Each body's jobs only read and write that body, so this world does the ones that follow each
// other in two passes, one before the collisions and one after the solve, in the same order for
// each body; and it damps with the step's factors worked out once for all the bodies that share
// a drag rather than twice per body.
#include "engine/physics/detail/dynamics_world.h"

namespace engine::physics_detail {

class SteadyIntegrationWorld : public DynamicsWorld {
 public:
  using DynamicsWorld::DynamicsWorld;

  int stepSimulation(btScalar step, int maxSubSteps, btScalar fixedStep) override;
  void applyGravity() override;
  void updateAabbs() override;
  void synchronizeMotionStates() override;
  void clearForces() override;

 protected:
  void predictUnconstraintMotion(btScalar step) override;
  void createPredictiveContacts(btScalar step) override;
  void integrateTransforms(btScalar step) override;
  void updateActivationState(btScalar step) override;

 private:
  // The box of a moving capsule whose predicted pose has the same rotation, set in the
  // broadphase; false (nothing done) for any other object.
  bool UpdateSteadyCapsuleBox(btCollisionObject& object);

  // Not turning, and not moving fast enough this step for a sweep.
  static bool Steady(const btRigidBody& body, btScalar step);
  // The bodies this step that take Bullet's own path.
  void CollectUnsteady(btScalar step);
  void RoomForUnsteady();
  // Bullet's damping of one body over one step.
  void Damp(btRigidBody& body, btScalar step);
  // What the step does to one body after its move: its sleeping, its motion state, its forces.
  void EndStep(btRigidBody& body, btScalar step);
  void UpdateSleeping(btRigidBody& body, btScalar step);

  // One damping's factor over one step, kept for the next body with the same.
  struct DampingFactor {
    btScalar damping = -1, step = -1, factor = 1;
    btScalar For(btScalar damping, btScalar step);
  };

  btAlignedObjectArray<btRigidBody*> unsteady_;
  DampingFactor linear_, angular_;
  // This call of stepSimulation makes one step.
  bool oneStep_ = false;
  // applyGravity left the gravity to the pass that predicts the bodies.
  bool gravityLeft_ = false;
  // The predicting pass also did the sweep check's share (unsteady_ is this step's).
  bool predicted_ = false;
  // The moving pass also ended the step of every body but the unsteady ones.
  bool endedInMove_ = false;
};

}  // namespace engine::physics_detail
