#include <BulletCollision/BroadphaseCollision/btAxisSweep3.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/physics/bullet_heap.h"
#include "engine/physics/bullet_world.h"
#include "engine/physics/crowd_sweep.h"
#include "engine/physics/steady_integration.h"

namespace engine {

using namespace physics_detail;

namespace {

bool Finite(const Vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
// Every body's pose and speeds are checked twice a step, so the check goes without a branch per
// number: infinity and NaN are the floats whose exponent bits are all set, and adding one to the
// exponent of the magnitude carries into the top bit for them alone. The carries of any number
// of components are or-ed together and tested once.
uint32_t Overflow(float f) {
  return (std::bit_cast<uint32_t>(f) & 0x7fffffffu) + 0x00800000u;
}
uint32_t Overflow(const btVector3& v) {
  return Overflow(v.x()) | Overflow(v.y()) | Overflow(v.z());
}
// Checked on the matrix itself: turning it into a quaternion for the check cost every body a
// conversion in every step.
uint32_t Overflow(const btTransform& t) {
  const btMatrix3x3& m = t.getBasis();
  return Overflow(t.getOrigin()) | Overflow(m[0]) | Overflow(m[1]) | Overflow(m[2]);
}
bool Finite(uint32_t overflow) {
  return (overflow & 0x80000000u) == 0;
}
bool Finite(const btTransform& t) {
  return Finite(Overflow(t));
}
// `q * v`. A turn about the vertical leaves a point on the vertical axis where it is, to the bit
// (every product in the turn is a zero, and adding a zero changes no coordinate): a walking
// character's body, which sits on its capsule's centre above its origin, skips the products.
Vec3 Turned(const Quat& q, const Vec3& v) {
  if (q.x == 0 && q.z == 0 && std::isfinite(q.w) && std::isfinite(q.y) &&
      std::bit_cast<uint32_t>(v.x) == 0 && std::bit_cast<uint32_t>(v.z) == 0 &&
      std::bit_cast<uint32_t>(v.y) != 0x80000000u && std::isfinite(v.y))
    return v;
  return q * v;
}
Vec3 AbsScale(const Transform& t) {
  return glm::abs(t.LossyScale());
}
float MaxOf(float a, float b) {
  return a > b ? a : b;
}

// The shape of one collider at the given (absolute) scale, centred on its origin.
std::unique_ptr<btCollisionShape> MakeShape(const Collider& c, const Vec3& scale) {
  // Content refuses sizes that are not positive; game code writing one gets a sliver.
  const Vec3 s = glm::max(scale, Vec3(1e-4f));
  auto other = [&](int axis) {
    return axis == 0 ? MaxOf(s.y, s.z) : axis == 1 ? MaxOf(s.x, s.z) : MaxOf(s.x, s.y);
  };
  std::unique_ptr<btCollisionShape> shape;
  switch (c.Shape()) {
    case ColliderShape::Box: {
      Vec3 half = glm::max(static_cast<const BoxCollider&>(c).size * s * 0.5f, Vec3(1e-4f));
      shape = std::make_unique<btBoxShape>(ToBt(half));
      float smallest = std::min({half.x, half.y, half.z});
      shape->setMargin(std::min(0.04f, smallest * 0.2f));
      break;
    }
    case ColliderShape::Sphere:
      shape = std::make_unique<btSphereShape>(std::max(
          1e-4f, static_cast<const SphereCollider&>(c).radius * MaxOf(s.x, MaxOf(s.y, s.z))));
      break;
    case ColliderShape::Capsule: {
      auto& cap = static_cast<const CapsuleCollider&>(c);
      int axis = std::clamp(cap.direction, 0, 2);
      float r = std::max(1e-4f, cap.radius * other(axis));
      float h = std::max(0.f, cap.height * s[axis] - 2 * r);
      if (axis == 0) shape = std::make_unique<btCapsuleShapeX>(r, h);
      if (axis == 1) shape = std::make_unique<btCapsuleShape>(r, h);
      if (axis == 2) shape = std::make_unique<btCapsuleShapeZ>(r, h);
      break;
    }
    case ColliderShape::Cylinder: {
      auto& cyl = static_cast<const CylinderCollider&>(c);
      int axis = std::clamp(cyl.direction, 0, 2);
      float r = std::max(1e-4f, cyl.radius * other(axis));
      float h = std::max(1e-4f, cyl.height * s[axis] * 0.5f);
      btVector3 half(r, r, r);
      half[axis] = h;
      if (axis == 0) shape = std::make_unique<btCylinderShapeX>(half);
      if (axis == 1) shape = std::make_unique<btCylinderShape>(half);
      if (axis == 2) shape = std::make_unique<btCylinderShapeZ>(half);
      shape->setMargin(std::min(0.04f, std::min(r, h) * 0.2f));
      break;
    }
  }
  return shape;
}

}  // namespace

ShapeKey physics_detail::KeyOf(const Collider& c) {
  ShapeKey k;
  k.kind = int(c.Shape());
  k.center = c.center;
  k.trigger = c.isTrigger;
  k.scale = AbsScale(c.transform());
  switch (c.Shape()) {
    case ColliderShape::Box:
      k.size = static_cast<const BoxCollider&>(c).size;
      break;
    case ColliderShape::Sphere:
      k.radius = static_cast<const SphereCollider&>(c).radius;
      break;
    case ColliderShape::Capsule:
    case ColliderShape::Cylinder: {
      auto& round = static_cast<const AxialCollider&>(c);
      k.radius = round.radius, k.height = round.height, k.direction = round.direction;
      break;
    }
  }
  return k;
}

namespace {

// KeyOf(c) == key, for a key KeyOf made, without making one: every collider is asked every step,
// and most have changed nothing. The parts a shape has no use for are the defaults in both.
bool SameKey(const Collider& c, const ShapeKey& key) {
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

// The step's velocity factor for a drag of `drag` per second, and the per-second damping that
// gives that factor in one step.
float StepFactor(float drag, float step) {
  return 1.f / (1.f + std::max(0.f, drag) * step);
}
float DampingFor(float drag, float step) {
  return 1.f - std::pow(StepFactor(drag, step), 1.f / step);
}

}  // namespace

namespace {

thread_local PhysicsWorld::Impl* g_stepping = nullptr;

void ContactStarted(btPersistentManifold* const& m) {
  if (g_stepping) g_stepping->OnContactStarted(m);
}

// The owner side of a Bullet object: the body it belongs to, or null for a static collider.
const BodyRecord* OwnerOf(const btCollisionObject* o) {
  if (o->getUserIndex() == kBodyTag) return static_cast<const BodyRecord*>(o->getUserPointer());
  return static_cast<const ColliderRecord*>(o->getUserPointer())->owner;
}
int LayerOf(const btCollisionObject* o) {
  if (o->getUserIndex() == kBodyTag)
    return static_cast<const BodyRecord*>(o->getUserPointer())->body->object().layer();
  return static_cast<const ColliderRecord*>(o->getUserPointer())->collider->object().layer();
}

// Pairs enter Bullet's pair cache only when something there can report: layers are left to the
// per-step check so that a layer change counts at once without rebuilding pairs.
class Filter : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    if (!a->getUserPointer() || !b->getUserPointer()) return true;  // someone else's object
    const BodyRecord* oa = OwnerOf(a);
    const BodyRecord* ob = OwnerOf(b);
    if (!oa && !ob) return false;
    // Two of the walking crowd: kept apart by the crowd's own pass, not by contacts.
    if (oa && ob && oa->crowd && ob->crowd && a->getUserIndex() == kBodyTag &&
        b->getUserIndex() == kBodyTag)
      return false;
    return oa != ob;
  }
};

void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                  const btDispatcherInfo& info) {
  if (!PhysicsWorld::Impl::PairAllowed(*pair.m_pProxy0, *pair.m_pProxy1)) {
    // A pair that stopped colliding keeps its pair, but not its old contact points.
    if (pair.m_algorithm && g_stepping) {
      btManifoldArray& manifolds = g_stepping->scratchManifolds;
      manifolds.resize(0);
      pair.m_algorithm->getAllContactManifolds(manifolds);
      for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
    }
    return;
  }
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

}  // namespace

// Every proxy carries its layer's bit as its filter group and the layers it collides with as its
// mask (see SetFilter), so the per-step check reads the two proxies and nothing else. Every
// object in the simulation belongs to a live body or collider while it steps: the ones that
// left are taken out by the flush that starts the step.
bool PhysicsWorld::Impl::PairAllowed(const btBroadphaseProxy& a, const btBroadphaseProxy& b) {
  return (a.m_collisionFilterGroup & b.m_collisionFilterMask) != 0 &&
         (b.m_collisionFilterGroup & a.m_collisionFilterMask) != 0;
}

namespace {
int FilterGroup(int layer) {
  return layer >= 0 && layer < Layers::kCount ? static_cast<int>(1u << layer) : 0;
}
int FilterMask(int layer) {
  return static_cast<int>(Layers::CollisionMask(layer));
}
}  // namespace

void PhysicsWorld::Impl::SetFilter(btCollisionObject& o) {
  btBroadphaseProxy* proxy = o.getBroadphaseHandle();
  if (!proxy) return;
  int layer = LayerOf(&o);
  proxy->m_collisionFilterGroup = FilterGroup(layer);
  proxy->m_collisionFilterMask = FilterMask(layer);
}

void PhysicsWorld::Impl::RefreshFiltersIfLayersChanged() {
  bool same = true;
  for (int i = 0; i < Layers::kCount; ++i) {
    uint32_t m = Layers::CollisionMask(i);
    if (m != layerMasks[i]) same = false, layerMasks[i] = m;
  }
  if (same) return;
  for (auto& b : bodies)
    if (b->rigid && b->inWorld) SetFilter(*b->rigid);
  for (auto& c : colliders)
    if (c->loose) SetFilter(*c->loose);
}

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
  filter = std::make_unique<Filter>();
  dynamics->getPairCache()->setOverlapFilterCallback(filter.get());
  dynamics->setGravity(ToBt(settings.gravity));
  dynamics->getSolverInfo().m_numIterations = settings.solverIterations;
  dynamics->getSolverInfo().m_splitImpulse = settings.splitImpulse ? 1 : 0;
  // Static colliders are moved only by us, and we update their boxes when we move them.
  dynamics->setForceUpdateAllAabbs(false);
  gContactBreakingThreshold = settings.contactBreakingThreshold;
  gContactStartedCallback = &ContactStarted;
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
  spareShapes.clear();
}

