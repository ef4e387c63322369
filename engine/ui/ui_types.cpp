/*
 * Binds content names to component classes with one AddComponent call per type on the registry
 * passed in. No state is kept here, so the bindings exist just in that registry.
 */
#include "engine/ui/ui_types.h"

#include "engine/core/registry.h"
#include "engine/effects/blend_shape_mesh.h"
#include "engine/effects/haptic_feedback.h"
#include "engine/effects/line_renderer.h"
#include "engine/effects/mesh_renderer.h"
#include "engine/effects/particle_effect.h"
#include "engine/input/joystick.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "engine/view/camera.h"
#include "engine/view/world_anchor.h"

namespace engine {

void RegisterUiTypes(Registry& registry) {
  // The string is independent of the C++ class name: renaming the class leaves the content name
  // alone.
  registry.AddComponent<UIRect>("UIRect");
  registry.AddComponent<UIImage>("UIImage");
  registry.AddComponent<UIText>("UIText");
  registry.AddComponent<UIButton>("UIButton");
  registry.AddComponent<ProgressBar>("ProgressBar");
  // RegisterViewTypes uses the same names for Camera and WorldAnchor, so a rename has to cover
  // both functions.
  registry.AddComponent<Camera>("Camera");
  registry.AddComponent<Joystick>("Joystick");
  registry.AddComponent<MeshRenderer>("MeshRenderer");
  registry.AddComponent<BlendShapeMesh>("BlendShapeMesh");
  registry.AddComponent<ParticleEffect>("ParticleEffect");
  registry.AddComponent<HapticFeedback>("HapticFeedback");
  registry.AddComponent<LineRenderer>("LineRenderer");
  registry.AddComponent<WorldAnchor>("WorldAnchor");
}

}  // namespace engine
