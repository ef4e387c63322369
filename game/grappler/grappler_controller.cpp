#include "game/grappler/grappler_controller.h"

#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "game/core/game_events.h"
#include "game/core/game_manager.h"
#include "game/core/haptic_manager.h"
#include "game/core/hud.h"
#include "game/core/world_handles.h"
#include "game/enemies/enemy_state_machine.h"
#include "game/enemies/grab_manager.h"
#include "game/grappler/claw_catalogue.h"
#include "game/grappler/grappler_cool_down_handler.h"
#include "game/grappler/i_grappler.h"
#include "game/grappler/upgradeable_object.h"

namespace game {

void GrapplerController::ThrowGrappler() {
  if (grappler) grappler->Throw();
}

void GrapplerController::StateHandler(GameState state) {
  switch (state) {
    case GameState::started:
      canThrow = true;
      break;
    case GameState::win:
    case GameState::fail:
      canThrow = false;
      break;
    case GameState::loaded:
      break;
  }
}

void GrapplerController::ThrowAbility(bool cond) {
  canThrow = !cond;
}

void GrapplerController::HandleHospital(bool cond) {
  canThrow = !cond;
  if (cond && grappler) grappler->ForceRelease();
}

void GrapplerController::PullGrappler() {
  if (grappler) grappler->Pull(true);
}

void GrapplerController::BlockGrappler() {
  if (grappler) grappler->Pull(false);
}

void GrapplerController::OpenClaw() {
  if (grappler) grappler->Release();
}

void GrapplerController::CloseClaw() {
  if (grappler) grappler->Grab();
}

void GrapplerController::GrabEnemiesInReach() {
  if (!grappler) return;
  GameManager* game = GameManager::Instance();
  bool grabEnabled = !game || game->GameType == GameType::GrabEnabled;
  engine::Transform* point = grappler->Detector();
  if (grabEnabled && point) {
    GrabManager* registry = GrabManager::Instance();
    engine::SceneObject* footing = grappler->Footing();
    // A copy, kept from grab to grab: a grab may make the grappler look again.
    const EnemyList& found = grappler->FindEnemiesInReach();
    reach.assign(found.begin(), found.end());
    for (const auto& ref : reach) {
      EnemyStateMachine* enemy = ref.Get();
      if (!enemy) continue;
      if (registry) {
        registry->GrabEnemy(*enemy, &point->object(), footing);
      } else {
        enemy->grabbed.HangOn(&point->object(), footing, 0);
        enemy->ChangeState(enemy->grabbed);
      }
    }
  }
  // The haptics may sit on the UI root, created after the hero in the scene file.
  if (!hapticManager) hapticManager = engine::Scene::FindFirst<HapticManager>();
  if (HapticManager* haptics = hapticManager.Get()) haptics->PlayLightHaptic();
  IClawCatalogue* catalogue = FindKept<IClawCatalogue>();
  if (catalogue && catalogue->CurrentClaw() && point) catalogue->CurrentClaw()->ApplyEffect(*point);
}

void GrapplerController::CheckMaxLength(int checkPoint) {
  if (checkPoint == lengthLevel && grappler) grappler->FreezeGrappler();
}

void GrapplerController::ChangeLength() {
  if (upgradeRespond) lengthLevel = upgradeRespond->GetLength();
}

void GrapplerController::ChangeSize() {
  if (!upgradeRespond) return;
  scaleLevel = upgradeRespond->GetSize();
  ShowSize();
}

void GrapplerController::ShowSize() {
  if (!grappler) return;
  engine::SceneObject* head = grappler->Claw();
  engine::Transform* mount = head ? head->transform().Parent() : nullptr;
  // Wider and deeper, never taller: the claw still reaches the ground the same.
  if (mount) mount->SetLocalScale(engine::Vec3(scaleLevel, 1, scaleLevel));
}

void GrapplerController::OnCreate() {
  // Room for a big catch from the start, rather than growing with the first ones in play.
  reach.reserve(kCatchRoom);
  grappler = object().Get<IGrappler>();
  // The catch hangs under the claw's grab point.
  // Their colliders join the body above them, whose shape is rebuilt with them at each grab.
  if (engine::Transform* point = grappler ? grappler->Detector() : nullptr) {
    point->ReserveChildren(point->ChildCount() + kCatchRoom);
    for (engine::Transform* t = point; t; t = t->Parent())
      if (auto* body = t->object().Get<engine::Body>()) {
        body->ReserveParts(static_cast<int>(kCatchRoom) + 4);
        break;
      }
  }
  uiManager = engine::Scene::FindFirst<IHud>();
  hapticManager = engine::Scene::FindFirst<HapticManager>();
  cdRespond = object().Get<GrapplerCoolDownHandler>();
}

void GrapplerController::OnEnable() {
  // A claw that was put away when its size was set (a claw switched to in mid-level, whose
  // object had never been active) shows that size from the moment it is in the hero's hand.
  ShowSize();
  GameEvents::Current().OnClawChangeStation.Subscribe(this, &GrapplerController::ThrowAbility);
  GameEvents::Current().OnUpgradeStation.Subscribe(this, &GrapplerController::ThrowAbility);
  GameEvents::Current().OnGameStateChange.Subscribe(this, &GrapplerController::StateHandler);
  GameEvents::Current().OnHospital.Subscribe(this, &GrapplerController::HandleHospital);
}

void GrapplerController::OnDisable() {
  GameEvents::Current().OnClawChangeStation.Unsubscribe(this, &GrapplerController::ThrowAbility);
  GameEvents::Current().OnUpgradeStation.Unsubscribe(this, &GrapplerController::ThrowAbility);
  GameEvents::Current().OnGameStateChange.Unsubscribe(this, &GrapplerController::StateHandler);
  GameEvents::Current().OnHospital.Unsubscribe(this, &GrapplerController::HandleHospital);
}

void GrapplerController::OnFrameUpdate() {
  // A tap on a button or a panel is meant for the UI, not for the claw. Once the level is won
  // or lost the claw stays put, whatever a station or the hospital allowed since.
  if (engine::Pointer::Released() && !engine::Pointer::PressOverUI() && canThrow &&
      !GameManager::LevelEnded())
    ThrowGrappler();
}

void GrapplerController::Describe(engine::Fields& f) {
  f("CanThrow", canThrow);
  f("lengthLevel", lengthLevel);
  f("scaleLevel", scaleLevel);
  f("upgradeRespond", upgradeRespond);
}

void GrapplerController::Operations(engine::OperationList& ops) {
  ops.Add("ThrowGrappler", &GrapplerController::ThrowGrappler);
  ops.Add("PullGrappler", &GrapplerController::PullGrappler);
  ops.Add("BlockGrappler", &GrapplerController::BlockGrappler);
  ops.Add("OpenClaw", &GrapplerController::OpenClaw);
  ops.Add("CloseClaw", &GrapplerController::CloseClaw);
  ops.Add("GrabEnemiesInReach", &GrapplerController::GrabEnemiesInReach);
  ops.Add("CheckMaxLength", &GrapplerController::CheckMaxLength);
  ops.Add("ChangeLength", &GrapplerController::ChangeLength);
  ops.Add("ChangeSize", &GrapplerController::ChangeSize);
}

}  // namespace game
