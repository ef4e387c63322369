#pragma once
// Keeps the camera at a fixed offset from the hero, catching up with critically damped
// smoothing after the hero has moved. It never turns the camera.
#include "engine/core/engine.h"
#include "game/player/camera_settings.h"

namespace game {

class CameraController : public engine::Component {
 public:
  const CameraSettings* settings = nullptr;
  engine::Ref<engine::SceneObject> player;
  engine::Vec3 offSet{0};
  engine::Vec3 tempPos{0};
  float smoothTime = 0;
  engine::Vec3 targetPos{0};
  engine::Vec3 currentVelocity{0};

  // Takes the settings once: later edits of the asset do not reach a running camera.
  void GetMovementInfo();

  void OnCreate() override;
  void OnLateFrameUpdate() override;
  void Describe(engine::Fields& f) override;
  void Validate(engine::FieldProblems& problems) const override;
  void ValidateReferences(engine::FieldProblems& problems) const override;
};

}  // namespace game
