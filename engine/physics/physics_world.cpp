// The physics service as the world sees it; the simulation behind it is PhysicsWorld::Impl.
#include <algorithm>

#include "engine/physics/detail/bullet_world.h"

namespace engine {

using namespace physics_detail;

// Passes most calls straight to Impl, which owns the body and collider records that tie scene
// components to Bullet objects. Records and components point at each other, so the destructor
// clears the components' side before the records go. Configure does the most work here: it takes
// the simulation apart and builds it again around the same records.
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
        // Dropping the rigid body would lose its motion, so both velocities are copied into the
        // component first.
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
    // A collider's owner and part index and a body's parts list describe one link, so both sides
    // are cleared before anything is rebuilt.
    c->part = -1;
    c->owner = nullptr;
  }
  for (auto& b : m.bodies) b->parts.clear();
  m.triggers.clear();
  m.Teardown();
  // Assigned between Teardown and Build: the old simulation comes down with its old settings still
  // in place.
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

// Overwrites the one shared object, so a reference obtained earlier from DefaultSettings sees the
// new values too.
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

void PhysicsWorld::ReserveQueryResults(std::vector<Collider*>& out) const {
  impl_->ReserveQueryResults(out);
}

void PhysicsWorld::OverlapSphere(const Vec3& centre, float radius, uint32_t layerMask,
                                 std::vector<Collider*>& out) {
  impl_->Query(centre, radius, layerMask, out);
}

size_t PhysicsWorld::BodyCount() const {
  size_t n = 0;
  // A record whose component is gone has a null body and is not counted.
  for (auto& b : impl_->bodies) n += b->body != nullptr;
  return n;
}

PhysicsWorld::StepCounts PhysicsWorld::LastStepCounts() const {
  StepCounts counts;
  counts.crowdPairs = impl_->crowdPass.PairCount();
  const int manifolds = impl_->dispatcher->getNumManifolds();
  counts.manifolds = static_cast<size_t>(manifolds);
  // Bullet can hold a manifold for a pair that is near but not touching, so 5 manifolds of which 2
  // have contact points give touching 2.
  for (int i = 0; i < manifolds; ++i)
    counts.touching += impl_->dispatcher->getManifoldByIndexInternal(i)->getNumContacts() > 0;
  return counts;
}

}  // namespace engine
