/*
 * Draws each arc as a line from the centre to a random point on a sphere of the given radius,
 * bending the points between. Strike redraws all arcs at once, on enable and then whenever the
 * real-time countdown runs out, drawing its numbers from the one seed in Next.
 */
#include "game/ui/ball_arcs.h"

#include <cmath>

#include "engine/effects/line_renderer.h"
#include "game/ui/reduce_motion.h"

namespace game {

void BallArcs::Describe(engine::Fields& f) {
  f("arcs", arcs);
  f("radius", radius);
  f("jitter", jitter);
  f("hopSeconds", hopSeconds);
}

void BallArcs::Validate(engine::FieldProblems& problems) const {
  if (radius <= 0) problems.push_back({"radius", "must be above 0"});
  if (hopSeconds <= 0) problems.push_back({"hopSeconds", "must be above 0"});
}

float BallArcs::Next() {
  // xorshift32: enough for a crackle, and apart from the game's own random numbers.
  seed_ ^= seed_ << 13;
  seed_ ^= seed_ >> 17;
  seed_ ^= seed_ << 5;
  // The low 24 bits fit a float exactly, so both 0 and 1 can come out.
  return static_cast<float>(seed_ & 0xffffff) / static_cast<float>(0xffffff);
}

void BallArcs::Strike() {
  for (const auto& ref : arcs) {
    engine::LineRenderer* line = ref.Get();
    if (!line) continue;
    int n = line->PositionCount();
    // One point would make the division by n - 1 below a division by zero.
    if (n < 2) continue;
    float heading = Next() * 6.2831853f;
    float rise = (Next() - 0.5f) * 1.2f;
    engine::Vec3 end =
        glm::normalize(engine::Vec3(std::sin(heading), rise, std::cos(heading))) * radius;
    for (int i = 0; i < n; ++i) {
      float t = static_cast<float>(i) / static_cast<float>(n - 1);
      engine::Vec3 p = end * t;
      // The ends stay put; the middle strays.
      if (i > 0 && i < n - 1)
        p += engine::Vec3(Next() - 0.5f, Next() - 0.5f, Next() - 0.5f) * (2 * jitter);
      line->SetPosition(i, p);
    }
  }
}

void BallArcs::OnEnable() {
  untilHop_ = 0;
  // Struck even with reduce motion, which then holds this first shape.
  Strike();
}

void BallArcs::OnLateFrameUpdate() {
  if (ReduceMotion()) return;
  untilHop_ -= engine::Time::UnscaledFrameTime();
  if (untilHop_ > 0) return;
  untilHop_ = hopSeconds;
  Strike();
}

}  // namespace game
