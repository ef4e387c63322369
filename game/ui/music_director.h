#pragma once
// Sets the music's layers from where play stands: the calm layer whenever a level is up, the
// wave layer over it while a wave walks, the calm layer alone and quieter under the win and
// lose panels. It asks each frame and only tells the mixer, which fades between levels; the
// stings of a wave cleared, a win and a loss are played where those happen, by their names.
#include <string>

#include "engine/core/engine.h"
#include "game/core/game_state.h"

namespace game {

// The levels (0..1) the two layers fade to.
struct MusicMix {
  float calm = 0;
  float wave = 0;
  bool operator==(const MusicMix&) const = default;
};

class MusicDirector : public engine::Component {
 public:
  std::string calmLayer = "calm";
  std::string waveLayer = "wave";
  // The calm layer's level under the win and lose panels, so the sting stands out and the
  // end of a level is not dead silence.
  float endLevel = 0.5f;

  // What the layers should be for the game state and whether a wave is walking now.
  MusicMix MixFor(GameState state, bool waveWalking) const;

  void Describe(engine::Fields& f) override;
  void Validate(engine::FieldProblems& problems) const override;
  void OnEnable() override;
  void OnFrameUpdate() override;

 private:
  void Apply();
  MusicMix applied_{-1, -1};
};

}  // namespace game
