#pragma once
// What a win unlocks: after the first two levels an unlock display with a full bar, then the
// next-level button rises into place and pulses. Other levels just show the button. After every
// win a line names what the next level brings, so the player knows what is coming.
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace engine {
class ParticleEffect;
class UIImage;
class UIRect;
class UIText;
}  // namespace engine

namespace game {

class UnlockController : public engine::Component {
 public:
  // How far below its place the next-level button starts its rise, in canvas units.
  static constexpr float kRiseDepth = 500;
  static constexpr float kRiseSeconds = 0.3f;
  static constexpr float kPulseScale = 1.1f;
  static constexpr float kPulseHalfSeconds = 0.5f;

  engine::Ref<engine::UIText> CatUnlockText;
  engine::Ref<engine::ParticleEffect> LightParticle;
  std::vector<std::string> UnlockImages;
  std::vector<std::string> UnlockBackgroundImages;
  engine::Ref<engine::SceneObject> _unlockPanel;
  engine::Vec2 _initialNextButtonPosition{0, 0};
  engine::Ref<engine::SceneObject> NextButton;
  engine::Ref<engine::UIImage> CatUnlockImage;
  engine::Ref<engine::UIImage> CatUnlockPercent;
  engine::Ref<engine::UIImage> CatUnlockBackground;
  // By level, from the first: what the level after it brings ("" or past the end: no line).
  // Level content, like the text label that shows it.
  std::vector<std::string> NextLevelTexts;
  engine::Ref<engine::UIText> _nextLevelText;
  // What belongs to the top bar without being under it (the coin balance, which stays up while
  // the upgrade station takes payment): it leaves with the top bar when the unlock panels close.
  std::vector<engine::Ref<engine::SceneObject>> hiddenWithTopBar;

  void OnCreate() override;
  void OnStart() override;
  void PlaceUnlockImages();
  void CloseUnlockPanels();
  // Shows the line for the level in play, or hides it when that level has none.
  void ShowWhatComesNext();
  engine::Routine UnlockNewCat(int SpriteIndex);
  void StartNextButtonAnimation();

  void Describe(engine::Fields& f) override;
  void Validate(engine::FieldProblems& problems) const override;

 private:
  void RiseButton(engine::UIRect& rect);
};

}  // namespace game
