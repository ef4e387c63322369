/*
 * Links colliders to the physics world, finds the body each one belongs to, and tests points
 * against their shapes. Enabling a collider obtains a record, from which AttachedBody() answers
 * quickly once the simulation has settled the owner; before that it searches up the object's
 * parents. Contains() works from the transform and the shape's fields alone, without asking
 * Bullet.
 */
#include <algorithm>
#include <cmath>

#include "engine/physics/detail/bullet_world.h"

namespace engine {

using namespace physics_detail;

Body* Collider::AttachedBody() const {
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
  // Position and rotation are undone but scale is not: the point stays in world lengths, and the
  // shape's centre and dimensions are scaled to match. Points exactly on the surface count as
  // inside.
  Vec3 p = glm::inverse(t.Rotation()) * (point - t.Position()) - center * s;
  // The larger scale of the two axes across the given one, used for the radius of capsules and
  // cylinders.
  auto other = [&](int axis) {
    return axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
  };
  switch (Shape()) {
    case ColliderShape::Box: {
      // Half the scaled side: size 2 at scale 3 reaches 3 either way from the centre.
      Vec3 h = static_cast<const BoxCollider*>(this)->size * s * 0.5f;
      return std::abs(p.x) <= h.x && std::abs(p.y) <= h.y && std::abs(p.z) <= h.z;
    }
    case ColliderShape::Sphere: {
      // A sphere stays round under uneven scale, taking the largest of the three.
      float r = static_cast<const SphereCollider*>(this)->radius * std::max({s.x, s.y, s.z});
      return glm::dot(p, p) <= r * r;
    }
    case ColliderShape::Capsule: {
      auto* c = static_cast<const CapsuleCollider*>(this);
      int axis = std::clamp(c->direction, 0, 2);
      float r = c->radius * other(axis);
      // Half the length of the straight part, as height includes both round caps. Height 2 and
      // radius 0.5 give 0.5; a capsule shorter than its two caps gives 0 and acts as a sphere.
      float half = std::max(0.f, c->height * s[axis] * 0.5f - r);
      Vec3 q = p;
      // q is the nearest point on the middle segment. With the numbers above, a point 0.9 along
      // the axis clamps to 0.5 and lies 0.4 away, inside the radius.
      q[axis] = std::clamp(p[axis], -half, half);
      return glm::dot(p - q, p - q) <= r * r;
    }
    case ColliderShape::Cylinder: {
      auto* c = static_cast<const CylinderCollider*>(this);
      int axis = std::clamp(c->direction, 0, 2);
      float r = c->radius * other(axis);
      Vec3 radial = p;
      // Dropping the part along the axis leaves the distance from it, so the flat ends are tested
      // separately.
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
  // The value is used as a vector index for the shape's long axis.
  if (direction < 0 || direction > 2)
    problems.push_back({"direction", "must be 0 (x), 1 (y) or 2 (z)"});
}

}  // namespace engine
