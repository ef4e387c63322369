#pragma once
// The view's component types under their content names: "Camera", "WorldAnchor".
namespace engine {

class Registry;
void RegisterViewTypes(Registry& registry);

}  // namespace engine