// ---- records ----

// ---- spare records and Bullet objects ----
// A pooled enemy leaves the simulation at every death and joins it again at every spawn: what
// it leaves behind is kept and made as new for the next one that joins, so a level in play
// does not go to the heap for it.

namespace {
// What a shape is made of: the collider's key without what does not go into the shape.
ShapeKey ShapeOnly(const Collider& c, const Vec3& scale) {
  ShapeKey k = KeyOf(c);
  k.center = Vec3(0);
  k.trigger = false;
  k.scale = scale;
  return k;
}
}  // namespace

std::unique_ptr<btCollisionShape> PhysicsWorld::Impl::TakeShape(const Collider& c,
                                                                const Vec3& scale, ShapeKey& key) {
  key = ShapeOnly(c, scale);
  // Shapes made from equal keys are equal: a spare one serves as it is.
  for (size_t i = spareShapes.size(); i-- > 0;) {
    if (!(spareShapes[i].key == key)) continue;
    std::unique_ptr<btCollisionShape> shape = std::move(spareShapes[i].shape);
    spareShapes[i] = std::move(spareShapes.back());
    spareShapes.pop_back();
    return shape;
  }
  return MakeShape(c, scale);
}

void PhysicsWorld::Impl::SpareShape(std::unique_ptr<btCollisionShape> shape, const ShapeKey& key) {
  if (!shape || shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) return;
  spareShapes.push_back({key, std::move(shape)});
}

std::unique_ptr<btRigidBody> PhysicsWorld::Impl::TakeRigid(
    const btRigidBody::btRigidBodyConstructionInfo& info) {
  if (spareRigids.empty()) return std::make_unique<btRigidBody>(info);
  // Made again in place: a body as new, in memory that is already there.
  btRigidBody* rb = spareRigids.back().release();
  spareRigids.pop_back();
  rb->~btRigidBody();
  new (rb) btRigidBody(info);
  return std::unique_ptr<btRigidBody>(rb);
}

std::unique_ptr<btCollisionObject> PhysicsWorld::Impl::TakeLoose() {
  if (spareLoose.empty()) return std::make_unique<btCollisionObject>();
  btCollisionObject* o = spareLoose.back().release();
  spareLoose.pop_back();
  o->~btCollisionObject();
  new (o) btCollisionObject();
  return std::unique_ptr<btCollisionObject>(o);
}

