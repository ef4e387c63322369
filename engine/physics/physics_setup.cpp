// Building Bullet's world from the settings, a body's settings as Bullet's, and the room made
// ahead so that a level in play does not go to the heap.
#include <BulletCollision/BroadphaseCollision/btAxisSweep3.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/detail/bullet_heap.h"
#include "engine/physics/detail/bullet_world.h"
#include "engine/physics/detail/crowd_sweep.h"
#include "engine/physics/detail/steady_integration.h"

namespace engine {

using namespace physics_detail;

namespace {

// The step's velocity factor for a drag of `drag` per second, and the per-second damping that
// gives that factor in one step.
float StepFactor(float drag, float step) {
  return 1.f / (1.f + std::max(0.f, drag) * step);
}
float DampingFor(float drag, float step) {
  return 1.f - std::pow(StepFactor(drag, step), 1.f / step);
}

}  // namespace

void PhysicsWorld::Impl::Build() {
  UseBulletHeap();
  config = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher = std::make_unique<physics_detail::Dispatcher>(config.get());
  dispatcher->setNearCallback(&NearCallback);
  if (settings.sweepBroadphase) {
    // Without the tree it keeps beside the sweep for ray casts: nothing casts rays, and keeping
    // the tree up to date as the crowd moves costs every step. Sphere queries go through every
    // proxy instead, which a crowd of a thousand does quickly.
    broadphase =
        std::make_unique<CrowdSweep>(ToBt(settings.sweepMin), ToBt(settings.sweepMax), 16384);
  } else {
    broadphase = std::make_unique<btDbvtBroadphase>();
  }
  solver = std::make_unique<physics_detail::Solver>();
  dynamics = std::make_unique<physics_detail::SteadyIntegrationWorld>(
      dispatcher.get(), broadphase.get(), solver.get(), config.get());
  filter = MakePairFilter();
  dynamics->getPairCache()->setOverlapFilterCallback(filter.get());
  dynamics->setGravity(ToBt(settings.gravity));
  dynamics->getSolverInfo().m_numIterations = settings.solverIterations;
  dynamics->getSolverInfo().m_splitImpulse = settings.splitImpulse ? 1 : 0;
  // Static colliders are moved only by us, and we update their boxes when we move them.
  dynamics->setForceUpdateAllAabbs(false);
  gContactBreakingThreshold = settings.contactBreakingThreshold;
  gContactStartedCallback = &ContactStarted;
  GridCrowd(reservedBodies);
}

void PhysicsWorld::Impl::Teardown() {
  for (auto& r : colliders) DropLoose(*r);
  for (auto& r : bodies) DropRigid(*r);
  dynamics.reset();
  solver.reset();
  broadphase.reset();
  dispatcher.reset();
  config.reset();
  filter.reset();
  spareRigids.clear();
  spareLoose.clear();
  shapes.clear();
}

void PhysicsWorld::Impl::ApplySettings(BodyRecord& r, float step) {
  Body& b = *r.body;
  AppliedSettings& a = r.applied;
  btRigidBody& rb = *r.rigid;
  if (b.centerOfMass != a.centerOfMass && a.mass >= 0) {
    // The centre of mass moves the body's origin: rebuild the shape around it.
    r.needsShape = true;
    return;
  }
  bool rotationFrozen =
      (b.constraints & BodyConstraints::FreezeRotation) == BodyConstraints::FreezeRotation;
  if (rotationFrozen != r.builtRotationFrozen ||
      (r.lonePartAtOrigin && !rb.getAngularVelocity().isZero())) {
    // The body may turn now, about its centre of mass: put its origin back there.
    r.needsShape = true;
    return;
  }
  bool massChanged = b.mass != a.mass || b.isKinematic != a.isKinematic;
  if (massChanged) {
    int flags = rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (b.isKinematic) {
      rb.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
      rb.setMassProps(0, btVector3(0, 0, 0));
      rb.setLinearVelocity(btVector3(0, 0, 0));
      rb.setAngularVelocity(btVector3(0, 0, 0));
    } else {
      rb.setCollisionFlags(flags);
      float mass = b.mass > 0 ? b.mass : 1.f;
      btVector3 inertia(0, 0, 0);
      auto* compound = dynamic_cast<btCompoundShape*>(r.shape);
      if (compound && compound->getNumChildShapes() == 0) {
        inertia = btVector3(1, 1, 1) * (0.1f * mass);
      } else {
        r.shape->calculateLocalInertia(mass, inertia);
      }
      rb.setMassProps(mass, inertia);
      rb.setGravity(dynamics->getGravity());
    }
    rb.updateInertiaTensor();
    a.mass = b.mass;
    a.isKinematic = b.isKinematic;
  }
  if (b.drag != a.drag || b.angularDrag != a.angularDrag || step != a.step) {
    rb.setDamping(DampingFor(b.drag, step), DampingFor(b.angularDrag, step));
    r.damping = StepFactor(b.drag, step);
    a.drag = b.drag;
    a.angularDrag = b.angularDrag;
    a.step = step;
  }
  if (b.constraints != a.constraints) {
    int k = b.constraints;
    r.linearFactor = btVector3(k & BodyConstraints::FreezePositionX ? 0 : 1,
                               k & BodyConstraints::FreezePositionY ? 0 : 1,
                               k & BodyConstraints::FreezePositionZ ? 0 : 1);
    rb.setLinearFactor(r.linearFactor);
    rb.setAngularFactor(btVector3(k & BodyConstraints::FreezeRotationX ? 0 : 1,
                                  k & BodyConstraints::FreezeRotationY ? 0 : 1,
                                  k & BodyConstraints::FreezeRotationZ ? 0 : 1));
    a.constraints = k;
  }
  if (b.collisionDetection != a.detection || massChanged) {
    if (b.collisionDetection == CollisionDetection::Continuous) {
      btVector3 lo, hi;
      rb.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
      btVector3 ext = (hi - lo) * 0.5f;
      float smallest = std::max(0.f, std::min({ext.x(), ext.y(), ext.z()}));
      rb.setCcdMotionThreshold(smallest * 0.5f);
      rb.setCcdSweptSphereRadius(smallest * 0.8f);
    } else {
      rb.setCcdMotionThreshold(0);
    }
    a.detection = b.collisionDetection;
  }
  a.centerOfMass = b.centerOfMass;
}

void PhysicsWorld::Impl::Reserve(int bodyCount) {
  // A crowd: each body pressed by a few others, with a contact point each.
  solver->Reserve(bodyCount, bodyCount * 4);
  dynamics->Reserve(bodyCount + 64, bodyCount * 4);
  // The lists of records and of what leaving ones leave behind.
  size_t n = static_cast<size_t>(bodyCount);
  for (auto* v : {&bodies, &spareBodies}) v->reserve(std::max(v->capacity(), n));
  for (auto* v : {&colliders, &spareColliders}) v->reserve(std::max(v->capacity(), 2 * n));
  looseColliders.reserve(std::max(looseColliders.capacity(), 2 * n));
  spareRigids.reserve(std::max(spareRigids.capacity(), n));
  // Bullet's memory for the bodies and the shapes of a crowd, kept ready.
  crowdBlocks = {{sizeof(btRigidBody), bodyCount}, {sizeof(btCapsuleShape), bodyCount}};
  KeepBlocks();
  // The records themselves, so that bodies and colliders joining in play (a wave's zombies, the
  // claw's body at a throw) make none.
  while (bodies.size() + spareBodies.size() < n) {
    // With room for the few colliders most bodies have.
    auto record = std::make_unique<BodyRecord>();
    record->parts.reserve(4);
    record->childShapes.reserve(4);
    spareBodies.push_back(std::move(record));
  }
  while (colliders.size() + spareColliders.size() < 2 * n)
    spareColliders.push_back(std::make_unique<ColliderRecord>());
  spareLoose.reserve(std::max(spareLoose.capacity(), n));
  // The loose colliders a crowd's first grabs and throws take (each made again in place when
  // taken), so the first ones do not come from the heap in the middle of play.
  const size_t looseReady = std::min<size_t>(n, 64);
  while (spareLoose.size() < looseReady)
    spareLoose.push_back(std::make_unique<btCollisionObject>());
  shapes.reserve(std::max(shapes.capacity(), 2 * n));
  retiredChildren.reserve(std::max<size_t>(retiredChildren.capacity(), 64));
  crowd.reserve(std::max(crowd.capacity(), n));
  crowdPass.Reserve(n);
  reservedBodies = std::max(reservedBodies, bodyCount);
  GridCrowd(bodyCount);
  ReservePairs(bodyCount * 4);
  dispatcher->ReserveManifolds(bodyCount * 4);
}

void PhysicsWorld::Impl::GridCrowd(int bodyCount) {
  auto* sweep = dynamic_cast<CrowdSweep*>(broadphase.get());
  if (!sweep || settings.crowdLayer < 0) return;
  const bool grid = bodyCount >= settings.crowdGridFrom || sweep->GriddingWalkers();
  const bool moving = grid != sweep->GriddingWalkers();
  sweep->GridWalkers(grid, bodyCount);
  if (!moving) return;
  // The crowd already there goes over: out of the broadphase and back in.
  for (auto& b : bodies)
    if (b->crowd && b->inWorld) {
      dynamics->removeRigidBody(b->rigid.get());
      const int layer = b->body->object().layer();
      dynamics->addRigidBody(b->rigid.get(), FilterGroup(layer), FilterMask(layer));
    }
}

void PhysicsWorld::Impl::ReserveParts(BodyRecord& r, int count) {
  size_t n = static_cast<size_t>(std::max(count, 0));
  r.parts.reserve(n);
  r.childShapes.reserve(n);
  retiredChildren.reserve(n);
  // A rebuilt compound is made while the old one still stands, and the claw's other parts may be
  // compounds too: Bullet's memory for a few of them, their children's shapes, child lists
  // (growing by doubling) and trees of the children. For the biggest catch asked for.
  if (count <= catchRoom) return;
  catchRoom = count;
  catchBlocks = {{sizeof(btCompoundShape), 4},
                 {sizeof(btDbvt), 4},
                 {sizeof(btDbvtNode), 4 * count},
                 {sizeof(btCapsuleShape), 2 * count}};
  for (size_t size = 1; size <= 2 * n; size *= 2)
    catchBlocks.push_back({size * sizeof(btCompoundShapeChild), 4});
  // Each pair the compound makes (with the ground, the walls, the zombies it sweeps through)
  // keeps a list of its children's pair algorithms, and one of the contact manifolds it gathers
  // from them each step: room for a dozen or so such pairs.
  for (size_t size = 1; size <= 2 * n; size *= 2) {
    catchBlocks.push_back({size * sizeof(btCollisionAlgorithm*), 16});
    catchBlocks.push_back({size * sizeof(btPersistentManifold*), 16});
  }
  KeepBlocks();
}

void PhysicsWorld::Impl::KeepBlocks() {
  std::vector<BulletBlocks> wants = crowdBlocks;
  wants.insert(wants.end(), catchBlocks.begin(), catchBlocks.end());
  KeepBulletBlocks(wants);
}

void PhysicsWorld::Impl::MakeSolverRoom() {
  int bodyCount = static_cast<int>(bodies.size());
  // Every manifold holds up to four points.
  int contacts = dispatcher->getNumManifolds() * 4;
  if (solver->BodyRoom() <= bodyCount || solver->ContactRoom() < contacts)
    solver->Reserve(std::max(bodyCount * 2, solver->BodyRoom()),
                    std::max(contacts * 2, solver->ContactRoom()));
  int objects = dynamics->getNumCollisionObjects(), manifolds = dispatcher->getNumManifolds();
  if (dynamics->BodyRoom() < objects || dynamics->ManifoldRoom() < manifolds)
    dynamics->Reserve(std::max(objects * 2, dynamics->BodyRoom()),
                      std::max(manifolds * 2, dynamics->ManifoldRoom()));
}

}  // namespace engine
