#pragma once
// The UI component types under their content names: "UIRect", "UIImage", "UIText",
// "UIButton", "ProgressBar". ColorGradient is a record (a field of other types) and needs no
// registration.
namespace engine {

class Registry;
void RegisterUiTypes(Registry& registry);

}  // namespace engine
