/*
 * Carries calls on bodies and colliders over to Bullet and describes their fields for loading and
 * checking. Enabling a component obtains a record from the physics world, and the calls reach the
 * simulation through it until disabling clears it. Velocity and force calls first fetch the Bullet
 * body, building it if it is still pending; with none to be had, velocities are kept in the
 * component and forces are mostly dropped. Overlap queries are passed on to the current world's
 * physics service.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/registry.h"
#include "engine/physics/bullet_world.h"

namespace engine {

using namespace physics_detail;

namespace {

// The finite test turns away infinity, which the comparison alone would let through; NaN fails
// both.
bool Positive(float v) {
  return std::isfinite(v) && v > 0;
}
// Zeroes the components along frozen world axes, so a body frozen in y given (1, 2, 3) gets (1, 0,
// 3).
Vec3 Masked(const Vec3& v, int constraints) {
  return Vec3(constraints & BodyConstraints::FreezePositionX ? 0 : v.x,
              constraints & BodyConstraints::FreezePositionY ? 0 : v.y,
              constraints & BodyConstraints::FreezePositionZ ? 0 : v.z);
}

}  // namespace

// ---- Body ----

void Body::Describe(Fields& f) {
  f("mass", mass);
  f("drag", drag);
  f("angularDrag", angularDrag);
  f("centerOfMass", centerOfMass);
  f("constraints", constraints);
  f("isKinematic", isKinematic);
  f("collisionDetection", collisionDetection);
}

void Body::Validate(FieldProblems& problems) const {
  if (!Positive(mass)) problems.push_back({"mass", "must be a positive number"});
  if (!std::isfinite(drag) || drag < 0) problems.push_back({"drag", "must not be negative"});
  if (!std::isfinite(angularDrag) || angularDrag < 0)
    problems.push_back({"angularDrag", "must not be negative"});
  // A bit outside FreezeAll is refused, since it would name no axis.
  if (constraints < 0 || (constraints & ~BodyConstraints::FreezeAll))
    problems.push_back({"constraints", "must be a sum of 2, 4, 8, 16, 32 and 64"});
}

void Body::OnEnable() {
  physics_ = &world()->GetService<PhysicsWorld>();
  record_ = physics_->impl_->AddBody(*this);
}

void Body::OnDisable() {
  // The world gets the component while its record is still set; clearing it afterwards makes later
  // calls fall back on the stored values.
  if (physics_ && record_) physics_->impl_->RemoveBody(*this);
  record_ = nullptr;
}

namespace {
// The Bullet body behind a Body, built on demand (a body added this frame answers at once).
btRigidBody* Rigid(PhysicsWorld::Impl* impl, BodyRecord* r) {
  if (!impl || !r || !r->body) return nullptr;
  // A pending shape change is flushed as well, so callers don't work on a body that is out of
  // date. The flush may still leave no Bullet body, hence the null checks in the callers.
  if (!r->rigid || r->needsShape) impl->Flush();
  return r->rigid.get();
}
}  // namespace

Vec3 Body::Velocity() const {
  if (btRigidBody* rb = Rigid(physics_ ? physics_->impl_.get() : nullptr, record_))
    return FromBt(rb->getLinearVelocity());
  return velocity_;
}

void Body::SetVelocity(const Vec3& v) {
  Vec3 masked = Masked(v, constraints);
  // Stored even when a Bullet body takes it, as this is what Velocity() returns once there is
  // none.
  velocity_ = masked;
  if (btRigidBody* rb = Rigid(physics_ ? physics_->impl_.get() : nullptr, record_))
    rb->setLinearVelocity(ToBt(masked));
}

Vec3 Body::AngularVelocity() const {
  if (btRigidBody* rb = Rigid(physics_ ? physics_->impl_.get() : nullptr, record_))
    return FromBt(rb->getAngularVelocity());
  return angularVelocity_;
}

void Body::SetAngularVelocity(const Vec3& w) {
  // Not masked, unlike the linear velocity: a direct write may turn the body about a frozen axis.
  angularVelocity_ = w;
  if (btRigidBody* rb = Rigid(physics_ ? physics_->impl_.get() : nullptr, record_))
    rb->setAngularVelocity(ToBt(w));
}

Vec3 Body::WorldCenterOfMass() const {
  // The offset is turned but not scaled: (0, 1, 0) stays one unit from the origin on an object
  // scaled by 3.
  return transform().Position() + transform().Rotation() * centerOfMass;
}

void Body::MoveTo(const Vec3& position) {
  // Only notes the target for the simulation to pick up; a second call before then replaces the
  // first, and without a record the request is lost.
  if (!record_) return;
  record_->hasMove = true;
  record_->moveTarget = position;
}

void Body::AddForce(const Vec3& force, ForceMode mode) {
  btRigidBody* rb = Rigid(physics_ ? physics_->impl_.get() : nullptr, record_);
  if (!rb) {
    // With no Bullet body only a velocity change can be added to the stored value; the other modes
    // have no effect.
    if (mode == ForceMode::VelocityChange) velocity_ += Masked(force, constraints);
    return;
  }
  // Leaves before the divisions by inverse mass below, which is zero for a body Bullet treats as
  // immovable.
  if (isKinematic) return;
  btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force:
      rb->applyCentralForce(f);
      break;
    case ForceMode::Acceleration:
      // Force is mass times acceleration: at mass 2 the inverse is 0.5, so an acceleration of 3
      // becomes a force of 6.
      rb->applyCentralForce(f / rb->getInvMass());
      break;
    case ForceMode::Impulse:
      rb->applyCentralImpulse(f);
      break;
    case ForceMode::VelocityChange:
      // Bullet applies the linear factor itself to forces and impulses but not to a velocity
      // written directly, so frozen axes have to be masked here.
      rb->setLinearVelocity(rb->getLinearVelocity() + f * rb->getLinearFactor());
      break;
  }
}

void Body::AddForceAtPosition(const Vec3& force, const Vec3& position, ForceMode mode) {
  btRigidBody* rb = Rigid(physics_ ? physics_->impl_.get() : nullptr, record_);
  if (!rb || isKinematic) return;
  btVector3 f = ToBt(force);
  // Bullet wants the point relative to the centre of mass, in world axes; a world position passed
  // as it is would give the wrong spin.
  btVector3 arm = ToBt(position) - rb->getCenterOfMassPosition();
  float mass = 1.f / rb->getInvMass();
  switch (mode) {
    case ForceMode::Force:
      rb->applyForce(f, arm);
      break;
    case ForceMode::Acceleration:
      rb->applyForce(f * mass, arm);
      break;
    case ForceMode::Impulse:
      rb->applyImpulse(f, arm);
      break;
    case ForceMode::VelocityChange:
      // An impulse of mass times the change: for mass 2 and a change of 3 it is 6, which adds 3 to
      // the linear velocity. Off the centre of mass it adds spin too.
      rb->applyImpulse(f * mass, arm);
      break;
  }
}

void Body::AddTorque(const Vec3& torque, ForceMode mode) {
  btRigidBody* rb = Rigid(physics_ ? physics_->impl_.get() : nullptr, record_);
  if (!rb) {
    if (mode == ForceMode::VelocityChange) angularVelocity_ += torque;
    return;
  }
  if (isKinematic) return;
  btVector3 t = ToBt(torque);
  switch (mode) {
    case ForceMode::Force:
      rb->applyTorque(t);
      break;
    case ForceMode::Acceleration: {
      // Torque = I * a, in the body's frame where the inertia is diagonal.
      const btMatrix3x3& basis = rb->getWorldTransform().getBasis();
      // The transpose of a rotation is its inverse, so this takes the torque from world axes to
      // the body's own.
      btVector3 local = basis.transpose() * t;
      btVector3 inv = rb->getInvInertiaDiagLocal();
      // A zero inverse means the axis cannot turn; it gets no torque instead of a division by
      // zero. An inverse of 0.5 gives an inertia of 2, so an acceleration of 3 needs a torque of
      // 6.
      btVector3 inertia(inv.x() ? 1 / inv.x() : 0, inv.y() ? 1 / inv.y() : 0,
                        inv.z() ? 1 / inv.z() : 0);
      rb->applyTorque(basis * (local * inertia));
      break;
    }
    case ForceMode::Impulse:
      rb->applyTorqueImpulse(t);
      break;
    case ForceMode::VelocityChange:
      // Like a direct write: turns the body even about frozen axes (a character turns this way).
      rb->setAngularVelocity(rb->getAngularVelocity() + t);
      break;
  }
}

// ---- colliders ----

Body* Collider::AttachedBody() const {
  // An owner whose body is gone does not end the matter: the search below runs, nearest object
  // first, passing over bodies that are not enabled.
  if (record_ && record_->owner && record_->owner->body) return record_->owner->body;
  // Settled by the simulation as belonging to no body (the ground, a wall) and still under the
  // parent it was settled under: asked for in every contact report, so not searched again.
  if (record_ && !record_->owner && !record_->needsOwner &&
      record_->parentSeen == object().parent())
    return nullptr;
  // Not yet sorted out by the simulation (joined this frame): the same rule, read directly.
  for (SceneObject* o = &object(); o; o = o->parent())
    for (size_t i = 0; i < o->ComponentCount(); ++i)
      if (auto* b = dynamic_cast<Body*>(&o->ComponentAt(i)))
        if (b->record_ && b->record_->body) return b;
  return nullptr;
}

void Collider::Describe(Fields& f) {
  f("center", center);
  f("isTrigger", isTrigger);
}

void Collider::OnEnable() {
  physics_ = &world()->GetService<PhysicsWorld>();
  record_ = physics_->impl_->AddCollider(*this);
}

void Collider::OnDisable() {
  if (physics_ && record_) physics_->impl_->RemoveCollider(*this);
  record_ = nullptr;
}

bool Collider::Contains(const Vec3& point) const {
  const Transform& t = transform();
  Vec3 s = glm::abs(t.LossyScale());
  Vec3 p = glm::inverse(t.Rotation()) * (point - t.Position()) - center * s;
  // The larger scale across the given axis, which keeps the cross-section round: scale (2, 1, 3)
  // with axis 1 gives 3.
  auto other = [&](int axis) {
    return axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
  };
  switch (Shape()) {
    case ColliderShape::Box: {
      Vec3 h = static_cast<const BoxCollider*>(this)->size * s * 0.5f;
      return std::abs(p.x) <= h.x && std::abs(p.y) <= h.y && std::abs(p.z) <= h.z;
    }
    case ColliderShape::Sphere: {
      // The largest scale wins, so an unevenly scaled sphere stays a sphere and does not become an
      // ellipsoid.
      float r = static_cast<const SphereCollider*>(this)->radius * std::max({s.x, s.y, s.z});
      return glm::dot(p, p) <= r * r;
    }
    case ColliderShape::Capsule: {
      auto* c = static_cast<const CapsuleCollider*>(this);
      // Keeps the index into the vectors within range even if the field was never validated.
      int axis = std::clamp(c->direction, 0, 2);
      float r = c->radius * other(axis);
      float half = std::max(0.f, c->height * s[axis] * 0.5f - r);
      Vec3 q = p;
      // The nearest point of the core segment; the capsule is everything within the radius of it.
      // With a core of 0.5, a point at 0.8 along the axis is measured from 0.5.
      q[axis] = std::clamp(p[axis], -half, half);
      return glm::dot(p - q, p - q) <= r * r;
    }
    case ColliderShape::Cylinder: {
      auto* c = static_cast<const CylinderCollider*>(this);
      int axis = std::clamp(c->direction, 0, 2);
      float r = c->radius * other(axis);
      Vec3 radial = p;
      radial[axis] = 0;
      return std::abs(p[axis]) <= c->height * s[axis] * 0.5f && glm::dot(radial, radial) <= r * r;
    }
  }
  return false;
}

void BoxCollider::Describe(Fields& f) {
  Collider::Describe(f);
  f("size", size);
}
void BoxCollider::Validate(FieldProblems& problems) const {
  // One problem is reported for the whole field, however many sides are bad.
  if (!Positive(size.x) || !Positive(size.y) || !Positive(size.z))
    problems.push_back({"size", "every side must be a positive number"});
}

void SphereCollider::Describe(Fields& f) {
  Collider::Describe(f);
  f("radius", radius);
}
void SphereCollider::Validate(FieldProblems& problems) const {
  if (!Positive(radius)) problems.push_back({"radius", "must be a positive number"});
}

void AxialCollider::Describe(Fields& f) {
  Collider::Describe(f);
  f("radius", radius);
  f("height", height);
  f("direction", direction);
}
void AxialCollider::Validate(FieldProblems& problems) const {
  if (!Positive(radius)) problems.push_back({"radius", "must be a positive number"});
  if (!Positive(height)) problems.push_back({"height", "must be a positive number"});
  if (direction < 0 || direction > 2)
    problems.push_back({"direction", "must be 0 (x), 1 (y) or 2 (z)"});
}

// ---- queries and registration ----

std::vector<Collider*> Physics::OverlapSphere(const Vec3& centre, float radius,
                                              uint32_t layerMask) {
  // Returns a fresh vector on each call; frequent callers can pass their own to the other form and
  // reuse its storage.
  std::vector<Collider*> out;
  OverlapSphere(centre, radius, layerMask, out);
  return out;
}

void Physics::OverlapSphere(const Vec3& centre, float radius, uint32_t layerMask,
                            std::vector<Collider*>& out) {
  World::Require().GetService<PhysicsWorld>().OverlapSphere(centre, radius, layerMask, out);
}

// Only the types that can be put on an object are listed, not the shared bases Collider and
// AxialCollider.
void RegisterPhysicsTypes(Registry& registry) {
  registry.AddComponent<Body>("Body");
  registry.AddComponent<BoxCollider>("BoxCollider");
  registry.AddComponent<SphereCollider>("SphereCollider");
  registry.AddComponent<CapsuleCollider>("CapsuleCollider");
  registry.AddComponent<CylinderCollider>("CylinderCollider");
}

}  // namespace engine
