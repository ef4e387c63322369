/*
 * Ties a Body component to its Bullet rigid body, and recycles the memory of destroyed bodies.
 * Enabling registers the body with the physics world and yields a record, which disabling drops
 * again. Velocity and force calls go through Rigid(), which builds the Bullet body on demand;
 * while there is none, velocities are read from and written to the fields velocity_ and
 * angularVelocity_ instead. Kinematic bodies ignore forces and torques, though their velocities
 * can still be set directly.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/physics/detail/bullet_world.h"

namespace engine {

using namespace physics_detail;

namespace {

// Zeroes the components along frozen world axes; the rotation bits play no part here.
Vec3 Masked(const Vec3& v, int constraints) {
  return Vec3(constraints & BodyConstraints::FreezePositionX ? 0 : v.x,
              constraints & BodyConstraints::FreezePositionY ? 0 : v.y,
              constraints & BodyConstraints::FreezePositionZ ? 0 : v.z);
}

}  // namespace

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
  // A NaN compares false with everything, so the sign test alone would let it through. Zero drag
  // is allowed.
  if (!std::isfinite(drag) || drag < 0) problems.push_back({"drag", "must not be negative"});
  if (!std::isfinite(angularDrag) || angularDrag < 0)
    problems.push_back({"angularDrag", "must not be negative"});
  if (constraints < 0 || (constraints & ~BodyConstraints::FreezeAll))
    problems.push_back({"constraints", "must be a sum of 2, 4, 8, 16, 32 and 64"});
}

namespace {
// Memory of bodies that went, for the next ones. The sanitizer build keeps the plain heap, so
// that it still catches a body used after it went.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kReuse = false;
#else
constexpr bool kReuse = true;
#endif
// Raw blocks with no live object in them, last in, first out.
std::vector<void*>& SpareBodyMemory() {
  static std::vector<void*> spare;
  return spare;
}
}  // namespace

// Blocks in the list have exactly the size of Body, so a request of another size, such as for a
// larger derived class, goes to the heap.
void* Body::operator new(std::size_t size) {
  auto& spare = SpareBodyMemory();
  if (kReuse && size == sizeof(Body) && !spare.empty()) {
    void* p = spare.back();
    spare.pop_back();
    return p;
  }
  return ::operator new(size);
}

void Body::operator delete(void* p, std::size_t size) noexcept {
  auto& spare = SpareBodyMemory();
  // Below capacity push_back cannot allocate, and so cannot throw out of this noexcept function.
  // Until ReserveStorage has made room the capacity is 0 and blocks go straight back to the heap.
  if (kReuse && p && size == sizeof(Body) && spare.size() < spare.capacity()) {
    spare.push_back(p);
    return;
  }
  ::operator delete(p);
}

void Body::ReserveStorage(int count) {
  if (!kReuse || count <= 0) return;
  auto& spare = SpareBodyMemory();
  // Room in the list for every body there may be memory for, so that giving memory back never
  // grows it: what is handed out now or later comes back here at most once.
  size_t want = static_cast<size_t>(count);
  // For a count of 50 the list gets room for 100 entries and is filled up to 50 blocks.
  if (spare.capacity() < 2 * want) spare.reserve(2 * want);
  while (spare.size() < want) spare.push_back(::operator new(sizeof(Body)));
}

void Body::OnEnable() {
  physics_ = &world()->GetService<PhysicsWorld>();
  record_ = physics_->impl_->AddBody(*this);
  // Room asked for before the body was enabled is passed on now, as there was no record to hold it
  // then.
  if (partsRoom_ > 0) physics_->impl_->ReserveParts(*record_, partsRoom_);
}

void Body::ReserveParts(int count) {
  partsRoom_ = std::max(partsRoom_, count);
  if (record_ && physics_) physics_->impl_->ReserveParts(*record_, partsRoom_);
}

void Body::OnDisable() {
  if (physics_ && record_) physics_->impl_->RemoveBody(*this);
  record_ = nullptr;
}

namespace {
// The Bullet body behind a Body, built on demand (a body added this frame answers at once).
btRigidBody* Rigid(PhysicsWorld::Impl* impl, BodyRecord* r) {
  // Callers take null to mean that there is no simulated body and fall back to the stored fields
  // or do nothing. Otherwise even a plain read may flush pending physics changes.
  if (!impl || !r || !r->body) return nullptr;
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
  // Stored as well, so that Velocity() gives it back while there is no Bullet body.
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
  // Unlike the linear velocity this is not masked, so it turns the body about frozen axes too.
  angularVelocity_ = w;
  if (btRigidBody* rb = Rigid(physics_ ? physics_->impl_.get() : nullptr, record_))
    rb->setAngularVelocity(ToBt(w));
}

Vec3 Body::WorldCenterOfMass() const {
  // The offset is rotated but not scaled with the object.
  return transform().Position() + transform().Rotation() * centerOfMass;
}

void Body::MoveTo(const Vec3& position) {
  if (!record_) return;
  // Only noted in the record, without touching the transform here; a later call replaces the
  // target.
  record_->hasMove = true;
  record_->moveTarget = position;
}

void Body::AddForce(const Vec3& force, ForceMode mode) {
  btRigidBody* rb = Rigid(physics_ ? physics_->impl_.get() : nullptr, record_);
  if (!rb) {
    // Without a Bullet body only a velocity change can be kept; the other modes are dropped.
    if (mode == ForceMode::VelocityChange) velocity_ += Masked(force, constraints);
    return;
  }
  if (isKinematic) return;
  btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force:
      rb->applyCentralForce(f);
      break;
    case ForceMode::Acceleration:
      // Dividing by the inverse mass multiplies by the mass: for mass 2 (inverse 0.5) an
      // acceleration of 3 becomes a force of 6.
      rb->applyCentralForce(f / rb->getInvMass());
      break;
    case ForceMode::Impulse:
      rb->applyCentralImpulse(f);
      break;
    case ForceMode::VelocityChange:
      // setLinearVelocity does not apply the linear factor as Bullet's force and impulse calls do,
      // so it is multiplied in here.
      rb->setLinearVelocity(rb->getLinearVelocity() + f * rb->getLinearFactor());
      break;
  }
}

void Body::AddForceAtPosition(const Vec3& force, const Vec3& position, ForceMode mode) {
  btRigidBody* rb = Rigid(physics_ ? physics_->impl_.get() : nullptr, record_);
  // With no Bullet body every mode is dropped, VelocityChange included.
  if (!rb || isKinematic) return;
  btVector3 f = ToBt(force);
  // Bullet wants the point relative to the centre of mass, in world axes; the part of the force
  // across this arm turns the body.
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
      // An impulse of mass times f changes the centre's velocity by f, and the arm adds spin.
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
      // The transpose of a rotation is its inverse, so this takes the world vector into the body's
      // frame.
      btVector3 local = basis.transpose() * t;
      btVector3 inv = rb->getInvInertiaDiagLocal();
      // An inverse inertia of 0 means the axis cannot be turned, and gets no torque rather than a
      // division by zero. With an inverse of 0.5 the inertia is 2, so an acceleration of 3 needs a
      // torque of 6.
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

}  // namespace engine
