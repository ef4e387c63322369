/*
 * Ties each UI component class to a name in the given registry; in the global one, button
 * validation can then find the operations these types declare.
 */
#include "engine/ui/register_ui_types.h"

#include "engine/core/registry.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"

namespace engine {

void RegisterUiTypes(Registry& registry) {
  registry.AddComponent<UIRect>("UIRect");
  registry.AddComponent<UIImage>("UIImage");
  registry.AddComponent<UIText>("UIText");
  registry.AddComponent<UIButton>("UIButton");
  registry.AddComponent<ProgressBar>("ProgressBar");
}

}  // namespace engine
