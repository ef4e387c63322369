#pragma once
// What an object does when the hero walks into, through and out of its trigger volume. The
// hero's PlayerTriggerHandler tells it; `player` is the hero's scene object.
namespace engine {
class SceneObject;
}

namespace game {

class ITriggerPlayer {
 public:
  virtual ~ITriggerPlayer() = default;
  virtual void TriggerEntered(engine::SceneObject& player) = 0;
  virtual void TriggerExit(engine::SceneObject& player) = 0;
  // Once per physics step while the hero is inside.
  virtual void TriggerStay(engine::SceneObject& player) = 0;
};

}  // namespace game
