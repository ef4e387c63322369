#pragma once
// The landmark answers a hit: a red flash at the screen's edges and a shake of the tower; and a
// lost level: the tower crumbles (sinks, leaning) before the lose panel shows. Only the
// drawn parts move, never the landmark's collider, so play is the same either way. With reduce
// motion the tower stands still and the edges do not flash.
#include <vector>

#include "engine/core/engine.h"

namespace engine {
class UIImage;
}

namespace game {

class BaseStructure;

class LandmarkFeedback : public engine::Component {
 public:
  engine::Ref<BaseStructure> landmark;
  // The drawn parts of the tower (no colliders).
  std::vector<engine::Ref<engine::SceneObject>> parts;
  // The bars along the screen's edges.
  std::vector<engine::Ref<engine::UIImage>> edges;
  float flashSeconds = 0.35f;
  float flashAlpha = 0.55f;
  float shakeSeconds = 0.3f;
  float shakeAmplitude = 0.12f;  // metres
  float crumbleSeconds = 1.2f;
  float crumbleDepth = 5;  // metres the tower sinks
  float crumbleLean = 18;  // degrees it leans as it goes

  void Hit();
  void Crumble();
  bool Flashing() const { return flashAge_ >= 0; }
  bool Crumbling() const { return crumbleAge_ >= 0; }

  void OnStart() override;
  void OnLateFrameUpdate() override;
  void Describe(engine::Fields& f) override;
  void Validate(engine::FieldProblems& problems) const override;

 private:
  void SetEdges(float alpha);
  void Pose(engine::Vec3 offset, float lean);
  std::vector<engine::Vec3> rest_;
  std::vector<engine::Quat> restRotation_;
  float last_ = -1;
  float flashAge_ = -1, shakeAge_ = -1, crumbleAge_ = -1;
  bool lost_ = false;
};

}  // namespace game