BodyRecord* PhysicsWorld::Impl::AddBody(Body& b) {
  std::unique_ptr<BodyRecord> rec;
  if (spareBodies.empty()) {
    rec = std::make_unique<BodyRecord>();
  } else {
    rec = std::move(spareBodies.back());
    spareBodies.pop_back();
    // As new, but keeping the room its lists had.
    std::vector<ColliderRecord*> parts = std::move(rec->parts);
    std::vector<std::unique_ptr<btCollisionShape>> children = std::move(rec->childShapes);
    parts.clear();
    children.clear();
    *rec = BodyRecord{};
    rec->parts = std::move(parts);
    rec->childShapes = std::move(children);
  }
  rec->body = &b;
  rec->seq = nextSeq++;
  BodyRecord* out = rec.get();
  bodies.push_back(std::move(rec));
  MarkSubtree(b.object());
  dirty = true;
  return out;
}

void PhysicsWorld::Impl::RemoveBody(Body& b) {
  BodyRecord* r = b.record_;
  if (!r) return;
  // A pooled object comes back at rest.
  b.velocity_ = Vec3(0);
  b.angularVelocity_ = Vec3(0);
  r->body = nullptr;
  for (ColliderRecord* p : r->parts) p->needsOwner = true;
  MarkSubtree(b.object());
  dirty = true;
}

ColliderRecord* PhysicsWorld::Impl::AddCollider(Collider& c) {
  std::unique_ptr<ColliderRecord> rec;
  if (spareColliders.empty()) {
    rec = std::make_unique<ColliderRecord>();
  } else {
    rec = std::move(spareColliders.back());
    spareColliders.pop_back();
    *rec = ColliderRecord{};
  }
  rec->collider = &c;
  rec->seq = nextSeq++;
  rec->key = KeyOf(c);
  ColliderRecord* out = rec.get();
  colliders.push_back(std::move(rec));
  dirty = true;
  return out;
}

void PhysicsWorld::Impl::RemoveCollider(Collider& c) {
  ColliderRecord* r = c.record_;
  if (!r) return;
  PurgeTriggers(r->seq);
  r->collider = nullptr;
  dirty = true;
}

void PhysicsWorld::Impl::MarkSubtree(SceneObject& o) {
  for (size_t i = 0; i < o.ComponentCount(); ++i)
    if (auto* c = ComponentCast<Collider>(&o.ComponentAt(i)))
      if (c->record_) c->record_->needsOwner = true;
  Transform& t = o.transform();
  for (size_t i = 0; i < t.ChildCount(); ++i) MarkSubtree(t.Child(i).object());
  dirty = true;
}

void PhysicsWorld::Impl::PurgeTriggers(uint32_t seq) {
  auto gone = [&](const TriggerPair& p) { return p.seqA == seq || p.seqB == seq; };
  triggers.erase(std::remove_if(triggers.begin(), triggers.end(), gone), triggers.end());
}

BodyRecord* PhysicsWorld::Impl::FindOwner(Collider& c) const {
  for (SceneObject* o = &c.object(); o; o = o->parent()) {
    for (size_t i = 0; i < o->ComponentCount(); ++i) {
      auto* b = ComponentCast<Body>(&o->ComponentAt(i));
      if (b && b->record_ && b->record_->body) return b->record_;
    }
  }
  return nullptr;
}

void PhysicsWorld::Impl::Detach(ColliderRecord& r) {
  DropLoose(r);
  if (r.owner && r.part >= 0) {
    auto& parts = r.owner->parts;
    auto at = std::find(parts.begin(), parts.end(), &r);
    if (at != parts.end()) parts.erase(at);
    for (size_t i = 0; i < parts.size(); ++i) parts[i]->part = static_cast<int>(i);
    r.owner->needsShape = true;
  }
  r.owner = nullptr;
  r.part = -1;
}

void PhysicsWorld::Impl::Attach(ColliderRecord& r, BodyRecord* owner) {
  r.owner = owner;
  r.parentSeen = r.collider->object().parent();
  if (JoinsShape(r, owner)) {
    // Parts keep joining order so that a compound's child index is stable.
    auto& parts = owner->parts;
    auto at =
        std::find_if(parts.begin(), parts.end(), [&](ColliderRecord* p) { return p->seq > r.seq; });
    parts.insert(at, &r);
    for (size_t i = 0; i < parts.size(); ++i) parts[i]->part = static_cast<int>(i);
    owner->needsShape = true;
  } else {
    BuildLoose(r);
  }
}

// A solid collider joins its body's shape when it shares the body's layer. One on another layer
// (something carried under a character) stays a Bullet object of its own that follows its
// transform, so that it collides by its own layer; it still belongs to the body for reports.
bool PhysicsWorld::Impl::JoinsShape(const ColliderRecord& r, const BodyRecord* owner) {
  return owner && r.Solid() && r.collider->object().layer() == owner->body->object().layer();
}

void PhysicsWorld::Impl::OnLayerChanged(SceneObject& o) {
  for (size_t i = 0; i < o.ComponentCount(); ++i) {
    Component& c = o.ComponentAt(i);
    if (auto* col = ComponentCast<Collider>(&c); col && col->record_) {
      col->record_->needsOwner = true;
      if (col->record_->loose) SetFilter(*col->record_->loose);
      dirty = true;
    }
    if (auto* b = ComponentCast<Body>(&c); b && b->record_) {
      for (auto& r : colliders)
        if (r->owner == b->record_) r->needsOwner = true;
      if (b->record_->rigid && b->record_->inWorld) SetFilter(*b->record_->rigid);
      dirty = true;
    }
  }
}

btTransform PhysicsWorld::Impl::ColliderPose(const Collider& c) const {
  const Transform& t = c.transform();
  btTransform pose(ToBt(t.Rotation()), ToBt(t.Position()));
  pose.setOrigin(pose * ToBt(c.center * t.LossyScale()));
  return pose;
}

btTransform PhysicsWorld::Impl::BodyPose(BodyRecord& r) const {
  const Transform& t = r.body->transform();
  btTransform pose(ToBt(t.Rotation()), ToBt(t.Position()));
  pose.setOrigin(pose * ToBt(r.origin));
  return pose;
}

btTransform PhysicsWorld::Impl::PartLocal(BodyRecord& r, const Collider& c) const {
  return BodyPose(r).inverse() * ColliderPose(c);
}

