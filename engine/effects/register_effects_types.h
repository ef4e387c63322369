#pragma once
// The effect component types under their content names: "MeshRenderer", "BlendShapeMesh",
// "ParticleEffect", "HapticFeedback", "LineRenderer".
namespace engine {

class Registry;
void RegisterEffectsTypes(Registry& registry);

}  // namespace engine
