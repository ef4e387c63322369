/*
 * Passes calls bound by name in Operations on to the grappler controller, doing nothing while that
 * reference is empty, and marks the claw's animator in grab-disabled levels.
 */
#include "game/grappler/claw_controller.h"

#include "engine/motion/animation_controller.h"
#include "game/core/game_manager.h"
#include "game/grappler/grappler_controller.h"

namespace game {

void ClawController::OpenClawMouth() {
  if (controller) controller->OpenClaw();
}

void ClawController::CloseClawMouth() {
  if (controller) controller->CloseClaw();
}

void ClawController::DetectEnemies() {
  if (controller) controller->GrabEnemiesInReach();
}

void ClawController::PullGrapplerBack() {
  if (controller) controller->PullGrappler();
}

// Runs at each enable, so the game type must be set by then; a later change goes unseen until the
// next one. Without an animator or a game manager the flag stays untouched.
void ClawController::OnEnable() {
  ClawAnimator = object().Get<engine::AnimationController>();
  GameManager* game = GameManager::Instance();
  // Never set back: a level keeps its variant.
  if (game && game->GameType == GameType::GrabDisabled && ClawAnimator)
    ClawAnimator->SetBool(kDisabledBool, true);
}

void ClawController::Operations(engine::OperationList& ops) {
  // The claw head's animation events keep these names as spelled (content/README.md).
  ops.Add("OpenClawMount", &ClawController::OpenClawMouth);
  ops.Add("CloseClawMounth", &ClawController::CloseClawMouth);
  ops.Add("DetectEnemies", &ClawController::DetectEnemies);
  ops.Add("PullGrapplerBack", &ClawController::PullGrapplerBack);
}

}  // namespace game
