#pragma once
// Registers the UI, input and effect component types under their content names: "UIRect",
// "UIImage", "UIText", "UIButton", "ProgressBar", "Camera", "Joystick", "MeshRenderer",
// "BlendShapeMesh", "ParticleEffect", "HapticFeedback", "LineRenderer". ColorGradient is a
// record (a field of other types) and needs no registration.
namespace engine {

class Registry;
void RegisterUiTypes(Registry& registry);

}  // namespace engine
