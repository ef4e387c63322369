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
  // nothing is drawn (headless runs) the pose is not written, and where a view draws the frame
  // (AnimationService::PoseInView) only while its figure or its shadow can be seen. States,
  // transitions and events go on as ever.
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
  // Writes the pose of the playheads as they stand: what Advance would have written.
  void PoseNow();
  // A sphere holding the meshes its clips move, in its object's space (radius 0: none), worked
  // out once after each enabling or change of graph, as it stands then.
  void MeasureFigure();
  Vec3 FigureCentre() const { return figureCentre_; }
  float FigureRadius() const { return figureRadius_; }
  uint32_t serviceSlot = UINT32_MAX;
  // Advanced with its pose left for the view to write (see AnimationService::PoseInView).
  bool posePending = false;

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
  Vec3 figureCentre_{0};
  float figureRadius_ = 0;
  bool figureMeasured_ = false;
};

// What a drawn frame shows, for posing only what can be seen: the camera's view volume as it
// draws, and the sun's direction when shadows are drawn (a figure out of view may cast a shadow
// into it). Shadows fall no lower than `shadowFloor` (the lowest ground of a level).
struct DrawnView {
  Mat4 viewProjection{1};
  bool shadows = false;
  Vec3 lightDirection{0, -1, 0};
  float shadowFloor = 0;
};

// The world's animation controllers, advanced in the order they were enabled.
class AnimationService : public Service {
 public:
  explicit AnimationService(World& world);
  void AdvanceAnimation(float dt) override;
  // Whether this world's frames are drawn (off in headless runs); see poseOnlyForDrawing.
  void SetDrawing(bool drawing) { drawing_ = drawing; }
  bool Drawing() const { return drawing_; }
  // Called by what draws the frame, after the frame's last moves (the camera follows the hero
  // late in the frame) and before it reads the scene. From its first call on, the frames' pass
  // leaves the controllers posed only for drawing unposed, and this poses those whose figure
  // or shadow lies in the view. A pose depends only on the playhead, so a figure that comes
  // into view shows exactly the pose it would have had if it had been posed all along.
  void PoseInView(const DrawnView& view);
  // Whether a figure of this sphere in world space, or its shadow, lies in the view.
  static bool Seen(const DrawnView& view, const Vec3& centre, float radius);
  // How many the last PoseInView posed.
  size_t PosedInView() const { return posedInView_; }
  void Add(AnimationController& c);
  void Remove(AnimationController& c);
  size_t Count() const { return live_; }

 private:
  std::vector<AnimationController*> items_;  // null = removed, compacted after each pass
  size_t live_ = 0;
  bool drawing_ = true;
  bool posedByView_ = false;
  size_t posedInView_ = 0;
};

}  // namespace engine
