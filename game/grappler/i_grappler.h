#pragma once
// The claw's cycle as the controller, the animations and the hospital see it.
#include "engine/core/engine.h"
#include "game/core/enemy_list.h"

namespace game {

class IGrappler {
 public:
  virtual ~IGrappler() = default;

  // The grab point at the claw head.
  virtual engine::Transform* Detector() const = 0;
  // What held zombies are set down on when they leave the claw: the hero.
  virtual engine::SceneObject* Footing() const = 0;
  // The claw head.
  virtual engine::SceneObject* Claw() const = 0;

  virtual void Throw() = 0;
  virtual void Pull(bool check) = 0;
  virtual void Release() = 0;
  virtual void Grab() = 0;
  virtual void FreezeGrappler() = 0;
  virtual void HandleGrabbedEnemies() = 0;
  virtual void ForceRelease() = 0;
  // The free zombies within the claw's reach of the grab point now, kept as this throw's catch.
  // The list is the grappler's own, kept from throw to throw.
  virtual const EnemyList& FindEnemiesInReach() = 0;
};

}  // namespace game
