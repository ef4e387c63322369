#pragma once
// The asset types the content library itself reads: "ProjectSettings".
namespace engine {

class Registry;
void RegisterContentTypes(Registry& registry);

}  // namespace engine
