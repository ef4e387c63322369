#pragma once
// AnimationController (component "AnimationController"): plays an AnimationGraph asset on
// its object. Once per frame (frame step 7) each layer first takes at most one transition, then
// its playhead moves by frame time × speed × the state's speed, the clip's events that the
// playhead passed fire in the order it passed them, and the clip's pose is written. At speed 0
// nothing moves and no event fires. Disabling the component pauses it where it is.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/core/service.h"
#include "engine/motion/animation_graph.h"

namespace engine {

class AnimationController : public Component {
 public:
  AnimationGraph* graph = nullptr;
  float speed = 1;  // playback speed, on top of each state's own
  // Its pose is only ever looked at, never read by game code (a crowd's walk cycle): where
  // nothing is drawn (headless runs) the pose is not written. States, transitions and events
  // go on as ever.
  bool poseOnlyForDrawing = false;

  void Describe(Fields& f) override {
    f("graph", graph);
    f("speed", speed);
    f("poseOnlyForDrawing", poseOnlyForDrawing);
  }
  void Validate(FieldProblems& problems) const override;
  static void Operations(OperationList& ops);

  // A trigger stays set until a transition uses it.
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  bool IsInState(int layer, std::string_view name) const;
  // How far into its clip the current state is (0..1).
  float NormalizedTime(int layer) const;

  void OnEnable() override;
  void OnDisable() override;
  // Takes up its graph now, as its first enabling would (parked switched off: see
  // ComponentTypeOf). What its clips move is looked up again at that enabling: the tree may
  // gain children until then.
  void Prepare();

  // Called by the animation service; `pose` false leaves the targets as they are.
  void Advance(float dt, bool pose = true);
  uint32_t serviceSlot = UINT32_MAX;
  // Asks memory for one link of what Advance reads (0: the controller, 1: its layers, 2: their
  // targets, 3: the targets' slots, 4: the targets' transforms) ahead of its turn.
  static void Prefetch(const AnimationController* c, int link);

 private:
  struct LayerPlay {
    int state = -1;
    float time = 0;      // seconds into the clip
    bool fresh = true;   // no step taken yet: an event at the starting point still fires
    bool ended = false;  // played to the end in its direction of play
    std::vector<Ref<SceneObject>> targets;  // per curve of the clip
    std::vector<uint32_t> cursors;          // per curve: where its key search starts
  };

  bool Bind();
  void BindOnce();
  int Parameter(std::string_view name, ParameterType type) const;
  void Enter(int layer, int state, bool keepTime);
  void FindTargets(int layer);
  void Step(int layer, float step, bool pose);
  void FireEvents(const AnimationClip& clip, float from, float to, bool inclusive);
  void Fire(const AnimationEvent& e);
  void Pose(LayerPlay& play, const AnimationClip& clip);
  const GraphState* State(int layer) const;

  const AnimationGraph* bound_ = nullptr;
  std::vector<LayerPlay> layers_;
  std::vector<uint8_t> params_;
  bool prepared_ = false;  // bound by Prepare and not enabled since
};

// The world's animation controllers, advanced in the order they were enabled.
class AnimationService : public Service {
 public:
  explicit AnimationService(World& world);
  void AdvanceAnimation(float dt) override;
  // Whether this world's frames are drawn (off in headless runs); see poseOnlyForDrawing.
  void SetDrawing(bool drawing) { drawing_ = drawing; }
  bool Drawing() const { return drawing_; }
  void Add(AnimationController& c);
  void Remove(AnimationController& c);
  size_t Count() const { return live_; }

 private:
  std::vector<AnimationController*> items_;  // null = removed, compacted after each pass
  size_t live_ = 0;
  bool drawing_ = true;
};

}  // namespace engine
