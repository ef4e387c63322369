#pragma once
// Arrows at the screen's edge for the zombies walking to the landmark from outside the picture:
// one per group (the zombies off screen are grouped by the side of the screen they lie toward,
// and groups in nearly the same direction are one group), pointing at it from where the line
// from the screen's centre to it leaves the screen, and fading out as the group walks into view.
// The arrows are pooled children made ready in content.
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
  // Groups whose directions lie closer than this (degrees) show as one arrow, as long as the
  // directions of the groups it stands for span no more than `mergeSpan`: two arrows side by side
  // on one edge say no more than one, and a ring of them reads as noise.
  float mergeDegrees = 40;
  float mergeSpan = 60;
  // Arrows shown at most; past it the groups with the most zombies (then the nearest) show.
  int maxShown = 4;

  // Zombies off screen toward one direction: the sum of their places seen from the screen's
  // centre (pixels), how many, and how far outside the screen the nearest is.
  struct Group {
    engine::Vec2 sum{0};
    int count = 0;
    float nearest = 0;
    float low = 0, high = 0;  // the directions (degrees) of the groups merged into it
    float Degrees() const;
  };
  // Merges the groups (in order of direction round the circle) that lie in nearly the same
  // direction, then keeps the `maxShown` that matter most. Returns how many are left at the
  // front of `groups`, in no particular order.
  static size_t Merge(Group* groups, size_t count, float mergeDegrees, float mergeSpan,
                      int maxShown);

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
  std::array<Group, kSectors> sectors_{};
  void HideFrom(size_t first);
};

}  // namespace game
