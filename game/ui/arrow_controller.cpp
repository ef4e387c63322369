/*
 * Shows, aims and hides the guide line. The LookAt calls find a target in the scene, switch the
 * line on and place its far point once; each physics step then moves the near point under the
 * carrier until CloseArrow stops it. FindLine runs before each of these uses, because the line may
 * not have been available at creation.
 */
#include "game/ui/arrow_controller.h"

#include "game/landmark/hospital.h"
#include "game/upgrades/claw_change_station.h"
#include "game/upgrades/upgrade_station.h"

namespace game {

void ArrowController::Describe(engine::Fields& f) {
  f("posY", posY);
}

void ArrowController::OnCreate() {
  FindLine();
}

bool ArrowController::FindLine() {
  // The kept reference matters after CloseArrow has hidden the line: a search by tag sees only
  // active objects and would miss it.
  if (ArrowLine) return true;
  // Found by tag among the active objects: a line placed after the hero in the scene file is
  // not active yet when the hero is created, so the first use looks again.
  ArrowLine = engine::Scene::FindWithTag(kArrowLineTag);
  engine::SceneObject* line = ArrowLine.Get();
  if (!line || line->transform().ChildCount() == 0) return false;
  engine::Transform& points = line->transform().Child(0);
  if (points.ChildCount() < 2) return false;
  CP1 = points.Child(0).object();
  CP2 = points.Child(1).object();
  CP1->transform().SetPosition(transform().Position());
  return true;
}

void ArrowController::OnPhysicsStep() {
  // With a null target canFollow can still be true, so the target is tested as well and the near
  // point stays put.
  if (!canFollow || !TargetObject || !CP2) return;
  engine::Vec3 at = transform().Position();
  CP2->transform().SetPosition({at.x, posY, at.z});
}

void ArrowController::LookAt(engine::SceneObject* target, float beyond) {
  FindLine();
  if (engine::SceneObject* line = ArrowLine.Get()) line->SetActive(true);
  TargetObject = target;
  if (target && CP1) {
    engine::Vec3 at = target->transform().Position();
    // Set once per call, so a target that moves later is not followed. With posY 0.75, a hospital
    // at z 10 and a reach of 6.5 put the point at height 0.75 and z 16.5.
    CP1->transform().SetPosition({at.x, posY, at.z + beyond});
  }
  canFollow = true;
}

void ArrowController::LookAtHospital() {
  Hospital* hospital = engine::Scene::FindFirst<Hospital>();
  LookAt(hospital ? &hospital->object() : nullptr, kHospitalReach);
}

void ArrowController::LookAtUpgrade() {
  UpgradeStation* station = engine::Scene::FindFirst<UpgradeStation>();
  LookAt(station ? &station->object() : nullptr, 0);
}

void ArrowController::LookAtClawChange() {
  ClawChangeStation* station = engine::Scene::FindFirst<ClawChangeStation>();
  LookAt(station ? &station->object() : nullptr, 0);
}

void ArrowController::CloseArrow() {
  FindLine();
  if (engine::SceneObject* line = ArrowLine.Get()) line->SetActive(false);
  canFollow = false;
}

}  // namespace game
