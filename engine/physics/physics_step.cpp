// One step: what left is taken out and what changed rebuilt (the flush), the game's state
// written into Bullet, the simulation run, and its results written back.
#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/prefetch.h"
#include "engine/physics/detail/bullet_world.h"

namespace engine {

using namespace physics_detail;

namespace {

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
        looseChanged = true;  // the records behind it move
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

// A body's record, then its component and its Bullet body, then its object's transform, each
// asked for a few records ahead of its turn, once the one it is read from has come (see
// PrefetchLines).
[[gnu::always_inline]] inline void PhysicsWorld::Impl::PrefetchBody(size_t i, size_t n) const {
  constexpr size_t kRecordAhead = 12, kPartsAhead = 8, kTransformAhead = 4;
  if (n < kPrefetchFrom) return;
  if (i + kRecordAhead < n) PrefetchLines(bodies[i + kRecordAhead].get(), sizeof(BodyRecord));
  if (i + kPartsAhead < n) {
    const BodyRecord& r = *bodies[i + kPartsAhead];
    if (r.body) PrefetchLines(r.body, sizeof(Body));
    if (r.rigid) PrefetchLines(r.rigid.get(), sizeof(btRigidBody));
  }
  if (i + kTransformAhead < n)
    if (const Body* b = bodies[i + kTransformAhead]->body)
      PrefetchLines(&b->object().transform(), sizeof(Transform));
}

// A collider's record, then its component, then its object, as PrefetchBody does.
[[gnu::always_inline]] inline void PhysicsWorld::Impl::PrefetchCollider(size_t i, size_t n) const {
  constexpr size_t kRecordAhead = 12, kColliderAhead = 8, kObjectAhead = 4;
  if (n < kPrefetchFrom) return;
  if (i + kRecordAhead < n)
    PrefetchLines(colliders[i + kRecordAhead].get(), sizeof(ColliderRecord));
  if (i + kColliderAhead < n)
    if (const Collider* c = colliders[i + kColliderAhead]->collider) PrefetchLines(c, 128);
  if (i + kObjectAhead < n)
    if (const Collider* c = colliders[i + kObjectAhead]->collider)
      PrefetchLines(&c->object(), sizeof(SceneObject));
}

void PhysicsWorld::Impl::Step(float step) {
  lastStep = step;
  for (size_t i = 0, n = colliders.size(); i < n; ++i) {
    PrefetchCollider(i, n);
    ColliderRecord& c = *colliders[i];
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
  stepping = this;
  dynamics->stepSimulation(step, 0, step);
  stepping = nullptr;
  SeparateCrowd();
  SyncOut();
  std::sort(collisions.begin(), collisions.end(), [](const auto& x, const auto& y) {
    return x.seqA != y.seqA ? x.seqA < y.seqA : x.seqB < y.seqB;
  });
  CollectTriggers();
}

// Into Bullet and back out.

void PhysicsWorld::Impl::SyncIn(float step) {
  crowd.clear();
  for (size_t i = 0, n = bodies.size(); i < n; ++i) {
    PrefetchBody(i, n);
    BodyRecord& r = *bodies[i];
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
      auto* compound = static_cast<btCompoundShape*>(r.shape);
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
  if (looseChanged) {
    looseChanged = false;
    looseColliders.clear();
    for (auto& cp : colliders)
      if (cp->loose) looseColliders.push_back(cp.get());
  }
  for (ColliderRecord* cp : looseColliders) {
    ColliderRecord& c = *cp;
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
  for (size_t i = 0, n = bodies.size(); i < n; ++i) {
    PrefetchBody(i, n);
    BodyRecord& r = *bodies[i];
    btRigidBody& rb = *r.rigid;
    Body& b = *r.body;
    if (r.applied.isKinematic && rb.getWorldTransform() == r.lastPose) continue;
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

}  // namespace engine
