/*
 * Static doors to the physics service: each call looks up the required world's PhysicsWorld afresh
 * and forwards to it, keeping nothing between calls.
 */
#include "engine/physics/physics.h"
#include "engine/core/world.h"

namespace engine {

std::vector<Collider*> Physics::OverlapSphere(const Vec3& centre, float radius,
                                              uint32_t layerMask) {
  // Starts with no capacity, so any hit costs a heap allocation, which a kept buffer can avoid.
  std::vector<Collider*> out;
  OverlapSphere(centre, radius, layerMask, out);
  return out;
}

void Physics::OverlapSphere(const Vec3& centre, float radius, uint32_t layerMask,
                            std::vector<Collider*>& out) {
  World::Require().GetService<PhysicsWorld>().OverlapSphere(centre, radius, layerMask, out);
}

void Physics::ReserveQueryResults(std::vector<Collider*>& out) {
  World::Require().GetService<PhysicsWorld>().ReserveQueryResults(out);
}

}  // namespace engine