void PhysicsWorld::Impl::BuildLoose(ColliderRecord& r) {
  DropLoose(r);
  Collider& c = *r.collider;
  r.shape = TakeShape(c, AbsScale(c.transform()), r.shapeKey);
  r.loose = TakeLoose();
  r.loose->setCollisionShape(r.shape.get());
  r.loose->setWorldTransform(ColliderPose(c));
  r.loose->setUserPointer(&r);
  r.loose->setUserIndex(kLooseTag);
  int flags =
      r.owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  r.loose->setCollisionFlags(flags);
  // A static collider never needs its box refreshed by the step; one on a body moves with it.
  r.loose->forceActivationState(r.owner ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  int layer = c.object().layer();
  dynamics->addCollisionObject(r.loose.get(), FilterGroup(layer), FilterMask(layer));
  r.syncedStamp = c.transform().HierarchyStamp();
}

void PhysicsWorld::Impl::DropLoose(ColliderRecord& r) {
  if (!r.loose) return;
  dynamics->removeCollisionObject(r.loose.get());
  spareLoose.push_back(std::move(r.loose));
  SpareShape(std::move(r.shape), r.shapeKey);
}

void PhysicsWorld::Impl::DropRigid(BodyRecord& r) {
  if (!r.rigid) return;
  if (r.inWorld) dynamics->removeRigidBody(r.rigid.get());
  r.inWorld = false;
  spareRigids.push_back(std::move(r.rigid));
  if (!r.compound) SpareShape(std::move(r.shape), r.shapeKey);
  r.shape.reset();
  r.childShapes.clear();
}

void PhysicsWorld::Impl::BuildBody(BodyRecord& r) {
  Body& b = *r.body;
  btVector3 velocity = ToBt(b.velocity_), angular = ToBt(b.angularVelocity_);
  if (r.rigid) {
    velocity = r.rigid->getLinearVelocity();
    angular = r.rigid->getAngularVelocity();
  }
  r.builtRotationFrozen =
      (b.constraints & BodyConstraints::FreezeRotation) == BodyConstraints::FreezeRotation;
  r.origin = b.centerOfMass;
  r.lonePartAtOrigin = false;
  if (r.parts.size() == 1 && r.builtRotationFrozen && angular.isZero() &&
      &r.parts[0]->collider->object() == &b.object()) {
    // Where the centre of mass sits only matters to turning, which this body never does by
    // itself: the body may sit on its collider instead.
    btTransform local = PartLocal(r, *r.parts[0]->collider);
    if (std::abs(std::abs(local.getRotation().w()) - 1.f) < 1e-6f && Finite(local)) {
      r.origin += FromBt(local.getOrigin());
      r.lonePartAtOrigin = true;
    }
  }
  btTransform pose = BodyPose(r);
  if (!Finite(pose)) pose = r.lastPose;
  if (r.rigid && r.inWorld) dynamics->removeRigidBody(r.rigid.get());
  r.inWorld = false;
  std::unique_ptr<btCollisionShape> oldShape = std::move(r.shape);
  ShapeKey oldKey = r.shapeKey;
  bool oldCompound = r.compound;
  // The old children wait in a list kept for them while the new shape is made, and the record
  // keeps its own list's room (made for the catch on a claw): a grab that rebuilds the claw's
  // compound makes no list.
  std::vector<std::unique_ptr<btCollisionShape>>& oldChildren = retiredChildren;
  for (auto& child : r.childShapes) oldChildren.push_back(std::move(child));
  r.childShapes.clear();

  // One collider right on the centre of mass goes in as it is; anything else is a compound.
  bool direct = false;
  if (r.parts.size() == 1) {
    Collider& c = *r.parts[0]->collider;
    btTransform local = PartLocal(r, c);
    direct = r.lonePartAtOrigin || (local.getOrigin().length2() < 1e-12f &&
                                    std::abs(std::abs(local.getRotation().w()) - 1.f) < 1e-6f);
  }
  if (direct) {
    Collider& c = *r.parts[0]->collider;
    r.shape = TakeShape(c, AbsScale(c.transform()), r.shapeKey);
    r.compound = false;
  } else {
    auto compound = std::make_unique<btCompoundShape>(r.parts.size() > 4);
    for (ColliderRecord* p : r.parts) {
      Collider& c = *p->collider;
      r.childShapes.push_back(MakeShape(c, AbsScale(c.transform())));
      compound->addChildShape(PartLocal(r, c), r.childShapes.back().get());
    }
    r.shape = std::move(compound);
    r.compound = true;
  }
  for (ColliderRecord* p : r.parts) p->syncedStamp = p->collider->transform().HierarchyStamp();

  if (!r.rigid) {
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, r.shape.get());
    r.rigid = TakeRigid(info);
    r.rigid->setUserPointer(&r);
    r.rigid->setUserIndex(kBodyTag);
    // No gyroscopic term: it would turn a body whose rotation is frozen.
    r.rigid->setFlags(0);
  } else {
    r.rigid->setCollisionShape(r.shape.get());
  }
  r.rigid->setWorldTransform(pose);
  r.rigid->setInterpolationWorldTransform(pose);
  r.rigid->setLinearVelocity(velocity);
  r.rigid->setAngularVelocity(angular);
  r.rigid->forceActivationState(DISABLE_DEACTIVATION);
  r.applied = AppliedSettings{};  // everything applied again with the new shape
  ApplySettings(r, lastStep);
  r.crowd = CrowdMember(r);
  CrowdSweep::MarkWalker(*r.rigid, r.crowd);
  int layer = b.object().layer();
  dynamics->addRigidBody(r.rigid.get(), FilterGroup(layer), FilterMask(layer));
  r.inWorld = true;
  r.needsShape = false;
  r.lastPose = pose;
  r.syncedStamp = b.transform().HierarchyStamp();
  oldChildren.clear();
  if (!oldCompound) SpareShape(std::move(oldShape), oldKey);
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
      auto* compound = dynamic_cast<btCompoundShape*>(r.shape.get());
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

namespace {

// Takes the records that left out of a list kept in joining order (`seq`), handing each to
// `drop`, and leaves the rest in joining order. They leave as they always have, the last record
// moving into each gap: the order in which they are dropped decides the order of Bullet's own
// lists, and with it every contact's. The records moved are then the latest to have joined, so
// they go back at the end, in their order, behind the others, which keep theirs: a sort of the
// whole list (a thousand records read through their pointers) cost a crowd more than the flush.
template <class Record, class Gone, class Drop>
void DropLeft(std::vector<std::unique_ptr<Record>>& list, Gone&& gone, Drop&& drop) {
  constexpr size_t kRoom = 32;
  size_t filled[kRoom];  // the gaps that took in a record from the end
  size_t gaps = 0;
  bool many = false;
  for (size_t i = 0; i < list.size();) {
    if (!gone(*list[i])) {
      ++i;
      continue;
    }
    drop(list[i]);
    list[i] = std::move(list.back());
    list.pop_back();
    if (i == list.size()) continue;
    if (gaps == kRoom)
      many = true;
    else if (gaps == 0 || filled[gaps - 1] != i)
      filled[gaps++] = i;
  }
  auto bySeq = [](const auto& a, const auto& b) { return a->seq < b->seq; };
  if (many) {
    std::sort(list.begin(), list.end(), bySeq);
    return;
  }
  // Gaps past the end were taken away again; the rest, in place order, once each.
  size_t n = 0;
  for (size_t k = 0; k < gaps; ++k)
    if (filled[k] < list.size()) filled[n++] = filled[k];
  if (n == 0) return;
  std::sort(filled, filled + n);
  n = static_cast<size_t>(std::unique(filled, filled + n) - filled);
  std::unique_ptr<Record> moved[kRoom];
  for (size_t k = 0; k < n; ++k) moved[k] = std::move(list[filled[k]]);
  size_t to = filled[0];
  for (size_t from = filled[0], k = 0; from < list.size(); ++from) {
    if (k < n && from == filled[k]) {
      ++k;
      continue;
    }
    list[to++] = std::move(list[from]);
  }
  std::sort(moved, moved + n, bySeq);
  for (size_t k = 0; k < n; ++k) list[to++] = std::move(moved[k]);
}

}  // namespace

void PhysicsWorld::Impl::Flush() {
  if (!dirty) return;
  dirty = false;
  // Reports and queries are in joining order, and so is the building below.
  // Colliders that left.
  DropLeft(
      colliders, [](const ColliderRecord& r) { return !r.collider; },
      [&](std::unique_ptr<ColliderRecord>& r) {
        Detach(*r);
        spareColliders.push_back(std::move(r));
      });
  // Bodies that left: their colliders look for a new owner below.
  DropLeft(
      bodies, [](const BodyRecord& r) { return !r.body; },
      [&](std::unique_ptr<BodyRecord>& rp) {
        BodyRecord& r = *rp;
        for (ColliderRecord* p : r.parts) {
          p->owner = nullptr;
          p->part = -1;
          p->needsOwner = true;
        }
        for (auto& c : colliders)
          if (c->owner == &r) {
            DropLoose(*c);
            c->owner = nullptr;
            c->needsOwner = true;
          }
        DropRigid(r);
        spareBodies.push_back(std::move(rp));
      });
  for (auto& c : colliders) {
    if (!c->needsOwner) continue;
    c->needsOwner = false;
    BodyRecord* owner = FindOwner(*c->collider);
    bool inShape = c->part >= 0;
    if (owner == c->owner && (c->loose || inShape) && inShape == JoinsShape(*c, owner)) continue;
    Detach(*c);
    Attach(*c, owner);
  }
  for (auto& b : bodies)
    if (b->needsShape) BuildBody(*b);
}

// ---- the step ----

void PhysicsWorld::Impl::SyncIn(float step) {
  crowd.clear();
  for (auto& rp : bodies) {
    BodyRecord& r = *rp;
    ApplySettings(r, step);
    if (r.needsShape) BuildBody(r);
    btRigidBody& rb = *r.rigid;
    Body& b = *r.body;
    uint64_t stamp = b.transform().HierarchyStamp();
    if (stamp != r.syncedStamp) {
      btTransform pose = BodyPose(r);
      if (!Finite(pose)) {
        Log::Debug("physics: ", b.object().name, " got a position that is not a number; ",
                   "its body goes back to its last valid state");
        pose = r.lastPose;
        rb.setLinearVelocity(r.lastVelocity);
        rb.setAngularVelocity(r.lastAngular);
        btQuaternion q = pose.getRotation();
        Quat rot = FromBt(q);
        b.transform().SetPositionAndRotation(FromBt(pose.getOrigin()) - rot * r.origin, rot);
        stamp = b.transform().HierarchyStamp();
      }
      rb.setWorldTransform(pose);
      rb.setInterpolationWorldTransform(pose);
      r.syncedStamp = stamp;
    }
    SyncCrowd(r);
    if (r.compound) {
      auto* compound = static_cast<btCompoundShape*>(r.shape.get());
      for (ColliderRecord* p : r.parts) {
        uint64_t ps = p->collider->transform().HierarchyStamp();
        if (ps == p->syncedStamp) continue;
        p->syncedStamp = ps;
        if (&p->collider->object() != &b.object())
          compound->updateChildTransform(p->part, PartLocal(r, *p->collider), false);
      }
      compound->recalculateLocalAabb();
    }
    if (r.hasMove) {
      r.hasMove = false;
      btTransform pose = rb.getWorldTransform();
      btVector3 target = ToBt(r.moveTarget) + pose.getBasis() * ToBt(r.origin);
      btVector3 delta = (target - pose.getOrigin()) * r.linearFactor;
      if (b.isKinematic) {
        pose.setOrigin(pose.getOrigin() + delta);
        rb.setWorldTransform(pose);  // Bullet turns the move into the push velocity
      } else {
        btVector3 v = delta / step - rb.getGravity() * r.linearFactor * step;
        rb.setLinearVelocity(v / r.damping);
      }
    }
    if (r.applied.constraints & BodyConstraints::FreezePosition) {
      rb.setLinearVelocity(rb.getLinearVelocity() * r.linearFactor);
      r.frozenAt = rb.getWorldTransform().getOrigin();
    }
    if (!Finite(Overflow(rb.getLinearVelocity()) | Overflow(rb.getAngularVelocity()))) {
      Log::Debug("physics: ", b.object().name, " got a velocity that is not a number; ",
                 "its body goes back to its last valid state");
      rb.setLinearVelocity(r.lastVelocity);
      rb.setAngularVelocity(r.lastAngular);
    }
  }
  for (auto& cp : colliders) {
    ColliderRecord& c = *cp;
    if (!c.loose) continue;
    uint64_t stamp = c.collider->transform().HierarchyStamp();
    if (stamp == c.syncedStamp) continue;
    c.syncedStamp = stamp;
    btTransform pose = ColliderPose(*c.collider);
    if (!Finite(pose)) {
      Log::Debug("physics: ", c.collider->object().name,
                 " got a position that is not a number; its collider stays where it was");
      continue;
    }
    c.loose->setWorldTransform(pose);
    dynamics->updateSingleAabb(c.loose.get());
  }
}

void PhysicsWorld::Impl::SyncOut() {
  for (auto& rp : bodies) {
    BodyRecord& r = *rp;
    btRigidBody& rb = *r.rigid;
    Body& b = *r.body;
    if (b.isKinematic && rb.getWorldTransform() == r.lastPose) continue;
    btTransform pose = rb.getWorldTransform();
    int k = r.applied.constraints;
    if (k & BodyConstraints::FreezePosition) {
      btVector3 o = pose.getOrigin();
      if (k & BodyConstraints::FreezePositionX) o.setX(r.frozenAt.x());
      if (k & BodyConstraints::FreezePositionY) o.setY(r.frozenAt.y());
      if (k & BodyConstraints::FreezePositionZ) o.setZ(r.frozenAt.z());
      pose.setOrigin(o);
      rb.setWorldTransform(pose);
    }
    if (!Finite(Overflow(pose) | Overflow(rb.getLinearVelocity()) |
                Overflow(rb.getAngularVelocity()))) {
      Log::Debug("physics: ", b.object().name,
                 " left the simulation's numbers; its body goes back to its last valid state");
      pose = r.lastPose;
      rb.setWorldTransform(pose);
      rb.setInterpolationWorldTransform(pose);
      rb.setLinearVelocity(r.lastVelocity);
      rb.setAngularVelocity(r.lastAngular);
    }
    if (r.builtRotationFrozen && rb.getAngularVelocity().isZero()) {
      // It cannot have turned: its rotation is the one it was given, and reading it back out
      // of Bullet's matrix would only add rounding.
      Transform& t = b.transform();
      t.SetPosition(FromBt(pose.getOrigin()) - Turned(t.Rotation(), r.origin));
    } else {
      Quat rot = FromBt(pose.getRotation());
      b.transform().SetPositionAndRotation(FromBt(pose.getOrigin()) - rot * r.origin, rot);
    }
    r.syncedStamp = b.transform().HierarchyStamp();
    r.lastPose = pose;
    r.lastVelocity = rb.getLinearVelocity();
    r.lastAngular = rb.getAngularVelocity();
  }
}

ColliderRecord* PhysicsWorld::Impl::PartOf(const btCollisionObject* o, int index) const {
  if (!o->getUserPointer()) return nullptr;
  if (o->getUserIndex() == kLooseTag) return static_cast<ColliderRecord*>(o->getUserPointer());
  auto* r = static_cast<BodyRecord*>(o->getUserPointer());
  if (r->parts.empty()) return nullptr;
  if (r->compound && index >= 0 && index < static_cast<int>(r->parts.size()))
    return r->parts[index];
  return r->parts[0];
}

void PhysicsWorld::Impl::OnContactStarted(btPersistentManifold* m) {
  const btCollisionObject* a = m->getBody0();
  const btCollisionObject* b = m->getBody1();
  if (!a->hasContactResponse() || !b->hasContactResponse()) return;  // triggers: see below
  if (m->getNumContacts() == 0) return;
  const btManifoldPoint& pt = m->getContactPoint(0);
  ColliderRecord* ca = PartOf(a, pt.m_index0);
  ColliderRecord* cb = PartOf(b, pt.m_index1);
  if (!ca || !cb || !ca->collider || !cb->collider) return;
  auto velocityAt = [](const btCollisionObject* o, const btVector3& p) {
    const btRigidBody* rb = btRigidBody::upcast(o);
    if (!rb) return btVector3(0, 0, 0);
    return rb->getVelocityInLocalPoint(p - rb->getCenterOfMassPosition());
  };
  btVector3 point = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
  CollisionEvent e;
  e.point = FromBt(point);
  e.normal = FromBt(pt.m_normalWorldOnB);
  e.relativeVelocity = FromBt(velocityAt(a, point) - velocityAt(b, point));
  if (ca->seq > cb->seq) {
    std::swap(ca, cb);
    e.normal = -e.normal;
    e.relativeVelocity = -e.relativeVelocity;
  }
  e.a = ca->collider;
  e.b = cb->collider;
  e.seqA = ca->seq;
  e.seqB = cb->seq;
  collisions.push_back(e);
}

void PhysicsWorld::Impl::CollectTriggers() {
  current.clear();
  int n = dispatcher->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    const btCollisionObject* a = m->getBody0();
    const btCollisionObject* b = m->getBody1();
    if (a->hasContactResponse() && b->hasContactResponse()) continue;
    int touching = -1;
    for (int p = 0; p < m->getNumContacts(); ++p)
      if (m->getContactPoint(p).getDistance() <= 0) {
        touching = p;
        break;
      }
    if (touching < 0) continue;
    const btManifoldPoint& pt = m->getContactPoint(touching);
    ColliderRecord* ca = PartOf(a, pt.m_index0);
    ColliderRecord* cb = PartOf(b, pt.m_index1);
    if (!ca || !cb || !ca->collider || !cb->collider) continue;
    if (ca->seq > cb->seq) std::swap(ca, cb);
    TriggerPair tp;
    tp.key = (uint64_t(ca->seq) << 32) | cb->seq;
    tp.a = ca->collider;
    tp.b = cb->collider;
    tp.seqA = ca->seq;
    tp.seqB = cb->seq;
    current.push_back(tp);
  }
  std::sort(current.begin(), current.end());
  current.erase(
      std::unique(current.begin(), current.end(),
                  [](const TriggerPair& x, const TriggerPair& y) { return x.key == y.key; }),
      current.end());
  // Enter and stay in pair order, then the exits.
  size_t i = 0, j = 0;
  while (i < current.size() || j < triggers.size()) {
    if (j >= triggers.size() || (i < current.size() && current[i].key < triggers[j].key)) {
      triggerEvents.push_back({ReportKind::TriggerEnter, current[i++]});
    } else if (i >= current.size() || triggers[j].key < current[i].key) {
      triggerEvents.push_back({ReportKind::TriggerExit, triggers[j++]});
    } else {
      triggerEvents.push_back({ReportKind::TriggerStay, current[i++]});
      ++j;
    }
  }
  // Exits after the rest, in their order: a stable partition by hand, because the library's
  // takes a buffer from the heap each time.
  exitScratch.clear();
  size_t kept = 0;
  for (size_t k = 0; k < triggerEvents.size(); ++k) {
    if (triggerEvents[k].kind == ReportKind::TriggerExit) {
      exitScratch.push_back(triggerEvents[k]);
    } else {
      if (kept != k) triggerEvents[kept] = triggerEvents[k];
      ++kept;
    }
  }
  triggerEvents.erase(triggerEvents.begin() + static_cast<std::ptrdiff_t>(kept),
                      triggerEvents.end());
  triggerEvents.insert(triggerEvents.end(), exitScratch.begin(), exitScratch.end());
  triggers.swap(current);
}

