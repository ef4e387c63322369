#pragma once
// The follow camera looks at the hero from behind and above, so a hero just beyond the landmark
// stands behind the tower. While the tower covers the hero, its meshes fade to see-through; they
// come back once the hero is in the open.
#include <vector>

#include "engine/core/engine.h"

namespace engine {
class MeshRenderer;
}

namespace game {

class SeeThroughLandmark : public engine::Component {
 public:
  // The one to keep in sight; the object tagged "Player" when the level names none.
  engine::Ref<engine::SceneObject> target;
  // The room the landmark's meshes take: an upright cylinder on the landmark's position.
  float radius = 2.8f;
  float height = 7.4f;
  // Opacity of the meshes while they cover the target, and how long the fade takes (seconds).
  float seeThroughAlpha = 0.3f;
  float fadeTime = 0.15f;

  // True while the line from the main camera to any part of the target passes through the
  // landmark's room.
  bool Covers() const;
  // 0 when the meshes are as authored, 1 when fully see-through.
  float Fade() const { return fade_; }

  void OnStart() override;
  void OnLateFrameUpdate() override;
  void Describe(engine::Fields& f) override;
  void Validate(engine::FieldProblems& problems) const override;

 private:
  struct Faded {
    engine::Ref<engine::MeshRenderer> mesh;
    float alpha = 1;
  };
  std::vector<Faded> meshes_;
  float fade_ = 0;
};

}  // namespace game
