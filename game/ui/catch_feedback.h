#pragma once
// What a catch feels like: a short hit-stop (slowed game time, never a freeze: the finger still
// steers), a flash over the caught bunch, a "+N" rising from it and a small camera shake that
// grows with the catch. It watches the claw's registry, so it needs nothing from the grab's own
// code. The flash, the rise and the shake stay off with reduce motion; the count still shows.
#include "engine/core/engine.h"

namespace engine {
class MeshRenderer;
class UIText;
}  // namespace engine

namespace game {

class CameraShake;
class GrabManager;

class CatchFeedback : public engine::Component {
 public:
  engine::Ref<GrabManager> grabs;
  engine::Ref<CameraShake> shake;
  engine::Ref<engine::UIText> popup;
  // The same count in a dark shade a little below and to the right, so it reads on sand too.
  engine::Ref<engine::UIText> popupShadow;
  engine::Ref<engine::MeshRenderer> flash;

  float hitStopSeconds = 0.06f;  // real time
  float hitStopScale = 0.25f;    // game time runs this fast meanwhile
  float shakeAmplitude = 0.08f;  // metres, for one zombie
  float shakePerZombie = 0.03f;
  float shakeMax = 0.3f;
  float shakeSeconds = 0.25f;
  float popupSeconds = 0.9f;
  float popupRise = 160;     // canvas units over its life
  float popupHeight = 2.6f;  // metres above the bunch it starts at
  float flashSeconds = 0.15f;

  // The catch of `count` zombies around `where` (the registry's growth calls it).
  void Caught(int count, engine::Vec3 where);
  bool HitStopping() const { return hitStopLeft_ > 0; }
  bool PopupShown() const;
  bool FlashShown() const;

  void OnCreate() override;
  void OnLateFrameUpdate() override;
  void OnDisable() override;
  void Describe(engine::Fields& f) override;
  void Validate(engine::FieldProblems& problems) const override;

 private:
  void EndHitStop();
  void PlacePopup();
  size_t held_ = 0;
  float hitStopLeft_ = 0;
  float scaleSet_ = -1, scaleBefore_ = 1;
  float popupAge_ = -1, flashAge_ = -1;
  engine::Vec3 where_{0};
};

}  // namespace game
