#pragma once
// A Service is an engine module that the frame loop calls at its fixed moments (input,
// physics, tweens, animation, rendering, end of frame). Modules register themselves with
// World::GetService<T>(), which creates the service on first use.
namespace engine {

class World;
class SceneObject;

class Service {
 public:
  virtual ~Service() = default;
  virtual void SampleInput() {}
  // After every component's OnPhysicsStep: advance the simulation by one step.
  virtual void PhysicsStep(float /*step*/) {}
  // After the simulation step: deliver contact reports.
  virtual void DeliverContacts() {}
  virtual void AdvanceTweens(float /*dt*/) {}
  virtual void AdvanceAnimation(float /*dt*/) {}
  virtual void Render() {}
  // After pending destroys, before a requested level load.
  virtual void EndOfFrame() {}
  virtual void OnLayerChanged(SceneObject&) {}
};

}  // namespace engine
