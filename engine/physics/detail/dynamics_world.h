#pragma once
// Private to the physics module: Bullet's discrete world with room made ahead for what a step
// gathers as it solves. Bullet's own world gathers each step's groups of touching bodies into
// lists that grow to the step's need, in the middle of the step, whenever a crowd makes a bigger
// group than any before; those lists belong to a class of Bullet's own sources that nothing
// outside can reach. This world solves with a gatherer of its own whose lists are given room
// when the physics makes room for a crowd, and otherwise solves exactly as Bullet's does: the
// same groups, in the same order, handed to the solver in the same batches.
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletDynamicsCommon.h>

namespace engine::physics_detail {

// Hands each group of touching bodies (an island) to the solver, putting small ones together
// into batches of at least the solver settings' minimum batch size.
class IslandBatcher : public btSimulationIslandManager::IslandCallback {
 public:
  // Before the islands of a step: the step's settings and its joints, sorted by island.
  void Begin(btConstraintSolver* solver, btDispatcher* dispatcher, btContactSolverInfo* info,
             btTypedConstraint** joints, int jointCount, btIDebugDraw* draw);
  void processIsland(btCollisionObject** bodies, int bodyCount, btPersistentManifold** manifolds,
                     int manifoldCount, int island) override;
  // Solves what is still waiting in the batch; after the last island.
  void Flush();

  void Reserve(int bodies, int manifolds, int joints);
  int BodyRoom() const { return bodies_.capacity(); }
  int ManifoldRoom() const { return manifolds_.capacity(); }

 private:
  btConstraintSolver* solver_ = nullptr;
  btDispatcher* dispatcher_ = nullptr;
  btContactSolverInfo* info_ = nullptr;
  btTypedConstraint** stepJoints_ = nullptr;
  int stepJointCount_ = 0;
  btIDebugDraw* draw_ = nullptr;
  btAlignedObjectArray<btCollisionObject*> bodies_;
  btAlignedObjectArray<btPersistentManifold*> manifolds_;
  btAlignedObjectArray<btTypedConstraint*> joints_;
};

class DynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

  // Room for steps of up to `bodies` moving bodies touching through up to `manifolds` contact
  // manifolds, in the island lists and in the batches; it only grows.
  void Reserve(int bodies, int manifolds);
  // The smallest room of the island lists and of the batches.
  int BodyRoom() const;
  int ManifoldRoom() const;

  void solveConstraints(btContactSolverInfo& info) override;

 private:
  IslandBatcher batcher_;
};

}  // namespace engine::physics_detail
