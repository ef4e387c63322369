/*
 * Turns a hero standing on the pad into a request to open the claw-change panel, and the panel's
 * choice into a change of claw. Entering sets canChange, and each physics step on the pad then
 * tries to start one short wait. When the wait ends with canChange still set, the flag is cleared
 * and the open event raised. The Choose methods pass the pick on to the claw catalogue.
 */
#include "game/upgrades/claw_change_station.h"

#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui_image.h"
#include "game/core/game_events.h"
#include "game/core/haptic_manager.h"
#include "game/upgrades/claw_upgrade_manager.h"

namespace game {

engine::UIImage* ClawChangeStation::FindOutline() const {
  // A missing parent or child ends the walk with null, which OnStart tolerates and
  // ValidateReferences reports.
  engine::Transform* t = transform().Parent();
  for (size_t i : kOutlinePath) {
    if (!t || i >= t->ChildCount()) return nullptr;
    t = &t->Child(i);
  }
  return t ? t->object().Get<engine::UIImage>() : nullptr;
}

void ClawChangeStation::OnStart() {
  hapticManager = engine::Scene::FindFirst<HapticManager>();
  OutlineImage = FindOutline();
  if (OutlineImage) OutlineImage->SetColor(inactiveColor);
}

void ClawChangeStation::OnHero(bool inside) {
  if (inside) {
    canChange = true;
    GameEvents::Current().OnClawChangeStation.Raise(true);
    if (OutlineImage) OutlineImage->SetColor(activeColor);
  } else {
    canChange = false;
    GameEvents::Current().OnClawChangeStation.Raise(false);
    if (OutlineImage) OutlineImage->SetColor(inactiveColor);
  }
}

void ClawChangeStation::OnTriggerStay(engine::Collider&) {
  // No wait starts while the pointer is held.
  if (!engine::Pointer::Held() && canChange) ClawChangeCheck();
}

void ClawChangeStation::ClawChangeCheck() {
  // The stay is reported at every physics step. The first wait under way is the one that opens
  // the panel (later ones would find canChange cleared), so one is all it takes.
  engine::World* w = world();
  if (waiting_ && w && w->routines().IsRunning(waiting_)) return;
  waiting_ = StartRoutine(ClawChangeDelay());
}

engine::Routine ClawChangeStation::ClawChangeDelay() {
  co_await engine::Wait::Seconds(kRestSeconds);
  // OnHero(false) clears the flag when the hero leaves during the wait. Clearing it below stops
  // further stays from opening the panel again until the next entry.
  if (!canChange) co_return;
  canChange = false;
  GameEvents::Current().OnOpenClawChangePanel.Raise();
}

// The number is both the ClawType value and the claw's place in the catalogue: 0 Default, 1 Ice, 2
// Magnet. The hint closes and the haptic plays even when there is no catalogue.
void ClawChangeStation::Choose(int type) {
  if (ClawUpgradeManager* catalogue = ClawUpgradeManager::Instance())
    catalogue->ClawTypeChange(static_cast<ClawType>(type));
  GameEvents::Current().OnCloseChangeHint.Raise();
  if (HapticManager* haptics = hapticManager.Get()) haptics->PlayLightHaptic();
}

void ClawChangeStation::ChooseRegular() {
  Choose(0);
}
void ClawChangeStation::ChooseIce() {
  Choose(1);
}
void ClawChangeStation::ChooseMagnet() {
  Choose(2);
}

void ClawChangeStation::Describe(engine::Fields& f) {
  f("activeColor", activeColor);
  f("inactiveColor", inactiveColor);
}

void ClawChangeStation::ValidateReferences(engine::FieldProblems& problems) const {
  if (!FindOutline())
    problems.push_back({"", "the pad's parent needs its outline image at child 0 / 1 / 1"});
}

void ClawChangeStation::Operations(engine::OperationList& ops) {
  ops.Add("ChooseRegular", &ClawChangeStation::ChooseRegular);
  ops.Add("ChooseIce", &ClawChangeStation::ChooseIce);
  ops.Add("ChooseMagnet", &ClawChangeStation::ChooseMagnet);
}

}  // namespace game
