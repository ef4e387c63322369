#include "engine/physics/detail/dynamics_world.h"

#include <algorithm>

namespace engine::physics_detail {

namespace {

// Bullet's island manager keeps the lists it gathers an island's bodies and contacts in to
// itself, and grows them in the middle of a step when a crowd makes a bigger island than any
// before. Room is made in them through the one door the language leaves to private members:
// naming them in an explicit instantiation.
using IslandBodies = btAlignedObjectArray<btCollisionObject*> btSimulationIslandManager::*;
using IslandContacts = btAlignedObjectArray<btPersistentManifold*> btSimulationIslandManager::*;
struct IslandBodiesTag {};
struct IslandContactsTag {};
IslandBodies MemberOf(IslandBodiesTag);
IslandContacts MemberOf(IslandContactsTag);
template <class Tag, class Member, Member M>
struct IslandList {
  friend Member MemberOf(Tag) { return M; }
};
template struct IslandList<IslandBodiesTag, IslandBodies,
                           &btSimulationIslandManager::m_islandBodies>;
template struct IslandList<IslandContactsTag, IslandContacts,
                           &btSimulationIslandManager::m_islandmanifold>;

// The island a joint belongs to: its first body's, or its second's when the first is static.
int IslandOf(const btTypedConstraint* joint) {
  int a = joint->getRigidBodyA().getIslandTag();
  return a >= 0 ? a : joint->getRigidBodyB().getIslandTag();
}

struct ByIsland {
  bool operator()(const btTypedConstraint* a, const btTypedConstraint* b) const {
    return IslandOf(a) < IslandOf(b);
  }
};

template <class T>
void Grow(btAlignedObjectArray<T>& list, int room) {
  if (list.capacity() < room) list.reserve(room);
}

}  // namespace

// ---- batches ----

void IslandBatcher::Begin(btConstraintSolver* solver, btDispatcher* dispatcher,
                          btContactSolverInfo* info, btTypedConstraint** joints, int jointCount,
                          btIDebugDraw* draw) {
  solver_ = solver;
  dispatcher_ = dispatcher;
  info_ = info;
  stepJoints_ = joints;
  stepJointCount_ = jointCount;
  draw_ = draw;
  bodies_.resize(0);
  manifolds_.resize(0);
  joints_.resize(0);
}

void IslandBatcher::processIsland(btCollisionObject** bodies, int bodyCount,
                                  btPersistentManifold** manifolds, int manifoldCount, int island) {
  // Islands not split: the whole world is one group, with every joint.
  if (island < 0) {
    solver_->solveGroup(bodies, bodyCount, manifolds, manifoldCount, stepJoints_, stepJointCount_,
                        *info_, draw_, dispatcher_);
    return;
  }
  // The island's joints: a run of the sorted list.
  btTypedConstraint** first = nullptr;
  int jointCount = 0;
  int i = 0;
  while (i < stepJointCount_ && IslandOf(stepJoints_[i]) != island) ++i;
  if (i < stepJointCount_) first = &stepJoints_[i];
  for (; i < stepJointCount_; ++i) jointCount += IslandOf(stepJoints_[i]) == island;

  if (info_->m_minimumSolverBatchSize <= 1) {
    solver_->solveGroup(bodies, bodyCount, manifolds, manifoldCount, first, jointCount, *info_,
                        draw_, dispatcher_);
    return;
  }
  for (int b = 0; b < bodyCount; ++b) bodies_.push_back(bodies[b]);
  for (int m = 0; m < manifoldCount; ++m) manifolds_.push_back(manifolds[m]);
  for (int j = 0; j < jointCount; ++j) joints_.push_back(first[j]);
  if (joints_.size() + manifolds_.size() > info_->m_minimumSolverBatchSize) Flush();
}

void IslandBatcher::Flush() {
  solver_->solveGroup(bodies_.size() ? &bodies_[0] : nullptr, bodies_.size(),
                      manifolds_.size() ? &manifolds_[0] : nullptr, manifolds_.size(),
                      joints_.size() ? &joints_[0] : nullptr, joints_.size(), *info_, draw_,
                      dispatcher_);
  bodies_.resize(0);
  manifolds_.resize(0);
  joints_.resize(0);
}

void IslandBatcher::Reserve(int bodies, int manifolds, int joints) {
  Grow(bodies_, bodies);
  Grow(manifolds_, manifolds);
  Grow(joints_, joints);
}

// ---- world ----

void DynamicsWorld::Reserve(int bodies, int manifolds) {
  bodies = std::max(bodies, 0);
  manifolds = std::max(manifolds, 0);
  btSimulationIslandManager& islands = *getSimulationIslandManager();
  // The union of bodies is sized to the world at every step; room beyond that stays.
  btUnionFind& unions = islands.getUnionFind();
  int elements = unions.getNumElements();
  unions.allocate(std::max(elements, bodies));
  unions.allocate(elements);
  Grow(islands.*MemberOf(IslandBodiesTag{}), bodies);
  Grow(islands.*MemberOf(IslandContactsTag{}), manifolds);
  batcher_.Reserve(bodies, manifolds, m_constraints.size());
}

int DynamicsWorld::BodyRoom() const {
  const btSimulationIslandManager& islands = *getSimulationIslandManager();
  return std::min((islands.*MemberOf(IslandBodiesTag{})).capacity(), batcher_.BodyRoom());
}

int DynamicsWorld::ManifoldRoom() const {
  const btSimulationIslandManager& islands = *getSimulationIslandManager();
  return std::min((islands.*MemberOf(IslandContactsTag{})).capacity(), batcher_.ManifoldRoom());
}

// As Bullet's own world solves, with the batcher above in place of its gatherer.
void DynamicsWorld::solveConstraints(btContactSolverInfo& info) {
  m_sortedConstraints.resize(m_constraints.size());
  for (int i = 0; i < m_constraints.size(); ++i) m_sortedConstraints[i] = m_constraints[i];
  m_sortedConstraints.quickSort(ByIsland());
  btTypedConstraint** joints = m_sortedConstraints.size() ? &m_sortedConstraints[0] : nullptr;
  batcher_.Begin(m_constraintSolver, getDispatcher(), &info, joints, m_sortedConstraints.size(),
                 getDebugDrawer());
  m_constraintSolver->prepareSolve(getNumCollisionObjects(), getDispatcher()->getNumManifolds());
  m_islandManager->buildAndProcessIslands(getDispatcher(), this, &batcher_);
  batcher_.Flush();
  m_constraintSolver->allSolved(info, getDebugDrawer());
}

}  // namespace engine::physics_detail
