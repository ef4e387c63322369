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
  if (!camera) return;
  const World* w = world();
  const uint64_t structure = w ? w->StructureStamp() : 0;
  if (!w || !found_ || foundStamp_ != structure) {
    found_ = w != nullptr;
    foundStamp_ = structure;
    rect_ = object().Get<UIRect>();
    // A UI element's own transform holds its screen placement, so the world point is that of
    // the nearest ancestor that is not a UI element.
    anchor_ = transform().Parent();
    while (anchor_ && anchor_->object().Get<UIRect>()) anchor_ = anchor_->Parent();
  }
  UIRect* rect = rect_;
  Transform* anchor = anchor_;
  if (!rect || !anchor) return;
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
