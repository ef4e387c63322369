#pragma once
// The motion module's types under their content names: the assets "AnimationGraph" and
// "AnimationClip", the component "AnimationController".
namespace engine {

class Registry;
void RegisterMotionTypes(Registry& registry);

}  // namespace engine
