#pragma once
// Body and the collider types under their content names: "Body", "BoxCollider",
// "SphereCollider", "CapsuleCollider", "CylinderCollider".
namespace engine {

class Registry;
void RegisterPhysicsTypes(Registry& registry);

}  // namespace engine
