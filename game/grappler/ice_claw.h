#pragma once
// The Ice claw: where it closes, every free zombie within the effect radius of its size level
// freezes; the zombies this very grab took are left to the claw.
#include <vector>

#include "engine/core/ref.h"
#include "game/grappler/upgradeable_object.h"

namespace game {

class EnemyStateMachine;

class IceClaw : public UpgradeableObject {
 public:
  // The room for a crowd's catch is made with the claw, before its first close.
  IceClaw() { found_.reserve(kFoundRoom); }
  void SizeUpgrade() override { UpgradeableObject::SizeUpgrade(); }
  void ApplyEffect(engine::Transform& efectPos) override;

 private:
  static constexpr size_t kFoundRoom = 256;
  // Kept from close to close, so a close among a crowd asks for no memory.
  std::vector<engine::Ref<EnemyStateMachine>> found_;
};

}  // namespace game
