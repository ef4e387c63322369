/*
 * Forwards four operations to the grappler, doing nothing while controller is empty, and registers
 * them by name. Enabling looks up the head's animator and marks it as disabled on a GrabDisabled
 * level.
 */
#include "game/grappler/claw_controller.h"

#include "engine/motion/animation_controller.h"
#include "game/core/game_manager.h"
#include "game/grappler/grappler_controller.h"

namespace game {

void ClawController::OpenClawMount() {
  if (controller) controller->OpenClaw();
}

void ClawController::CloseClawMounth() {
  if (controller) controller->CloseClaw();
}

void ClawController::DetectEnemies() {
  if (controller) controller->GrabEnemiesInReach();
}

void ClawController::PullGrapplerBack() {
  if (controller) controller->PullGrappler();
}

void ClawController::OnEnable() {
  ClawAnimator = object().Get<engine::AnimationController>();
  // Without a game manager the level counts as an ordinary one and the flag is left alone.
  GameManager* game = GameManager::Instance();
  // Never set back: a level keeps its variant.
  if (game && game->GameType == GameType::GrabDisabled && ClawAnimator)
    ClawAnimator->SetBool(kDisabledBool, true);
}

void ClawController::Operations(engine::OperationList& ops) {
  // The strings are the lookup names, so changing one, even the spelling of CloseClawMounth,
  // breaks whatever calls by it.
  ops.Add("OpenClawMount", &ClawController::OpenClawMount);
  ops.Add("CloseClawMounth", &ClawController::CloseClawMounth);
  ops.Add("DetectEnemies", &ClawController::DetectEnemies);
  ops.Add("PullGrapplerBack", &ClawController::PullGrapplerBack);
}

}  // namespace game
