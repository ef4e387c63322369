#pragma once
// The hint cards keep clear of the stations' pads and of the hero: a card low on the screen can
// stand right over the pad it sends the player to (or the other one) when the pad lies a few
// metres toward the camera from the hero. The card then stands as low as it can between its own
// place and one under the top bar without hiding them, and goes back to its own place once that
// is clear again. Where the screen leaves no room for all, the pad the guide line points at
// counts most, then the hero, the other pad and the wave displays while shown (the countdown,
// the cleared wave's banners). The cards are the children of the object carrying this; their
// places in content are where they stand.
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/draw_list.h"

namespace engine {
class UIRect;
}

namespace game {

class ArrowController;

class HintPlacement : public engine::Component {
 public:
  // From the top of the screen to a raised card's top, in canvas units: below the top bar and
  // the durability gauge.
  float raisedFromTop = 400;
  // A pad's radius on the ground, in metres, and the room a card keeps from it (canvas units).
  float padRadius = 1.6f;
  float clearance = 24;
  // How long a card takes to slide between its places (at once with reduce motion).
  float slideSeconds = 0.2f;

  // What a card must not hide, in screen pixels, and how much hiding it costs.
  struct Obstacle {
    engine::ScreenRect rect;
    int weight = 1;
  };
  static constexpr int kPointedPad = 4, kHero = 3, kOtherPad = 2, kWaveDisplay = 1;
  // What a card at `card` (screen pixels) hides.
  static int Cost(const engine::ScreenRect& card, const std::vector<Obstacle>& obstacles);

  void OnStart() override;
  void OnLateFrameUpdate() override;
  void Describe(engine::Fields& f) override;
  void Validate(engine::FieldProblems& problems) const override;

 private:
  struct Card {
    engine::Ref<engine::UIRect> rect;
    float lowY = 0;
  };
  std::vector<Card> cards_;
  engine::Ref<engine::SceneObject> upgradePad_, changePad_, hero_;
  engine::Ref<engine::UIRect> countdown_;
  engine::Ref<ArrowController> guide_;
  std::vector<Obstacle> obstacles_;
  float RaisedY(const engine::UIRect& card) const;
  void FindObstacles();
  // Where the card goes from `y` (canvas units, its anchored y), between `low` and `high`.
  float Place(const engine::UIRect& card, float y, float low, float high) const;
};

}  // namespace game
