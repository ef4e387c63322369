#pragma once
// The aim help while the finger is down: a ring on the ground where the claw will shut if the
// finger lifts now (the hero's heading, the claw's reach level), as wide as its grab, and a
// mark at the feet of each zombie it would bring back. A REACH upgrade moves the ring out and
// a SIZE upgrade widens it, so the player sees what a purchase bought.
#include <optional>
#include <vector>

#include "engine/core/engine.h"
#include "game/core/enemy_list.h"

namespace engine {
class AnimationClip;
class MeshRenderer;
}  // namespace engine

namespace game {

class DefaultGrappler;

class AimRing : public engine::Component {
 public:
  // Every claw the hero may carry; the one switched on is aimed.
  std::vector<engine::Ref<DefaultGrappler>> claws;
  // A ring mesh one metre in outer radius, scaled to the grab.
  engine::Ref<engine::MeshRenderer> ring;
  // Laid at the feet of each zombie the ring holds; `markCount` copies are made at load.
  engine::TemplateRef mark;
  int markCount = 24;
  engine::Color readyColor{1, 1, 1, 0.9f};
  engine::Color coolingColor{1, 1, 1, 0.3f};
  // How long the claw's close clip plays before it looks for zombies
  // (animations/claw_close.json): the arm still travels, slowing, meanwhile.
  float closeSeconds = 0.2f;
  // Just above the ground so the ring is never lost in it.
  float groundHeight = 0.04f;

  // Where the grab point of `claw` will be when it looks for zombies, were it thrown now along
  // the hero's heading; none while it is out or has no throw to play.
  std::optional<engine::Vec3> PredictedGrabPoint(const DefaultGrappler& claw) const;
  // The same for the claw at reach level `lengthLevel` (a checkpoint of its throw).
  std::optional<engine::Vec3> PredictedGrabPoint(const DefaultGrappler& claw,
                                                 int lengthLevel) const;
  // How far out from its rest that claw shoots at that reach level before it shuts.
  std::optional<float> ReachAt(const DefaultGrappler& claw, int lengthLevel) const;
  // The grab's radius as the claw looks with it.
  static float GrabRadius(const DefaultGrappler& claw);
  // The claw in the hero's hand (switched on), or none.
  DefaultGrappler* ActiveClaw() const;
  // The claw being aimed now, if the ring shows.
  const DefaultGrappler* Aimed() const { return shown_; }
  // The zombies marked this frame (each once).
  const EnemyList& Marked() const { return marked_; }

  void OnCreate() override;
  void OnLateFrameUpdate() override;
  void Describe(engine::Fields& f) override;
  void Validate(engine::FieldProblems& problems) const override;

 private:
  bool MayThrow(const DefaultGrappler& claw) const;
  static bool Ready(const DefaultGrappler& claw);
  // Clip time at which the claw looks for zombies when thrown at `lengthLevel`.
  float ShutTime(const DefaultGrappler& claw, const engine::AnimationClip& clip,
                 int lengthLevel) const;
  void Hide();
  std::vector<engine::Ref<engine::SceneObject>> marks_;
  EnemyList found_;
  EnemyList marked_;
  const DefaultGrappler* shown_ = nullptr;
};

}  // namespace game
