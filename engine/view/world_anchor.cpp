#include "engine/view/world_anchor.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_service.h"
#include "engine/view/camera.h"

namespace engine {

void WorldAnchor::OnLateFrameUpdate() {
  Place();
}

void WorldAnchor::Place() {
  Camera* camera = Camera::Main();
  UIRect* rect = object().Get<UIRect>();
  if (!camera || !rect) return;
  // A UI element's own transform holds its screen placement, so the world point is that of the
  // nearest ancestor that is not a UI element.
  Transform* anchor = transform().Parent();
  while (anchor && anchor->object().Get<UIRect>()) anchor = anchor->Parent();
  if (!anchor) return;
  Vec3 screen = camera->WorldToScreenPoint(anchor->Position() + offset);
  // Behind the camera the projection mirrors; leave the element where it last was.
  if (screen.z <= 0) return;
  if (topMargin > 0) {
    if (UiService* ui = World::Require().FindService<UiService>()) {
      // Kept under the margin by the part of the element above its pivot.
      float above = rect->GetScreenRect().max.y - rect->ScreenPosition().y;
      float top = ui->ScreenSize().y - topMargin * ui->CanvasScale();
      screen.y = std::min(screen.y, top - above);
    }
  }
  rect->SetScreenPosition({screen.x, screen.y});
}

}  // namespace engine
