/*
 * Registers the physics component types with the caller's registry, tying each C++ type to the
 * string beside it; it keeps no state of its own.
 */
#include "engine/physics/register_physics_types.h"

#include "engine/core/registry.h"
#include "engine/physics/physics.h"

namespace engine {

void RegisterPhysicsTypes(Registry& registry) {
  registry.AddComponent<Body>("Body");
  registry.AddComponent<BoxCollider>("BoxCollider");
  registry.AddComponent<SphereCollider>("SphereCollider");
  registry.AddComponent<CapsuleCollider>("CapsuleCollider");
  registry.AddComponent<CylinderCollider>("CylinderCollider");
}

}  // namespace engine
