// The walking crowd: bodies that Bullet makes no pairs between, kept apart by CrowdSeparation.
#include "engine/physics/detail/bullet_world.h"
#include "engine/physics/detail/crowd_sweep.h"

#include <vector>

namespace engine {

using namespace physics_detail;

namespace {
constexpr int kUpright = BodyConstraints::FreezePositionY | BodyConstraints::FreezeRotation;
// Contact points this close count as leaning on what they touch (metres).
constexpr float kLeanDistance = 0.01f;
}  // namespace

// Upright capsules that only slide on the floor: for these a push apart in the ground plane is
// all their mutual contacts would do.
bool PhysicsWorld::Impl::CrowdMember(const BodyRecord& r) const {
  if (settings.crowdLayer < 0 || !r.body || !r.rigid || r.compound || r.parts.size() != 1)
    return false;
  if (r.applied.isKinematic || (r.applied.constraints & kUpright) != kUpright) return false;
  if (!r.uprightCapsule) return false;
  // Its own up along the world's: a capsule tipped over is no circle on the floor.
  if (r.rigid->getWorldTransform().getBasis()[1][1] < 0.9999f) return false;
  if (!r.rigid->getAngularVelocity().isZero()) return false;
  return r.body->object().layer() == settings.crowdLayer;
}

void PhysicsWorld::Impl::SyncCrowd(BodyRecord& r) {
  const bool member = CrowdMember(r);
  if (member != r.crowd) {
    r.crowd = member;
    CrowdSweep::MarkWalker(*r.rigid, member);
    // Pairs are filtered as they are made: taken out and put back, the body's pairs are made
    // again for what it is now (none with the crowd, or all of them).
    if (r.inWorld) {
      dynamics->removeRigidBody(r.rigid.get());
      const int layer = r.body->object().layer();
      dynamics->addRigidBody(r.rigid.get(), layer >= 0 && layer < Layers::kCount ? 1 << layer : 0,
                             static_cast<int>(Layers::CollisionMask(layer)));
    }
  }
  r.crowdIndex = member ? static_cast<int>(crowd.size()) : -1;
  if (member) crowd.push_back(&r);
}

namespace {
// Immovable by contacts: a static or kinematic collider or body.
bool Fixed(const btCollisionObject* o) {
  const btRigidBody* rb = btRigidBody::upcast(o);
  return !rb || rb->getInvMass() == 0;
}
const BodyRecord* CrowdOf(const btCollisionObject* o) {
  if (o->getUserIndex() != kBodyTag || !o->getUserPointer()) return nullptr;
  auto* r = static_cast<const BodyRecord*>(o->getUserPointer());
  return r->crowd && r->crowdIndex >= 0 ? r : nullptr;
}
}  // namespace

// Members touching something fixed (the landmark, a wall, a crate) lean on it: the pass does
// not push them into it, or a crowd pressing on a wall would squeeze its front row through.
void PhysicsWorld::Impl::MarkLeaning() {
  auto& members = crowdPass.Members();
  const int count = dispatcher->getNumManifolds();
  for (int i = 0; i < count; ++i) {
    const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    if (m->getNumContacts() == 0) continue;
    const btCollisionObject* a = m->getBody0();
    const btCollisionObject* b = m->getBody1();
    if (!a->hasContactResponse() || !b->hasContactResponse()) continue;
    const BodyRecord* member = CrowdOf(a);
    float side = 1;  // the normal on b points toward a
    if (!member || !Fixed(b)) {
      member = CrowdOf(b);
      side = -1;
      if (!member || !Fixed(a)) continue;
    }
    int deepest = -1;
    for (int p = 0; p < m->getNumContacts(); ++p)
      if (m->getContactPoint(p).getDistance() < kLeanDistance &&
          (deepest < 0 ||
           m->getContactPoint(p).getDistance() < m->getContactPoint(deepest).getDistance()))
        deepest = p;
    if (deepest < 0) continue;
    btVector3 out = m->getContactPoint(deepest).m_normalWorldOnB * side;
    out.setY(0);
    const float length = out.length();
    if (length < 0.1f) continue;  // under or over it, not beside it
    CrowdSeparation::Member& leaning = members[static_cast<size_t>(member->crowdIndex)];
    leaning.outX = out.x() / length, leaning.outZ = out.z() / length;
  }
}

void PhysicsWorld::Impl::SeparateCrowd() {
  if (crowd.size() < 2) return;
  crowdPass.Clear();
  for (BodyRecord* r : crowd) {
    const btRigidBody& rb = *r->rigid;
    const btVector3& at = rb.getWorldTransform().getOrigin();
    const float half = r->capsuleHalfHeight + r->capsuleRadius;
    CrowdSeparation::Member m;
    m.x = at.x(), m.z = at.z();
    m.bottom = at.y() - half, m.top = at.y() + half;
    m.radius = r->capsuleRadius;
    m.inverseMass = rb.getInvMass();
    crowdPass.Add(m);
  }
  MarkLeaning();
  crowdPass.Separate(settings.crowdPasses);
  auto& members = crowdPass.Members();
  for (size_t i = 0; i < crowd.size(); ++i) {
    const CrowdSeparation::Member& m = members[i];
    if (!m.moved) continue;
    btRigidBody& rb = *crowd[i]->rigid;
    btTransform pose = rb.getWorldTransform();
    pose.setOrigin(btVector3(m.x, pose.getOrigin().y(), m.z));
    rb.setWorldTransform(pose);
    rb.setInterpolationWorldTransform(pose);
  }
}

// The broadphase's pair list grows (and its hash tables with it) as it first holds more pairs
// than ever: without the crowd's own pairs it no longer reaches its size in a level's first
// seconds but later, in play. Room is made ahead by filling it with pairs of stand-in proxies
// and taking them out again, last first, so that the pairs already there keep their places.
void PhysicsWorld::Impl::ReservePairs(int pairs) {
  auto* cache = dynamic_cast<btHashedOverlappingPairCache*>(broadphase->getOverlappingPairCache());
  if (!cache || cache->getOverlappingPairArray().capacity() >= pairs) return;
  // Far above any proxy's number, so that no stand-in pair is one of the real ones.
  constexpr int kFirstId = 1 << 30;
  const int room = pairs - cache->getOverlappingPairArray().size();
  int count = 2;
  while (count * (count - 1) / 2 < room) ++count;
  std::vector<btBroadphaseProxy> standIns(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    standIns[static_cast<size_t>(i)].m_uniqueId = kFirstId + i;
    standIns[static_cast<size_t>(i)].m_collisionFilterGroup = 1;
    standIns[static_cast<size_t>(i)].m_collisionFilterMask = 1;
  }
  btOverlapFilterCallback* filter = cache->getOverlapFilterCallback();
  cache->setOverlapFilterCallback(nullptr);
  std::vector<std::pair<int, int>> added;
  for (int i = 0; i < count && cache->getOverlappingPairArray().capacity() < pairs; ++i)
    for (int j = i + 1; j < count && cache->getOverlappingPairArray().capacity() < pairs; ++j) {
      cache->addOverlappingPair(&standIns[static_cast<size_t>(i)],
                                &standIns[static_cast<size_t>(j)]);
      added.push_back({i, j});
    }
  for (size_t k = added.size(); k-- > 0;)
    cache->removeOverlappingPair(&standIns[static_cast<size_t>(added[k].first)],
                                 &standIns[static_cast<size_t>(added[k].second)], dispatcher.get());
  cache->setOverlapFilterCallback(filter);
}

}  // namespace engine
