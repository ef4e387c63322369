// Contacts: which pairs Bullet makes and keeps, the collisions and trigger overlaps they report,
// and their delivery to the components' hooks.
#include <algorithm>

#include "engine/physics/detail/bullet_world.h"

namespace engine {

using namespace physics_detail;

thread_local PhysicsWorld::Impl* PhysicsWorld::Impl::stepping = nullptr;

void PhysicsWorld::Impl::ContactStarted(btPersistentManifold* const& m) {
  if (stepping) stepping->OnContactStarted(m);
}

namespace {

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

}  // namespace

std::unique_ptr<btOverlapFilterCallback> physics_detail::MakePairFilter() {
  return std::make_unique<Filter>();
}

void PhysicsWorld::Impl::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                      const btDispatcherInfo& info) {
  if (!PairAllowed(*pair.m_pProxy0, *pair.m_pProxy1)) {
    // A pair that stopped colliding keeps its pair, but not its old contact points.
    if (pair.m_algorithm && stepping) {
      btManifoldArray& manifolds = stepping->scratchManifolds;
      manifolds.resize(0);
      pair.m_algorithm->getAllContactManifolds(manifolds);
      for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
    }
    return;
  }
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// Every proxy carries its layer's bit as its filter group and the layers it collides with as its
// mask (see SetFilter), so the per-step check reads the two proxies and nothing else. Every
// object in the simulation belongs to a live body or collider while it steps: the ones that
// left are taken out by the flush that starts the step.
bool PhysicsWorld::Impl::PairAllowed(const btBroadphaseProxy& a, const btBroadphaseProxy& b) {
  return (a.m_collisionFilterGroup & b.m_collisionFilterMask) != 0 &&
         (b.m_collisionFilterGroup & a.m_collisionFilterMask) != 0;
}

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

void PhysicsWorld::Impl::PurgeTriggers(uint32_t seq) {
  auto gone = [&](const TriggerPair& p) { return p.seqA == seq || p.seqB == seq; };
  triggers.erase(std::remove_if(triggers.begin(), triggers.end(), gone), triggers.end());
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
  // Only a trigger makes a manifold without contact response: with none there is no pair to
  // find among all the solid ones.
  if (triggerObjects == 0 && triggers.empty()) return;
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

// Delivery to the hooks.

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

}  // namespace engine
