/*
 * Rewrites a label on each hit event with the hit object's name and count. Hits raised while the
 * component is disabled are not shown, but the count lives in the publisher, so the next hit heard
 * shows the full total.
 */
#include "game/library/ui_hit_counter.h"

#include <string>

#include "engine/ui/ui_text.h"
#include "game/library/hit_publisher.h"

namespace game {

void UIHitCounter::Describe(engine::Fields& f) {
  f("eventSO", eventSO);
}

void UIHitCounter::Validate(engine::FieldProblems& problems) const {
  if (!eventSO) problems.push_back({"eventSO", "a hit counter needs the hit event it shows"});
}

void UIHitCounter::OnCreate() {
  // Stays null when this object has no text; hit events are then ignored.
  scoreText = Get<engine::UIText>();
}

void UIHitCounter::OnEnable() {
  if (eventSO) eventSO->RegisterListener(this);
}

void UIHitCounter::OnDisable() {
  if (eventSO) eventSO->UnregisterListener(this);
}

void UIHitCounter::OnEventRaised(engine::SceneObject* item) {
  HitPublisher* publisher = item ? item->Get<HitPublisher>() : nullptr;
  if (!publisher || !scoreText) return;
  // The name runs straight into "Hit": "CubeHit 3 times".
  std::string line = publisher->object().name;
  line += "Hit ";
  line += std::to_string(publisher->HitCounter());
  line += " times";
  scoreText->SetText(line);
}

}  // namespace game
