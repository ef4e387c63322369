#pragma once
// Keeps the camera over the middle of a group and widens the view as the group spreads out
// sideways, until the spread gets too wide and the view snaps to a close-up.
#include <vector>

#include "engine/core/engine.h"

namespace engine {
class Camera;
}

namespace game {

class MultiObjectCameraController : public engine::Component {
 public:
  std::vector<engine::Ref<engine::SceneObject>> objectsToFollow;
  float smoothTime = 0.3f;
  float minZoom = 40;
  float maxZoom = 10;
  float zoomLimiter = 50;
  engine::Vec3 offSet{0, 20, -10};
  float fovChangeSpeed = 1.5f;
  engine::Vec3 velocity{0};
  engine::Ref<engine::Camera> cam;

  engine::Vec3 GetCenterPoint() const;
  float CalculateZoom() const;
  // The group's extent along world x only.
  float GetGreatestDistance() const;

  void OnStart() override;
  void OnPhysicsStep() override;
  void Describe(engine::Fields& f) override;

 private:
  // The box round the followed objects that still exist, walked in place every step so that
  // following costs no heap.
  struct Group {
    engine::Vec3 min{0}, max{0};
    int count = 0;
  };
  Group Followed() const;
};

}  // namespace game
