#pragma once
// Lightning about the Magnet claw's electric ball: each arc on a child line jumps to a new
// zigzag a few times a second, from the ball's centre out to its rim. Its own little random
// sequence, never the game's: how it crackles must not change how the game plays. Still with
// reduce motion.
#include <cstdint>
#include <vector>

#include "engine/core/engine.h"

namespace engine {
class LineRenderer;
}

namespace game {

class BallArcs : public engine::Component {
 public:
  std::vector<engine::Ref<engine::LineRenderer>> arcs;
  float radius = 1;      // metres from the centre the arcs reach
  float jitter = 0.25f;  // metres a zigzag strays from its straight line
  float hopSeconds = 0.06f;

  void OnEnable() override;
  void OnLateFrameUpdate() override;
  void Describe(engine::Fields& f) override;
  void Validate(engine::FieldProblems& problems) const override;

 private:
  float Next();  // 0..1
  void Strike();
  uint32_t seed_ = 0x9e3779b9u;
  float untilHop_ = 0;
};

}  // namespace game