void PhysicsWorld::Impl::Reserve(int bodyCount) {
  // A crowd: each body pressed by a few others, with a contact point each.
  solver->Reserve(bodyCount, bodyCount * 4);
  dynamics->Reserve(bodyCount + 64, bodyCount * 4);
  // The lists of records and of what leaving ones leave behind.
  size_t n = static_cast<size_t>(bodyCount);
  for (auto* v : {&bodies, &spareBodies}) v->reserve(std::max(v->capacity(), n));
  for (auto* v : {&colliders, &spareColliders}) v->reserve(std::max(v->capacity(), 2 * n));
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
  spareShapes.reserve(std::max(spareShapes.capacity(), 2 * n));
  retiredChildren.reserve(std::max<size_t>(retiredChildren.capacity(), 64));
  crowd.reserve(std::max(crowd.capacity(), n));
  crowdPass.Reserve(n);
  ReservePairs(bodyCount * 4);
  dispatcher->ReserveManifolds(bodyCount * 4);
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
  // keeps a list of its children's pair algorithms: room for a dozen or so such pairs.
  for (size_t size = 1; size <= 2 * n; size *= 2)
    catchBlocks.push_back({size * sizeof(btCollisionAlgorithm*), 16});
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

void PhysicsWorld::Impl::Step(float step) {
  lastStep = step;
  for (auto& cp : colliders) {
    ColliderRecord& c = *cp;
    if (!c.collider) continue;
    // A collider moved under another parent may belong to another body now.
    if (c.collider->object().parent() != c.parentSeen) {
      c.needsOwner = true;
      dirty = true;
    }
    // Sizes, centre, scale and the trigger flag may be written at any time.
    if (SameKey(*c.collider, c.key)) continue;
    ShapeKey key = KeyOf(*c.collider);
    bool triggerChanged = key.trigger != c.key.trigger;
    c.key = key;
    if (triggerChanged || c.needsOwner) {
      Detach(c);
      c.needsOwner = true;
      dirty = true;
    } else if (c.loose) {
      BuildLoose(c);
    } else if (c.owner) {
      c.owner->needsShape = true;
    }
  }
  Flush();
  RefreshFiltersIfLayersChanged();
  MakeSolverRoom();
  SyncIn(step);
  g_stepping = this;
  dynamics->stepSimulation(step, 0, step);
  g_stepping = nullptr;
  SeparateCrowd();
  SyncOut();
  std::sort(collisions.begin(), collisions.end(), [](const auto& x, const auto& y) {
    return x.seqA != y.seqA ? x.seqA < y.seqA : x.seqB < y.seqB;
  });
  CollectTriggers();
}

// ---- delivery ----

namespace {

template <class F>
void CallHooks(SceneObject& o, F&& f) {
  size_t n = o.ComponentCount();
  for (size_t i = 0; i < n && i < o.ComponentCount(); ++i) {
    if (!o.ActiveInHierarchy()) return;
    Component& c = o.ComponentAt(i);
    if (c.enabled()) f(c);
  }
}

template <class F>
void Send(Collider& c, F&& f) {
  SceneObject& own = c.object();
  Body* body = c.AttachedBody();
  CallHooks(own, f);
  if (body && &body->object() != &own) CallHooks(body->object(), f);
}

}  // namespace

// The collider, if it is still the one that made the contact and still takes part.
Collider* PhysicsWorld::Impl::Live(const Ref<Collider>& ref, uint32_t seq) {
  Collider* c = ref.Get();
  if (!c || !c->IsActiveAndEnabled() || !c->record_ || c->record_->seq != seq) return nullptr;
  return c;
}

void PhysicsWorld::Impl::Deliver() {
  // Hooks may start new steps of bookkeeping (flushes, removals): deliver from a copy.
  delivering.swap(collisions);
  collisions.clear();
  deliveringTriggers.swap(triggerEvents);
  triggerEvents.clear();
  for (const CollisionEvent& e : delivering) {
    Collider* a = Live(e.a, e.seqA);
    Collider* b = Live(e.b, e.seqB);
    if (!a || !b) continue;
    Collision forA{a, b, b->AttachedBody(), e.point, e.normal, e.relativeVelocity};
    Collision forB{b, a, a->AttachedBody(), e.point, -e.normal, -e.relativeVelocity};
    Send(*a, [&](Component& c) { c.OnCollisionEnter(forA); });
    a = Live(e.a, e.seqA);
    b = Live(e.b, e.seqB);
    if (!a || !b) continue;
    forB.otherBody = a->AttachedBody();
    Send(*b, [&](Component& c) { c.OnCollisionEnter(forB); });
  }
  for (const TriggerEvent& e : deliveringTriggers) {
    const TriggerPair& p = e.pair;
    for (int side = 0; side < 2; ++side) {
      Collider* a = Live(p.a, p.seqA);
      Collider* b = Live(p.b, p.seqB);
      if (!a || !b) break;
      Collider& self = side == 0 ? *a : *b;
      Collider& other = side == 0 ? *b : *a;
      Send(self, [&](Component& c) {
        switch (e.kind) {
          case ReportKind::TriggerEnter:
            c.OnTriggerEnter(other);
            break;
          case ReportKind::TriggerStay:
            c.OnTriggerStay(other);
            break;
          case ReportKind::TriggerExit:
            c.OnTriggerExit(other);
            break;
        }
      });
    }
  }
  delivering.clear();
  deliveringTriggers.clear();
}

// ---- queries ----

namespace {

float Clamp(float v, float lo, float hi) {
  return v < lo ? lo : v > hi ? hi : v;
}

// Squared distance from a point (in the shape's own frame) to the segment along `axis` from
// -half to half through the origin.
float SegmentDistance2(const btVector3& p, int axis, float half) {
  btVector3 q(0, 0, 0);
  q[axis] = Clamp(p[axis], -half, half);
  return (p - q).length2();
}

bool SphereTouches(const btCollisionShape* shape, const btTransform& pose, const btVector3& centre,
                   float radius) {
  btVector3 p = pose.invXform(centre);
  switch (shape->getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE: {
      float r = static_cast<const btSphereShape*>(shape)->getRadius() + radius;
      return p.length2() <= r * r;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      auto* cap = static_cast<const btCapsuleShape*>(shape);
      float r = cap->getRadius() + radius;
      return SegmentDistance2(p, cap->getUpAxis(), cap->getHalfHeight()) <= r * r;
    }
    case BOX_SHAPE_PROXYTYPE: {
      btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
      btVector3 q(Clamp(p.x(), -h.x(), h.x()), Clamp(p.y(), -h.y(), h.y()),
                  Clamp(p.z(), -h.z(), h.z()));
      return (p - q).length2() <= radius * radius;
    }
    case CYLINDER_SHAPE_PROXYTYPE: {
      auto* cyl = static_cast<const btCylinderShape*>(shape);
      int axis = cyl->getUpAxis();
      btVector3 h = cyl->getHalfExtentsWithMargin();
      float half = h[axis];
      float r = cyl->getRadius();
      float along = p[axis];
      btVector3 radial = p;
      radial[axis] = 0;
      float rl = radial.length();
      float dr = std::max(0.f, rl - r);
      float da = std::max(0.f, std::abs(along) - half);
      return dr * dr + da * da <= radius * radius;
    }
    default: {
      btVector3 lo, hi;
      shape->getAabb(pose, lo, hi);
      btVector3 q(Clamp(centre.x(), lo.x(), hi.x()), Clamp(centre.y(), lo.y(), hi.y()),
                  Clamp(centre.z(), lo.z(), hi.z()));
      return (centre - q).length2() <= radius * radius;
    }
  }
}

struct QueryCollector : btBroadphaseAabbCallback {
  btVector3 centre;
  float radius = 0;
  uint32_t mask = 0;
  std::vector<std::pair<uint32_t, Collider*>>* found = nullptr;

  void Consider(ColliderRecord& r, const btCollisionShape* shape, const btTransform& pose) {
    if (!r.collider || !(mask & (1u << r.collider->object().layer()))) return;
    if (SphereTouches(shape, pose, centre, radius)) found->push_back({r.seq, r.collider});
  }

  bool process(const btBroadphaseProxy* proxy) override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!o->getUserPointer()) return true;
    if (o->getUserIndex() == kLooseTag) {
      auto* r = static_cast<ColliderRecord*>(o->getUserPointer());
      Consider(*r, o->getCollisionShape(), o->getWorldTransform());
      return true;
    }
    auto* b = static_cast<BodyRecord*>(o->getUserPointer());
    if (!b->body) return true;
    if (!b->compound) {
      if (!b->parts.empty()) Consider(*b->parts[0], o->getCollisionShape(), o->getWorldTransform());
      return true;
    }
    auto* compound = static_cast<const btCompoundShape*>(o->getCollisionShape());
    for (size_t i = 0; i < b->parts.size() && int(i) < compound->getNumChildShapes(); ++i)
      Consider(*b->parts[i], compound->getChildShape(int(i)),
               o->getWorldTransform() * compound->getChildTransform(int(i)));
    return true;
  }
};

}  // namespace

