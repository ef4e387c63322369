#include "game/player/boost_pickup.h"

#include "engine/physics/physics.h"
#include "game/player/i_boost.h"

namespace game {

void BoostPickup::Describe(engine::Fields& f) {
  f("rechargeTime", rechargeTime);
  f("look", look);
}

void BoostPickup::Validate(engine::FieldProblems& problems) const {
  if (rechargeTime < 0) problems.push_back({"rechargeTime", "a recharge cannot be negative"});
}

void BoostPickup::ValidateReferences(engine::FieldProblems& problems) const {
  if (!object().Get<IBoost>())
    problems.push_back({"",
                        "a boost pickup needs a boost (BaseHealBoost, PlayerSpeedBoost) on "
                        "its object"});
  if (!object().Get<engine::Collider>())
    problems.push_back({"", "a boost pickup needs a trigger collider on its object"});
}

void BoostPickup::OnEnable() {
  // A level starts with every pickup ready; a recharge cut short by deactivation starts over.
  taken_ = false;
  heroOn_ = false;
  Show(true);
}

void BoostPickup::OnHero(bool inside) {
  heroOn_ = inside;
  if (inside && ready_) taken_ = true;
}

void BoostPickup::OnFrameUpdate() {
  if (!taken_) return;
  IBoost* boost = Get<IBoost>();
  if (boost && !boost->CanGiveSomething()) {
    // Nothing to give (a heal at full durability): the pickup stays, for the hero to take later.
    taken_ = heroOn_;
    return;
  }
  taken_ = false;
  // Its trigger goes with it, and a collider switched off tells no one the hero has left.
  heroOn_ = false;
  if (boost) boost->ApplyUpgrade();
  Show(false);
  StartRoutine(Recharge());
}

engine::Routine BoostPickup::Recharge() {
  co_await engine::Wait::Seconds(rechargeTime);
  Show(true);
}

void BoostPickup::Show(bool shown) {
  ready_ = shown;
  if (engine::SceneObject* l = look.Get()) l->SetActive(shown);
  if (auto* trigger = Get<engine::Collider>()) trigger->SetEnabled(shown);
}

}  // namespace game
