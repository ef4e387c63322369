/*
 * Each late frame asks GrabManager whether an enemy is held and shows or hides both the guide and
 * the edge arrow from that one answer. OnCreate hides both and records where the ground arrow
 * rests, since later slides are measured from there. Without a guide object the update stops
 * before the edge arrow is reached.
 */
#include "game/ui/door_guide.h"

#include <cmath>

#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_service.h"
#include "engine/view/camera.h"

#include "game/enemies/grab_manager.h"
#include "game/ui/reduce_motion.h"
#include "game/ui/threat_arrows.h"

namespace game {

void DoorGuide::Describe(engine::Fields& f) {
  f("guide", guide);
  f("arrow", arrow);
  f("pulseSeconds", pulseSeconds);
  f("arrowTravel", arrowTravel);
  f("edgeArrow", edgeArrow);
  f("edgeMargin", edgeMargin);
  f("edgeTopInset", edgeTopInset);
}

void DoorGuide::Validate(engine::FieldProblems& problems) const {
  // OnLateFrameUpdate divides by it; one full pulse lasts this many seconds.
  if (pulseSeconds <= 0) problems.push_back({"pulseSeconds", "must be above 0"});
}

bool DoorGuide::Shown() const {
  const engine::SceneObject* g = guide.Get();
  return g && g->ActiveSelf();
}

bool DoorGuide::EdgeArrowShown() const {
  const engine::UIImage* a = edgeArrow.Get();
  return a && a->object().ActiveSelf();
}

void DoorGuide::PlaceEdgeArrow(bool carrying) {
  engine::UIImage* arrow = edgeArrow.Get();
  if (!arrow) return;
  engine::Camera* camera = engine::Camera::Main();
  engine::UiService* ui = engine::World::Require().FindService<engine::UiService>();
  bool show = false;
  ThreatArrows::Placement place;
  if (carrying && camera && ui) {
    // The point aimed at is a metre above this object. With z at zero or less it lies behind the
    // camera, where x and y alone can't tell whether it is in view.
    engine::Vec3 s = camera->WorldToScreenPoint(transform().Position() + engine::Vec3(0, 1, 0));
    engine::Vec2 size = ui->ScreenSize();
    bool behind = s.z <= 0;
    if (behind || ThreatArrows::Outside(size, {s.x, s.y}) > 0) {
      // The margins are canvas units and the point is in screen pixels, hence the scale.
      show = true;
      place = ThreatArrows::EdgePlacement(size, {s.x, s.y}, behind, edgeMargin * ui->CanvasScale(),
                                          edgeTopInset * ui->CanvasScale());
    }
  }
  if (arrow->object().ActiveSelf() != show) arrow->object().SetActive(show);
  if (!show) return;
  if (engine::UIRect* rect = arrow->object().Get<engine::UIRect>())
    rect->SetScreenPosition(place.position);
  arrow->transform().SetLocalRotation(engine::EulerDegrees(engine::Vec3(0, 0, place.degrees)));
}

void DoorGuide::OnCreate() {
  if (engine::UIImage* a = edgeArrow.Get()) a->object().SetActive(false);
  if (engine::SceneObject* a = arrow.Get()) arrowRest_ = a->transform().LocalPosition();
  if (engine::SceneObject* g = guide.Get()) g->SetActive(false);
}

void DoorGuide::OnLateFrameUpdate() {
  engine::SceneObject* g = guide.Get();
  if (!g) return;
  GrabManager* grabs = GrabManager::Instance();
  bool carrying = grabs && grabs->GrabbedEnemies && !grabs->GrabbedEnemies->empty();
  PlaceEdgeArrow(carrying);
  if (g->ActiveSelf() != carrying) {
    g->SetActive(carrying);
    // Each new carry starts the pulse from its middle, where the wave is 0.
    age_ = 0;
  }
  if (!carrying) return;
  age_ += engine::Time::UnscaledFrameTime();
  // The wave runs from -1 to 1, so the ring's scale goes between 0.92 and 1.08 and the arrow's
  // slide between 0 and arrowTravel. Reduce motion holds it at 0: plain size, half the slide.
  float wave = ReduceMotion() ? 0 : std::sin(age_ / pulseSeconds * 6.2831853f);
  float s = 1 + 0.08f * wave;
  g->transform().SetLocalScale(engine::Vec3(s, 1, s));
  // Toward the door (its -z) and back.
  if (engine::SceneObject* a = arrow.Get())
    a->transform().SetLocalPosition(arrowRest_ - engine::Vec3(0, 0, arrowTravel * (wave + 1) / 2));
}

}  // namespace game
