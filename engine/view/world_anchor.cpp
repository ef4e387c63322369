#include "engine/view/world_anchor.h"

#include "engine/core/scene_object.h"
#include "engine/ui/ui_rect.h"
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
  rect->SetScreenPosition({screen.x, screen.y});
}

}  // namespace engine
