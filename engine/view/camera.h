#pragma once
// Camera: a perspective view from its object, looking along the object's +z with +y up and +x
// to the right of the picture (a left-handed view, so that world +x shows on screen right).
#include <cstdint>

#include "engine/core/component.h"

namespace engine {

// The sky behind everything when no camera says otherwise.
inline constexpr Color kDefaultSky{0.45f, 0.62f, 0.78f, 1};

class Camera : public Component {
 public:
  // Vertical field of view in degrees.
  float fieldOfView = 60;
  float nearClip = 0.3f;
  float farClip = 1000;
  // The camera the game means by "the main camera" (the first active one with this set).
  bool isMain = true;
  Color backgroundColor = kDefaultSky;

  void Describe(Fields& f) override;
  void Validate(FieldProblems& problems) const override;
  void OnEnable() override;

  static Camera* Main();

  float FieldOfView() const { return fieldOfView; }
  void SetFieldOfView(float degrees) { fieldOfView = degrees; }

  // World to camera space (camera at the origin, looking along +z).
  Mat4 ViewMatrix() const;
  // Camera space to clip space for a picture of this aspect (width / height); depth maps to
  // -1..1 (OpenGL's default).
  Mat4 ProjectionMatrix(float aspect) const;
  // Pixels from the bottom left of a screen of this size (the canvas's screen by default), and
  // in z the distance in front of the camera along its forward axis (negative behind it).
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  Vec3 WorldToScreenPoint(const Vec3& world, Vec2 screenSize) const;
  // The reverse, for a screen point and a distance in front of the camera.
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;
  Vec3 ScreenToWorldPoint(const Vec3& screen, Vec2 screenSize) const;

 private:
  // The last matrices worked out, with what they came from: the camera is asked many times a
  // frame (every label placed over the world, the landmark that fades in its way) and moves at
  // most once.
  struct CachedView {
    bool valid = false;
    uint64_t transformStamp = 0;
    uint64_t structureStamp = 0;
    Mat4 matrix{1};
  };
  struct CachedProjection {
    bool valid = false;
    float fieldOfView = 0, nearClip = 0, farClip = 0, aspect = 0;
    Mat4 matrix{1};
  };
  mutable CachedView view_;
  mutable CachedProjection projection_;
};

}  // namespace engine
