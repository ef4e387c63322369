// Bodies and colliders as Bullet objects: the records that stand for them, the shapes built from
// them, and what leaving ones leave behind for the next that join.
#include <algorithm>
#include <cmath>

#include "engine/physics/detail/bullet_world.h"
#include "engine/physics/detail/crowd_sweep.h"

namespace engine {

using namespace physics_detail;

namespace {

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

// Spare records and Bullet objects.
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

btCollisionShape* PhysicsWorld::Impl::TakeShape(const Collider& c, const Vec3& scale,
                                                ShapeKey& key) {
  key = ShapeOnly(c, scale);
  for (size_t i = shapes.size(); i-- > 0;) {
    if (!(shapes[i].key == key)) continue;
    ++shapes[i].users;
    return shapes[i].shape.get();
  }
  shapes.push_back({key, MakeShape(c, scale), 1});
  return shapes.back().shape.get();
}

void PhysicsWorld::Impl::ReleaseShape(btCollisionShape* shape) {
  if (!shape) return;
  for (size_t i = shapes.size(); i-- > 0;)
    if (shapes[i].shape.get() == shape) {
      --shapes[i].users;
      return;
    }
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
  r.loose->setCollisionShape(r.shape);
  r.loose->setWorldTransform(ColliderPose(c));
  r.loose->setUserPointer(&r);
  r.loose->setUserIndex(kLooseTag);
  int flags =
      r.owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  looseChanged = true;
  if (c.isTrigger) {
    flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    ++triggerObjects;
  }
  r.loose->setCollisionFlags(flags);
  // A static collider never needs its box refreshed by the step; one on a body moves with it.
  r.loose->forceActivationState(r.owner ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  int layer = c.object().layer();
  dynamics->addCollisionObject(r.loose.get(), FilterGroup(layer), FilterMask(layer));
  r.syncedStamp = c.transform().HierarchyStamp();
}

void PhysicsWorld::Impl::DropLoose(ColliderRecord& r) {
  if (!r.loose) return;
  looseChanged = true;
  if (!r.loose->hasContactResponse()) --triggerObjects;
  dynamics->removeCollisionObject(r.loose.get());
  spareLoose.push_back(std::move(r.loose));
  ReleaseShape(r.shape);
  r.shape = nullptr;
}

void PhysicsWorld::Impl::DropRigid(BodyRecord& r) {
  if (!r.rigid) return;
  if (r.inWorld) dynamics->removeRigidBody(r.rigid.get());
  r.inWorld = false;
  spareRigids.push_back(std::move(r.rigid));
  if (!r.compound) ReleaseShape(r.shape);
  r.shape = nullptr;
  r.ownCompound.reset();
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
  // The old shape stays until the body has its new one.
  btCollisionShape* oldShape = r.shape;
  std::unique_ptr<btCollisionShape> oldCompoundShape = std::move(r.ownCompound);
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
    r.shape = compound.get();
    r.ownCompound = std::move(compound);
    r.compound = true;
  }
  for (ColliderRecord* p : r.parts) p->syncedStamp = p->collider->transform().HierarchyStamp();
  r.uprightCapsule = r.shape->getShapeType() == CAPSULE_SHAPE_PROXYTYPE &&
                     static_cast<const btCapsuleShape*>(r.shape)->getUpAxis() == 1;
  if (r.uprightCapsule) {
    auto* capsule = static_cast<const btCapsuleShape*>(r.shape);
    r.capsuleRadius = capsule->getRadius();
    r.capsuleHalfHeight = capsule->getHalfHeight();
  }

  if (!r.rigid) {
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, r.shape);
    r.rigid = TakeRigid(info);
    r.rigid->setUserPointer(&r);
    r.rigid->setUserIndex(kBodyTag);
    // No gyroscopic term: it would turn a body whose rotation is frozen.
    r.rigid->setFlags(0);
  } else {
    r.rigid->setCollisionShape(r.shape);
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
  if (!oldCompound) ReleaseShape(oldShape);
  oldCompoundShape.reset();
}

}  // namespace engine
