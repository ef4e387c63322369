// Which colliders touch a sphere, in the order they joined the simulation.
#include <algorithm>
#include <cmath>

#include "engine/physics/detail/bullet_world.h"

namespace engine {

using namespace physics_detail;

namespace {

float Clamp(float v, float lo, float hi) {
  return v < lo ? lo : v > hi ? hi : v;
}

// Squared distance from a point (in the shape's own frame) to the segment along `axis` from
// -half to half through the origin.
float SegmentDistance2(const btVector3& p, int axis, float half) {
  // The closest point on the segment is `p` with its coordinate along the axis clamped and the
  // other two zero: with half 1, a point 3 up and 2 aside is measured from 1 up, giving 2*2 + 2*2
  // = 8.
  btVector3 q(0, 0, 0);
  q[axis] = Clamp(p[axis], -half, half);
  return (p - q).length2();
}

// Moves the centre into the shape's frame, which keeps distances because the pose only turns and
// shifts, then compares squared distances. Just touching counts, and a centre inside the shape
// touches even at radius 0.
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
    // Distance past the side and distance past the cap are taken apart, each zero when within.
    // With radius 1 and half 2, a point 4 out and 6 along gives 3 and 4, so a sphere of radius 5
    // just touches.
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
    // Any other shape is answered by its bounding box, which is in world space, so `centre` is
    // used here and not `p`.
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

  // The broadphase offers whatever overlaps the query's box; the exact test is left to Consider.
  // Returning true keeps the walk going.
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
    // Part i must be child i, since the child's shape and pose are tested but part i's collider is
    // reported.
    auto* compound = static_cast<const btCompoundShape*>(o->getCollisionShape());
    for (size_t i = 0; i < b->parts.size() && int(i) < compound->getNumChildShapes(); ++i)
      Consider(*b->parts[i], compound->getChildShape(int(i)),
               o->getWorldTransform() * compound->getChildTransform(int(i)));
    return true;
  }
};

}  // namespace

void PhysicsWorld::Impl::ReserveQueryResults(std::vector<Collider*>& out) const {
  out.reserve(colliders.capacity());
}

// `out` is emptied before the checks, so a bad centre or radius gives no results rather than old
// ones. A negative radius has to be refused because squaring it would make it pass as positive.
void PhysicsWorld::Impl::Query(const Vec3& centre, float radius, uint32_t mask,
                               std::vector<Collider*>& out) {
  out.clear();
  if (!Finite(centre) || !std::isfinite(radius) || radius < 0) return;
  // Applies pending joins and departures before the broadphase is asked.
  Flush();
  // Kept between calls for its capacity, one per thread.
  static thread_local std::vector<std::pair<uint32_t, Collider*>> found;
  found.clear();
  // Room for every collider there is: a query never finds more, and so asks for no memory in
  // play once the level has made its room.
  found.reserve(colliders.capacity());
  ReserveQueryResults(out);
  QueryCollector q;
  q.centre = ToBt(centre);
  q.radius = radius;
  q.mask = mask;
  q.found = &found;
  btVector3 r(radius, radius, radius);
  broadphase->aabbTest(q.centre - r, q.centre + r, q);
  // Orders by `seq`, the first of each pair, as the broadphase's own order is not the joining
  // order.
  std::sort(found.begin(), found.end());
  for (auto& f : found) out.push_back(f.second);
}

}  // namespace engine
