#include "game/ui/door_guide.h"

#include <cmath>

#include "game/enemies/grab_manager.h"
#include "game/ui/reduce_motion.h"

namespace game {

void DoorGuide::Describe(engine::Fields& f) {
  f("guide", guide);
  f("arrow", arrow);
  f("pulseSeconds", pulseSeconds);
  f("arrowTravel", arrowTravel);
}

void DoorGuide::Validate(engine::FieldProblems& problems) const {
  if (pulseSeconds <= 0) problems.push_back({"pulseSeconds", "must be above 0"});
}

bool DoorGuide::Shown() const {
  const engine::SceneObject* g = guide.Get();
  return g && g->ActiveSelf();
}

void DoorGuide::OnCreate() {
  if (engine::SceneObject* a = arrow.Get()) arrowRest_ = a->transform().LocalPosition();
  if (engine::SceneObject* g = guide.Get()) g->SetActive(false);
}

void DoorGuide::OnLateFrameUpdate() {
  engine::SceneObject* g = guide.Get();
  if (!g) return;
  GrabManager* grabs = GrabManager::Instance();
  bool carrying = grabs && grabs->GrabbedEnemies && !grabs->GrabbedEnemies->empty();
  if (g->ActiveSelf() != carrying) {
    g->SetActive(carrying);
    age_ = 0;
  }
  if (!carrying) return;
  age_ += engine::Time::UnscaledFrameTime();
  float wave = ReduceMotion() ? 0 : std::sin(age_ / pulseSeconds * 6.2831853f);
  float s = 1 + 0.08f * wave;
  g->transform().SetLocalScale(engine::Vec3(s, 1, s));
  // Toward the door (its -z) and back.
  if (engine::SceneObject* a = arrow.Get())
    a->transform().SetLocalPosition(arrowRest_ - engine::Vec3(0, 0, arrowTravel * (wave + 1) / 2));
}

}  // namespace game