void PhysicsWorld::Impl::Query(const Vec3& centre, float radius, uint32_t mask,
                               std::vector<Collider*>& out) {
  out.clear();
  if (!Finite(centre) || !std::isfinite(radius) || radius < 0) return;
  Flush();
  static thread_local std::vector<std::pair<uint32_t, Collider*>> found;
  found.clear();
  // Room for every collider there is: a query never finds more, and so asks for no memory in
  // play once the level has made its room.
  found.reserve(colliders.capacity());
  out.reserve(colliders.capacity());
  QueryCollector q;
  q.centre = ToBt(centre);
  q.radius = radius;
  q.mask = mask;
  q.found = &found;
  btVector3 r(radius, radius, radius);
  broadphase->aabbTest(q.centre - r, q.centre + r, q);
  std::sort(found.begin(), found.end());
  for (auto& f : found) out.push_back(f.second);
}

// ---- the service ----

PhysicsWorld::PhysicsWorld(World& world) : impl_(std::make_unique<Impl>(world)) {}
PhysicsWorld::~PhysicsWorld() {
  // Components still registered keep pointers to their records: let them go first.
  for (auto& b : impl_->bodies)
    if (b->body) b->body->record_ = nullptr, b->body->physics_ = nullptr;
  for (auto& c : impl_->colliders)
    if (c->collider) c->collider->record_ = nullptr, c->collider->physics_ = nullptr;
}

