#pragma once
// Private to the physics module: how bodies and colliders map onto Bullet objects.
#include <btBulletDynamicsCommon.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/layers.h"
#include "engine/physics/detail/bullet_heap.h"
#include "engine/physics/detail/crowd_separation.h"
#include "engine/physics/detail/dynamics_world.h"
#include "engine/physics/physics.h"

namespace engine::physics_detail {

inline btVector3 ToBt(const Vec3& v) {
  return btVector3(v.x, v.y, v.z);
}
inline Vec3 FromBt(const btVector3& v) {
  return Vec3(v.x(), v.y(), v.z());
}
inline btQuaternion ToBt(const Quat& q) {
  return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quat FromBt(const btQuaternion& q) {
  return Quat(q.w(), q.x(), q.y(), q.z());
}

// A size, mass or radius that content may give: finite and above zero.
inline bool Positive(float v) {
  return std::isfinite(v) && v > 0;
}

inline bool Finite(const Vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
// Every body's pose and speeds are checked twice a step, so the check goes without a branch per
// number: infinity and NaN are the floats whose exponent bits are all set, and adding one to the
// exponent of the magnitude carries into the top bit for them alone. The carries of any number
// of components are or-ed together and tested once.
inline uint32_t Overflow(float f) {
  return (std::bit_cast<uint32_t>(f) & 0x7fffffffu) + 0x00800000u;
}
inline uint32_t Overflow(const btVector3& v) {
  return Overflow(v.x()) | Overflow(v.y()) | Overflow(v.z());
}
// Checked on the matrix itself: turning it into a quaternion for the check cost every body a
// conversion in every step.
inline uint32_t Overflow(const btTransform& t) {
  const btMatrix3x3& m = t.getBasis();
  return Overflow(t.getOrigin()) | Overflow(m[0]) | Overflow(m[1]) | Overflow(m[2]);
}
inline bool Finite(uint32_t overflow) {
  return (overflow & 0x80000000u) == 0;
}
inline bool Finite(const btTransform& t) {
  return Finite(Overflow(t));
}
inline Vec3 AbsScale(const Transform& t) {
  return glm::abs(t.LossyScale());
}

// A proxy's filter: its layer's bit as the group, the layers it collides with as the mask.
inline int FilterGroup(int layer) {
  return layer >= 0 && layer < Layers::kCount ? static_cast<int>(1u << layer) : 0;
}
inline int FilterMask(int layer) {
  return static_cast<int>(Layers::CollisionMask(layer));
}

// Which record a Bullet object's user pointer holds.
enum : int { kBodyTag = 1, kLooseTag = 2 };

struct BodyRecord;

// What a collider's Bullet shape was built from; a change means building it again.
struct ShapeKey {
  int kind = -1;
  Vec3 size{0, 0, 0}, center{0, 0, 0}, scale{0, 0, 0};
  float radius = 0, height = 0;
  int direction = 0;
  bool trigger = false;
  bool operator==(const ShapeKey&) const = default;
};
ShapeKey KeyOf(const Collider& c);

// KeyOf(c) == key, for a key KeyOf made, without making one: every collider is asked every step,
// and most have changed nothing. The parts a shape has no use for are the defaults in both.
inline bool SameKey(const Collider& c, const ShapeKey& key) {
  const ColliderShape shape = c.Shape();
  if (int(shape) != key.kind || c.isTrigger != key.trigger || c.center != key.center) return false;
  switch (shape) {
    case ColliderShape::Box:
      if (static_cast<const BoxCollider&>(c).size != key.size) return false;
      break;
    case ColliderShape::Sphere:
      if (static_cast<const SphereCollider&>(c).radius != key.radius) return false;
      break;
    case ColliderShape::Capsule:
    case ColliderShape::Cylinder: {
      auto& round = static_cast<const AxialCollider&>(c);
      if (round.radius != key.radius || round.height != key.height ||
          round.direction != key.direction)
        return false;
      break;
    }
  }
  return AbsScale(c.transform()) == key.scale;
}

struct ColliderRecord {
  Collider* collider = nullptr;  // null once the collider left (the record waits for the flush)
  uint32_t seq = 0;              // joining order: the order of reports and query results
  BodyRecord* owner = nullptr;
  int part = -1;           // index in owner->parts when solid on a body
  bool needsOwner = true;  // owner to be looked up again at the next flush
  SceneObject* parentSeen = nullptr;
  uint64_t syncedStamp = 0;
  ShapeKey key;
  // A collider with no body, or a trigger, is a Bullet object of its own.
  std::unique_ptr<btCollisionObject> loose;
  btCollisionShape* shape = nullptr;  // shared (see PhysicsWorld::Impl::shapes)
  ShapeKey shapeKey;                  // what `shape` was made of
  bool Solid() const { return collider && !collider->isTrigger; }
};

struct AppliedSettings {
  float mass = -1, drag = -1, angularDrag = -1, step = -1;
  Vec3 centerOfMass{0, 0, 0};
  int constraints = -1;
  bool isKinematic = false;
  CollisionDetection detection = CollisionDetection::Discrete;
};

struct BodyRecord {
  // What every step reads or writes comes first, together: a crowd's step goes over every
  // record twice, and each line of a record it touches is another miss once the crowd outgrows
  // the cache.
  Body* body = nullptr;  // null once the body left
  std::unique_ptr<btRigidBody> rigid;
  AppliedSettings applied;
  uint64_t syncedStamp = 0;
  // Where the simulated body sits in its object (unscaled): the centre of mass, or, for a body
  // that cannot turn and has one collider off its origin (a character's capsule), that
  // collider's centre, so that its shape goes in as it is rather than in a compound. Nothing
  // tells the two apart while the body does not turn; a written turn rebuilds it the usual way.
  Vec3 origin{0, 0, 0};
  bool compound = false;
  bool lonePartAtOrigin = false;  // origin moved onto the lone collider
  bool builtRotationFrozen = false;
  bool needsShape = true;
  bool hasMove = false;
  // One of the walking crowd (PhysicsSettings::crowdLayer): no pairs with the crowd's others.
  bool crowd = false;
  // Its shape is one capsule upright along its own y, of this radius and half height (kept from
  // when it was built, so a crowd's step does not go to every shape to ask).
  bool uprightCapsule = false;
  bool inWorld = false;
  Vec3 moveTarget{0, 0, 0};
  float damping = 1;    // velocity factor of one step of drag
  int crowdIndex = -1;  // its place in this step's crowd, when one
  float capsuleRadius = 0, capsuleHalfHeight = 0;
  btVector3 linearFactor{1, 1, 1};
  btVector3 frozenAt{0, 0, 0};
  // The last state that was all finite, to fall back on when game code writes NaN.
  btTransform lastPose = btTransform::getIdentity();
  btVector3 lastVelocity{0, 0, 0}, lastAngular{0, 0, 0};
  std::vector<ColliderRecord*> parts;  // its size is asked at every step of a crowd
  // Read when the body is built or its shape changes.
  uint32_t seq = 0;
  // Its shape: shared with every other of the same make (see PhysicsWorld::Impl::shapes), or
  // its own compound.
  btCollisionShape* shape = nullptr;
  std::unique_ptr<btCollisionShape> ownCompound;
  ShapeKey shapeKey;  // what `shape` was made of, when not a compound
  std::vector<std::unique_ptr<btCollisionShape>> childShapes;
};

enum class ReportKind { TriggerEnter, TriggerStay, TriggerExit };

struct CollisionEvent {
  Ref<Collider> a, b;
  uint32_t seqA = 0, seqB = 0;
  Vec3 point, normal, relativeVelocity;  // normal from b toward a; velocity of a minus b
};

struct TriggerPair {
  uint64_t key = 0;  // lower seq in the high half
  Ref<Collider> a, b;
  uint32_t seqA = 0, seqB = 0;
  bool operator<(const TriggerPair& o) const { return key < o.key; }
};

struct TriggerEvent {
  ReportKind kind;
  TriggerPair pair;
};

// Bullet's solver sizes its working lists to each step's need, exactly: a crowd whose largest
// group of touching bodies grows by one sends it back to the heap. Room is made ahead instead,
// for the whole world, at level start and whenever the world outgrows it (doubling).
class Solver : public btSequentialImpulseConstraintSolver {
 public:
  void Reserve(int bodies, int contacts) {
    if (m_tmpSolverBodyPool.capacity() < bodies + 1) m_tmpSolverBodyPool.reserve(bodies + 1);
    if (m_tmpSolverContactConstraintPool.capacity() < contacts) {
      m_tmpSolverContactConstraintPool.reserve(contacts);
      m_orderTmpConstraintPool.reserve(contacts);
    }
    // Friction: one direction for each contact point, as the solver is set up.
    if (m_tmpSolverContactFrictionConstraintPool.capacity() < contacts) {
      m_tmpSolverContactFrictionConstraintPool.reserve(contacts);
      m_orderFrictionConstraintPool.reserve(contacts);
    }
  }
  int BodyRoom() const { return m_tmpSolverBodyPool.capacity(); }
  int ContactRoom() const {
    int a = m_tmpSolverContactConstraintPool.capacity(), b = m_orderTmpConstraintPool.capacity();
    return a < b ? a : b;
  }
};

// Bullet's dispatcher lists every contact manifold it holds and grows that list as a step first
// needs more: room is made ahead with the rest of a crowd's.
class Dispatcher : public btCollisionDispatcher {
 public:
  using btCollisionDispatcher::btCollisionDispatcher;
  void ReserveManifolds(int count) {
    if (m_manifoldsPtr.capacity() < count) m_manifoldsPtr.reserve(count);
  }
};

// Keeps out of Bullet's pair cache the pairs that can never report (physics_contacts.cpp).
std::unique_ptr<btOverlapFilterCallback> MakePairFilter();

}  // namespace engine::physics_detail

namespace engine {

// The simulation behind PhysicsWorld.
struct PhysicsWorld::Impl {
  using BodyRecord = physics_detail::BodyRecord;
  using ColliderRecord = physics_detail::ColliderRecord;
  using CollisionEvent = physics_detail::CollisionEvent;
  using TriggerPair = physics_detail::TriggerPair;
  using TriggerEvent = physics_detail::TriggerEvent;

  World& world;
  PhysicsSettings settings;

  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<physics_detail::Dispatcher> dispatcher;
  std::unique_ptr<btBroadphaseInterface> broadphase;
  std::unique_ptr<physics_detail::Solver> solver;
  std::unique_ptr<physics_detail::DynamicsWorld> dynamics;
  std::unique_ptr<btOverlapFilterCallback> filter;

  std::vector<std::unique_ptr<BodyRecord>> bodies;
  std::vector<std::unique_ptr<ColliderRecord>> colliders;
  // Shapes made from equal keys are equal and never change, so every collider of one make (a
  // crowd of one kind of zombie) shares one: a step reads it for every pair and box, and a
  // thousand copies of it were a thousand more lines to bring from memory. One that no collider
  // uses any more waits for the next of its make.
  struct SharedShape {
    physics_detail::ShapeKey key;
    std::unique_ptr<btCollisionShape> shape;
    int users = 0;
  };
  std::vector<SharedShape> shapes;
  // Left behind by bodies and colliders that went, for the next ones that join.
  std::vector<std::unique_ptr<BodyRecord>> spareBodies;
  std::vector<std::unique_ptr<ColliderRecord>> spareColliders;
  std::vector<std::unique_ptr<btRigidBody>> spareRigids;
  std::vector<std::unique_ptr<btCollisionObject>> spareLoose;
  std::vector<std::unique_ptr<btCollisionShape>> retiredChildren;  // BuildBody's, kept
  // The Bullet memory kept ready for the crowd (Reserve) and for the biggest catch (ReserveParts).
  std::vector<physics_detail::BulletBlocks> crowdBlocks, catchBlocks;
  int catchRoom = 0;
  int reservedBodies = 0;  // the most Reserve was asked for
  uint32_t nextSeq = 1;
  // Trigger colliders in the simulation: with none, and no overlap left to end, a step has no
  // trigger report to look for.
  int triggerObjects = 0;
  // The colliders that are Bullet objects of their own, in joining order, made again from
  // `colliders` whenever one is built or dropped or the list changes: the step follows their
  // transforms without going to every body's collider to ask.
  std::vector<ColliderRecord*> looseColliders;
  bool looseChanged = false;
  bool dirty = false;
  float lastStep = 0.02f;

  std::vector<CollisionEvent> collisions, delivering;
  std::vector<TriggerPair> triggers, current;
  std::vector<TriggerEvent> triggerEvents, deliveringTriggers, exitScratch;
  btManifoldArray scratchManifolds;
  uint32_t layerMasks[Layers::kCount] = {};  // the layer table the proxies' filters were set from
  // The walking crowd of this step, in body order, and the pass that keeps it apart.
  std::vector<BodyRecord*> crowd;
  physics_detail::CrowdSeparation crowdPass;

  explicit Impl(World& w) : world(w) {
    settings = PhysicsWorld::DefaultSettings();
    Build();
    // Room for a busy step's reports, so a steady game does not grow them.
    for (auto* v : {&collisions, &delivering}) v->reserve(256);
    for (auto* v : {&triggers, &current}) v->reserve(128);
    for (auto* v : {&triggerEvents, &deliveringTriggers, &exitScratch}) v->reserve(256);
  }
  ~Impl() { Teardown(); }

  void Build();
  void Teardown();

  // Records.
  BodyRecord* AddBody(Body& b);
  void RemoveBody(Body& b);
  ColliderRecord* AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void MarkSubtree(SceneObject& o);
  void Flush();
  BodyRecord* FindOwner(Collider& c) const;
  void Attach(ColliderRecord& r, BodyRecord* owner);
  static bool JoinsShape(const ColliderRecord& r, const BodyRecord* owner);
  void OnLayerChanged(SceneObject& o);
  void Detach(ColliderRecord& r);
  btCollisionShape* TakeShape(const Collider& c, const Vec3& scale, physics_detail::ShapeKey& key);
  void ReleaseShape(btCollisionShape* shape);
  std::unique_ptr<btRigidBody> TakeRigid(const btRigidBody::btRigidBodyConstructionInfo& info);
  std::unique_ptr<btCollisionObject> TakeLoose();
  void BuildLoose(ColliderRecord& r);
  void DropLoose(ColliderRecord& r);
  void BuildBody(BodyRecord& r);
  void DropRigid(BodyRecord& r);
  btTransform BodyPose(BodyRecord& r) const;
  btTransform ColliderPose(const Collider& c) const;
  btTransform PartLocal(BodyRecord& r, const Collider& c) const;
  void ApplySettings(BodyRecord& r, float step);
  void PurgeTriggers(uint32_t seq);

  // Steps.
  void Reserve(int bodyCount);
  void ReserveParts(physics_detail::BodyRecord& r, int count);
  // A world made ready for a big crowd keeps it in the sweep's grid (PhysicsSettings).
  void GridCrowd(int bodyCount);
  void KeepBlocks();
  void MakeSolverRoom();
  void Step(float step);
  void PrefetchBody(size_t i, size_t n) const;
  void PrefetchCollider(size_t i, size_t n) const;
  void SyncIn(float step);
  void SyncOut();
  void CollectTriggers();
  void Deliver();
  static Collider* Live(const Ref<Collider>& ref, uint32_t seq);
  void OnContactStarted(btPersistentManifold* m);
  ColliderRecord* PartOf(const btCollisionObject* o, int index) const;
  static bool PairAllowed(const btBroadphaseProxy& a, const btBroadphaseProxy& b);
  // Bullet's hooks into the step (physics_contacts.cpp): they report to the world that steps.
  static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                           const btDispatcherInfo& info);
  static void ContactStarted(btPersistentManifold* const& m);
  static thread_local Impl* stepping;
  // The object's layer as its proxy's filter group and mask.
  void SetFilter(btCollisionObject& o);
  // The layer table is process-wide and may change under a running world.
  void RefreshFiltersIfLayersChanged();
  // The walking crowd (physics_crowd.cpp).
  bool CrowdMember(const BodyRecord& r) const;
  // Takes the body into the crowd or out of it when it became or stopped being one, and lists
  // it for this step's pass.
  void SyncCrowd(BodyRecord& r);
  void SeparateCrowd();
  void MarkLeaning();
  // Room for this many pairs in the broadphase's pair list.
  void ReservePairs(int pairs);

  void Query(const Vec3& centre, float radius, uint32_t mask, std::vector<Collider*>& out);
  void ReserveQueryResults(std::vector<Collider*>& out) const;
};

}  // namespace engine
