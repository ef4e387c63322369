#include "game/grappler/magnet_claw.h"

#include "engine/audio/audio.h"
#include "game/core/game_manager.h"
#include "game/core/sound_names.h"
#include "game/grappler/default_grappler.h"
#include "game/grappler/grappler_controller.h"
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
  // The claw has just caught every zombie within its grab radius, and the ball lies under it: a
  // ball as wide as the effect radius alone would lie inside the catch and find nobody free. It
  // reaches the effect radius beyond the catch, and pulls in the crowd round it. Where the claw
  // catches nobody (the level without grabbing) the ball is its effect radius wide.
  float r = GetEfectRadius() + CatchRadius(efectPos);
  ball->transform().SetLocalScale(engine::Vec3(r, r, r));
  ball->SetActive(true);
  engine::Audio::Play(sounds::kMagnetHum);
}

float MagnetClaw::CatchRadius(const engine::Transform& grabPoint) {
  GameManager* game = GameManager::Instance();
  if (game && game->GameType == GameType::GrabDisabled) return 0;
  // The grab point hangs under the claw's grappler.
  for (const engine::Transform* t = &grabPoint; t; t = t->Parent()) {
    if (const DefaultGrappler* claw = t->object().Get<DefaultGrappler>()) {
      const GrapplerController* controller = claw->grapplerController.Get();
      return claw->grabRadius * (controller ? controller->scaleLevel : 1.f);
    }
  }
  return 0;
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
