/*
 * Answers a catch with a short slowdown, a rising "+N", a camera shake and a flash. The late frame
 * update notices that the grabbed list has grown and hands the count and mean position to Caught,
 * which starts the effects; later frames age them in real time until each ends. An age below 0
 * means that effect is idle, and a scaleSet_ below 0 that no slowdown is waiting to be undone.
 */
#include "game/ui/catch_feedback.h"

#include <algorithm>
#include <string>

#include "engine/effects/mesh_renderer.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_service.h"
#include "engine/ui/ui_text.h"
#include "engine/view/camera.h"
#include "game/enemies/enemy_state_machine.h"
#include "game/enemies/grab_manager.h"
#include "game/ui/camera_shake.h"
#include "game/ui/reduce_motion.h"

namespace game {

void CatchFeedback::Describe(engine::Fields& f) {
  f("grabs", grabs);
  f("shake", shake);
  f("popup", popup);
  f("popupShadow", popupShadow);
  f("flash", flash);
  f("hitStopSeconds", hitStopSeconds);
  f("hitStopScale", hitStopScale);
  f("shakeAmplitude", shakeAmplitude);
  f("shakePerZombie", shakePerZombie);
  f("shakeMax", shakeMax);
  f("shakeSeconds", shakeSeconds);
  f("popupSeconds", popupSeconds);
  f("popupRise", popupRise);
  f("popupHeight", popupHeight);
  f("flashSeconds", flashSeconds);
}

void CatchFeedback::Validate(engine::FieldProblems& problems) const {
  if (hitStopScale <= 0 || hitStopScale > 1)
    problems.push_back({"hitStopScale", "must be within (0, 1]: a hit-stop slows, never stops"});
  if (hitStopSeconds < 0 || hitStopSeconds > 0.5f)
    problems.push_back({"hitStopSeconds", "must be within 0..0.5"});
  // This and flashSeconds are divisors in the fades, so 0 must not get through.
  if (popupSeconds <= 0) problems.push_back({"popupSeconds", "must be above 0"});
  if (flashSeconds <= 0) problems.push_back({"flashSeconds", "must be above 0"});
}

void CatchFeedback::OnCreate() {
  if (auto* t = popup.Get()) t->object().SetActive(false);
  if (auto* t = popupShadow.Get()) t->object().SetActive(false);
  if (auto* r = flash.Get()) r->visible = false;
}

void CatchFeedback::OnDisable() {
  // Once disabled, no late frame counts the slowdown out, so the time scale is given back here.
  EndHitStop();
}

bool CatchFeedback::PopupShown() const {
  const engine::UIText* t = popup.Get();
  return t && t->object().ActiveSelf();
}

bool CatchFeedback::FlashShown() const {
  const engine::MeshRenderer* r = flash.Get();
  return r && r->visible;
}

void CatchFeedback::Caught(int count, engine::Vec3 where) {
  if (count <= 0) return;
  where_ = where;
  // A paused or panel-stopped game keeps its own time.
  float scale = engine::Time::Scale();
  // A catch during a running hit-stop does not start another: it would store the slowed scale as
  // the one to return to. From scale 1 with hitStopScale 0.1, a second start would end at 0.1
  // instead of 1.
  if (hitStopSeconds > 0 && scale > 0 && hitStopLeft_ <= 0) {
    scaleBefore_ = scale;
    scaleSet_ = scale * hitStopScale;
    engine::Time::SetScale(scaleSet_);
    hitStopLeft_ = hitStopSeconds;
  }
  if (engine::UIText* t = popup.Get()) {
    t->SetText("+" + std::to_string(count));
    t->object().SetActive(true);
    if (engine::UIText* shadow = popupShadow.Get()) {
      shadow->SetText(t->Text());
      shadow->object().SetActive(true);
    }
    popupAge_ = 0;
    PlacePopup();
  }
  // The number and the hit-stop stay with reduce motion; only the shake and the flash are left
  // out.
  if (ReduceMotion()) return;
  // With amplitude 0.1 and 0.02 per zombie, four caught shake by 0.16, unless shakeMax is lower.
  if (CameraShake* s = shake.Get())
    s->Shake(std::min(shakeAmplitude + shakePerZombie * static_cast<float>(count - 1), shakeMax),
             shakeSeconds);
  // One zombie gives scale 1, four give 1.9, and from eight on the cap of 3 holds.
  if (engine::MeshRenderer* r = flash.Get()) {
    flashAge_ = 0;
    r->visible = true;
    // Wide enough to cover the bunch it lights.
    r->transform().SetLocalScale(
        engine::Vec3(std::min(1.f + 0.3f * static_cast<float>(count - 1), 3.f)));
  }
}

void CatchFeedback::EndHitStop() {
  hitStopLeft_ = 0;
  if (scaleSet_ < 0) return;
  // Whoever changed the time meanwhile (a panel, the pause) keeps their change.
  if (engine::Time::Scale() == scaleSet_) engine::Time::SetScale(scaleBefore_);
  scaleSet_ = -1;
}

void CatchFeedback::PlacePopup() {
  engine::UIText* t = popup.Get();
  engine::Camera* camera = engine::Camera::Main();
  if (!t || !camera) return;
  engine::UIRect* rect = t->object().Get<engine::UIRect>();
  engine::UiService* ui = engine::World::Require().FindService<engine::UiService>();
  if (!rect || !ui) return;
  engine::Vec3 screen = camera->WorldToScreenPoint(where_ + engine::Vec3(0, popupHeight, 0));
  // A point behind the camera has no sensible place on the screen, so the number is not moved.
  if (screen.z <= 0) return;
  float life = std::clamp(popupAge_ / popupSeconds, 0.f, 1.f);
  // Fast at first, then settling: at half its life the number has already climbed three quarters
  // of popupRise.
  float rise = ReduceMotion() ? 0 : popupRise * (1 - (1 - life) * (1 - life));
  engine::Vec2 at(screen.x, screen.y + rise * ui->CanvasScale());
  rect->SetScreenPosition(at);
  // Whole for most of its life, then gone quickly.
  t->color.a = life < 0.7f ? 1.f : (1 - life) / 0.3f;
  if (engine::UIText* shadow = popupShadow.Get())
    if (engine::UIRect* under = shadow->object().Get<engine::UIRect>()) {
      under->SetScreenPosition(at + engine::Vec2(5, -5) * ui->CanvasScale());
      shadow->color.a = t->color.a * 0.85f;
    }
}

void CatchFeedback::OnLateFrameUpdate() {
  // In game time the slowdown would stretch itself, at scale 0.1 to ten times its length.
  float dt = engine::Time::UnscaledFrameTime();
  // Ended before new catches are counted, so a catch in this same frame can start a fresh hit-stop
  // from the restored scale.
  if (hitStopLeft_ > 0) {
    hitStopLeft_ -= dt;
    if (hitStopLeft_ <= 0) EndHitStop();
  }

  GrabManager* registry = grabs.Get();
  size_t held = registry && registry->GrabbedEnemies ? registry->GrabbedEnemies->size() : 0;
  // Entries from held_ on are taken as the new ones. If the list grows from 2 to 5 and one new
  // reference is empty, the popup says +3 while the position averages the two that remain.
  if (held > held_) {
    engine::Vec3 sum(0);
    int n = 0;
    for (size_t i = held_; i < held; ++i)
      if (EnemyStateMachine* e = (*registry->GrabbedEnemies)[i].Get()) {
        sum += e->transform().Position();
        ++n;
      }
    if (n > 0) Caught(static_cast<int>(held - held_), sum / static_cast<float>(n));
  }
  // Also follows the list down, so after a delivery the next grab counts from the smaller size.
  held_ = held;

  if (popupAge_ >= 0) {
    popupAge_ += dt;
    if (popupAge_ >= popupSeconds) {
      popupAge_ = -1;
      if (engine::UIText* t = popup.Get()) t->object().SetActive(false);
      if (engine::UIText* t = popupShadow.Get()) t->object().SetActive(false);
    } else {
      PlacePopup();
    }
  }
  // Caught shows the flash without placing it; this step, later in the same frame, moves it to the
  // first grabbed zombie.
  if (flashAge_ >= 0) {
    engine::MeshRenderer* r = flash.Get();
    flashAge_ += dt;
    if (!r || flashAge_ >= flashSeconds || ReduceMotion()) {
      flashAge_ = -1;
      if (r) r->visible = false;
    } else {
      // Over the bunch as it swings up under the claw, fading out.
      if (registry && !registry->GrabbedEnemies->empty())
        if (EnemyStateMachine* e = registry->GrabbedEnemies->front().Get())
          r->transform().SetPosition(e->transform().Position() + engine::Vec3(0, 1, 0));
      r->color.a = 0.75f * (1 - flashAge_ / flashSeconds);
    }
  }
}

}  // namespace game
