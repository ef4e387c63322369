#include "game/grappler/magnet_claw.h"

#include "engine/audio/audio.h"
#include "game/core/sound_names.h"
#include "game/waves/pool_manager.h"

namespace game {

void MagnetClaw::ApplyEffect(engine::Transform& efectPos) {
  PoolManager* pools = PoolManager::Instance();
  if (!pools) return;
  // The pool says so in the log when it does not know the ball; then there is no ball.
  engine::SceneObject* ball = pools->DequeueObject(pullerElectricBall);
  if (!ball) return;
  engine::Vec3 at = efectPos.Position();
  at.y = 0;
  ball->transform().SetPosition(at);
  float r = GetEfectRadius();
  ball->transform().SetLocalScale(engine::Vec3(r, r, r));
  ball->SetActive(true);
  engine::Audio::Play(sounds::kMagnetHum);
}

void MagnetClaw::Describe(engine::Fields& f) {
  UpgradeableObject::Describe(f);
  f("pullerElectricBall", pullerElectricBall);
}

void MagnetClaw::Validate(engine::FieldProblems& problems) const {
  UpgradeableObject::Validate(problems);
  if (!pullerElectricBall)
    problems.push_back({"pullerElectricBall", "the Magnet claw needs its electric ball"});
}

}  // namespace game
