#include "game/grappler/claw_appearance.h"

#include "game/core/game_events.h"
#include "game/grappler/grappler_controller.h"

namespace game {

void ClawAppearance::OnCreate() {
  engine::Transform& t = transform();
  // The magnet claw has the highest position, 3, so four children are needed; with fewer, none of
  // the claws is looked up.
  if (t.ChildCount() <= kMagnetChild) return;
  DefaultClaw = t.Child(kDefaultChild).object();
  IceClaw = t.Child(kIceChild).object();
  MagnetClaw = t.Child(kMagnetChild).object();
}

void ClawAppearance::OnEnable() {
  GameEvents::Current().OnClawChanged.Subscribe(this, &ClawAppearance::ChangeClaw);
}

void ClawAppearance::OnDisable() {
  GameEvents::Current().OnClawChanged.Unsubscribe(this, &ClawAppearance::ChangeClaw);
}

namespace {

GrapplerController* ControllerOf(engine::SceneObject* claw) {
  return claw && claw->ActiveInHierarchy() ? claw->GetInChildren<GrapplerController>() : nullptr;
}

}  // namespace

void ClawAppearance::ChangeClaw(ClawType clawType) {
  int index = static_cast<int>(clawType);
  if (index < 0 || index > 2) return;
  // Whether the hand may throw is the hand's, not the claw's: the stations, the hospital and
  // the game state told the claw that was in it, and a claw put away heard none of that. The
  // claw taken up keeps what the one put down was told (no throw on the claw change pad).
  const GrapplerController* before = nullptr;
  for (engine::SceneObject* claw : {DefaultClaw.Get(), IceClaw.Get(), MagnetClaw.Get()})
    if (!before) before = ControllerOf(claw);
  bool canThrow = before ? before->CanThrow() : true;
  if (DefaultClaw) DefaultClaw->SetActive(clawType == ClawType::Default);
  if (IceClaw) IceClaw->SetActive(clawType == ClawType::Ice);
  if (MagnetClaw) MagnetClaw->SetActive(clawType == ClawType::Magnet);
  if (!before) return;
  for (engine::SceneObject* claw : {DefaultClaw.Get(), IceClaw.Get(), MagnetClaw.Get()})
    if (GrapplerController* now = ControllerOf(claw)) now->SetCanThrow(canThrow);
}

void ClawAppearance::ValidateReferences(engine::FieldProblems& problems) const {
  if (transform().ChildCount() <= kMagnetChild)
    problems.push_back({"", "needs the Default, Ice and Magnet claws as children 1, 2 and 3"});
}

}  // namespace game
