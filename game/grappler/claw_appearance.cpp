#include "game/grappler/claw_appearance.h"

#include "game/core/game_events.h"
#include "game/upgrades/claw_upgrade_manager.h"

namespace game {

void ClawAppearance::OnCreate() {
  engine::Transform& t = transform();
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

void ClawAppearance::ChangeClaw(ClawType clawType) {
  int index = static_cast<int>(clawType);
  if (index < 0 || index > 2) return;
  if (DefaultClaw) DefaultClaw->SetActive(clawType == ClawType::Default);
  if (IceClaw) IceClaw->SetActive(clawType == ClawType::Ice);
  if (MagnetClaw) MagnetClaw->SetActive(clawType == ClawType::Magnet);
}

void ClawAppearance::ValidateReferences(engine::FieldProblems& problems) const {
  if (transform().ChildCount() <= kMagnetChild)
    problems.push_back({"", "needs the Default, Ice and Magnet claws as children 1, 2 and 3"});
}

}  // namespace game
