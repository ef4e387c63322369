#pragma once
// Arrows at the screen's edge for the zombies walking to the landmark from outside the picture:
// one per group (the zombies off screen are grouped by the side of the screen they lie toward),
// pointing at it from where the line from the screen's centre to it leaves the screen, and
// fading out as the group walks into view. The arrows are pooled children made ready in content.
#include <array>
#include <vector>

#include "engine/core/engine.h"

namespace engine {
class UIImage;
}

namespace game {

class ThreatArrows : public engine::Component {
 public:
  static constexpr int kSectors = 12;

  // The arrow pictures, each pointing right (0°) at rest; as many as may show at once.
  std::vector<engine::Ref<engine::UIImage>> arrows;
  float margin = 70;       // canvas units kept between an arrow and the screen's edge
  float fadePixels = 160;  // canvas units over which an arrow fades as its group nears the edge
  float topInset = 300;    // canvas units of the top bar the arrows keep below

  struct Placement {
    engine::Vec2 position;  // screen pixels
    float degrees = 0;      // counter-clockwise from pointing right
  };
  // Where an arrow for a point seen at `target` (screen pixels; off screen) goes on a screen of
  // `size`, kept `inset` pixels inside its edges (`top` more at the top): on the line from the
  // screen's centre toward the point, pointing along it. A point behind the camera projects
  // mirrored; `behind` turns it back.
  static Placement EdgePlacement(engine::Vec2 size, engine::Vec2 target, bool behind, float inset,
                                 float top);
  // How far outside the screen a point lies, in pixels (0 inside).
  static float Outside(engine::Vec2 size, engine::Vec2 target);

  int Shown() const;

  void OnCreate() override;
  void OnLateFrameUpdate() override;
  void Describe(engine::Fields& f) override;
  void Validate(engine::FieldProblems& problems) const override;

 private:
  struct Sector {
    engine::Vec2 sum{0};
    int count = 0;
    float nearest = 0;  // pixels outside the screen of its nearest zombie
    bool behind = false;
  };
  std::array<Sector, kSectors> sectors_{};
  void HideFrom(size_t first);
};

}  // namespace game