void PhysicsWorld::Configure(const PhysicsSettings& settings) {
  Impl& m = *impl_;
  for (auto& b : m.bodies) {
    if (b->rigid) {
      if (b->body) {
        b->body->velocity_ = FromBt(b->rigid->getLinearVelocity());
        b->body->angularVelocity_ = FromBt(b->rigid->getAngularVelocity());
      }
      m.DropRigid(*b);
    }
    b->needsShape = true;
  }
  for (auto& c : m.colliders) {
    m.DropLoose(*c);
    c->needsOwner = true;
    c->part = -1;
    c->owner = nullptr;
  }
  for (auto& b : m.bodies) b->parts.clear();
  m.triggers.clear();
  m.Teardown();
  m.settings = settings;
  m.Build();
  m.dirty = true;
  m.Flush();
}

const PhysicsSettings& PhysicsWorld::Settings() const {
  return impl_->settings;
}

namespace {
PhysicsSettings& Defaults() {
  static PhysicsSettings defaults;
  return defaults;
}
}  // namespace

void PhysicsWorld::SetDefaultSettings(const PhysicsSettings& settings) {
  Defaults() = settings;
}

const PhysicsSettings& PhysicsWorld::DefaultSettings() {
  return Defaults();
}

void PhysicsWorld::Reserve(int bodies) {
  impl_->Reserve(std::max(0, bodies));
  Body::ReserveStorage(bodies);
}

void PhysicsWorld::PhysicsStep(float step) {
  impl_->Step(step);
}

void PhysicsWorld::DeliverContacts() {
  impl_->Deliver();
}

void PhysicsWorld::EndOfFrame() {
  impl_->Flush();
}

void PhysicsWorld::OnLayerChanged(SceneObject& o) {
  impl_->OnLayerChanged(o);
}

void PhysicsWorld::OverlapSphere(const Vec3& centre, float radius, uint32_t layerMask,
                                 std::vector<Collider*>& out) {
  impl_->Query(centre, radius, layerMask, out);
}

size_t PhysicsWorld::BodyCount() const {
  size_t n = 0;
  for (auto& b : impl_->bodies) n += b->body != nullptr;
  return n;
}

}  // namespace engine
