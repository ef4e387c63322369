#pragma once
// The one finger the scripted players play with, and the ground steering they share. A player
// made of code reaches the game through the same pointer a person's thumb drives: the finger goes
// down low on the screen, drags the floating stick, and lifts to throw.
#include "engine/core/math.h"

namespace engine {
class World;
class SceneObject;
}  // namespace engine

namespace app {

class Finger {
 public:
  explicit Finger(engine::World& world) : world_(world) {}
  // Holds the finger down and drags it so the stick points along `dir` (world x, z); `reach` is
  // the stick's radius.
  void HoldStick(engine::Vec2 dir, float reach);
  // Lifts it where it is; nothing happens when it is already up.
  void Lift();
  bool IsDown() const { return down_; }
  // Walks the hero from `at` onto the pad at `pad` (round the landmark) and stands still there,
  // finger up, so the pad can do its work.
  void StandOn(const engine::Vec3& at, const engine::Vec3& pad, float reach);
  // Lifts the finger and taps the middle of a button, pressed as the next frame begins; false
  // when it cannot be tapped (off, not interactable, or covered by something else).
  bool TapButton(engine::SceneObject& object);
  // A new level: the pointer the finger held went with the old level's input.
  void Forget() { down_ = false; }

 private:
  engine::World& world_;
  bool down_ = false;
};

// A point or direction on the ground plane (world x, z).
engine::Vec2 Flat(const engine::Vec3& v);
engine::Vec2 Toward(const engine::Vec3& from, const engine::Vec3& to);
// The landmark stands in the middle of the arena: a walk that comes within this of its centre
// and would run into it goes round it.
constexpr float kLandmarkBerth = 4.5f;
engine::Vec2 RoundTheLandmark(const engine::Vec3& at, engine::Vec2 dir);

}  // namespace app
