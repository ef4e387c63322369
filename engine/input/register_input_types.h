#pragma once
// The input component types under their content names: "Joystick".
namespace engine {

class Registry;
void RegisterInputTypes(Registry& registry);

}  // namespace engine
