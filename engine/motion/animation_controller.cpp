#include "engine/motion/animation_controller.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/effects/mesh_renderer.h"
#include "engine/motion/tween_service.h"

namespace engine {

// ---- the component ----

void AnimationController::Validate(FieldProblems& problems) const {
  if (!graph) problems.push_back({"graph", "an animation controller needs an animation graph"});
  if (!std::isfinite(speed)) problems.push_back({"speed", "must be a finite number"});
}

void AnimationController::Operations(OperationList& ops) {
  ops.Add("SetTrigger", &AnimationController::SetTrigger);
  ops.Add("ResetTrigger", &AnimationController::ResetTrigger);
}

void AnimationController::OnEnable() {
  if (World* w = world()) w->GetService<AnimationService>().Add(*this);
  if (prepared_ && bound_ == graph)
    for (size_t l = 0; l < layers_.size(); ++l)
      if (layers_[l].state >= 0) FindTargets(static_cast<int>(l));
  prepared_ = false;
  Bind();
  figureMeasured_ = false;
}

namespace {

// Calls `f(centre, radius)` for the sphere round each mesh of `t`'s tree, `toRoot` taking `t`'s
// space to the measured object's.
template <typename F>
void ForEachMeshSphere(const Transform& t, const Mat4& toRoot, F&& f) {
  for (size_t i = 0; i < t.object().ComponentCount(); ++i) {
    auto* mr = dynamic_cast<const MeshRenderer*>(&t.object().ComponentAt(i));
    if (!mr) continue;
    // Every mesh kind fits in a box of its size, a round one in x by y by x.
    Vec3 s = glm::abs(mr->size);
    float r = 0.5f * glm::length(Vec3(s.x, s.y, std::max(s.x, s.z)));
    float scale = std::max(
        {glm::length(Vec3(toRoot[0])), glm::length(Vec3(toRoot[1])), glm::length(Vec3(toRoot[2]))});
    f(Vec3(toRoot * Vec4(mr->center, 1)), r * scale);
  }
  for (size_t i = 0; i < t.ChildCount(); ++i) {
    const Transform& child = t.Child(i);
    ForEachMeshSphere(child, toRoot * child.LocalMatrix(), f);
  }
}

}  // namespace

// The meshes that any of its clips moves (the trees of the objects their curves name): a mesh
// that no pose moves looks the same posed or not. Measured in the pose it stands in then: the
// poses swing limbs about their joints and bob the body a few centimetres, so the sphere is
// given a quarter more room than that pose needs.
void AnimationController::MeasureFigure() {
  if (figureMeasured_) return;
  figureMeasured_ = true;
  figureCentre_ = Vec3(0);
  figureRadius_ = 0;
  if (!bound_) return;
  const Mat4 toRoot = transform().WorldToLocal();
  auto eachSphere = [&](auto&& f) {
    for (const GraphLayer& layer : bound_->layers)
      for (const GraphState& state : layer.states) {
        if (!state.clip) continue;
        for (const AnimationCurve& curve : state.clip->curves) {
          const Transform* t = curve.path.empty() ? &transform() : transform().Find(curve.path);
          if (t) ForEachMeshSphere(*t, toRoot * t->LocalToWorld(), f);
        }
      }
  };
  Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  eachSphere([&](const Vec3& c, float r) {
    lo = glm::min(lo, c - Vec3(r));
    hi = glm::max(hi, c + Vec3(r));
  });
  if (lo.x > hi.x) return;
  Vec3 centre = (lo + hi) * 0.5f;
  float radius = 0;
  eachSphere(
      [&](const Vec3& c, float r) { radius = std::max(radius, glm::length(c - centre) + r); });
  figureCentre_ = centre;
  figureRadius_ = 1.25f * radius;
}

void AnimationController::Prepare() {
  BindOnce();
  prepared_ = true;
}

void AnimationController::OnDisable() {
  if (World* w = world())
    if (auto* s = w->FindService<AnimationService>()) s->Remove(*this);
}

bool AnimationController::Bind() {
  if (bound_ == graph) return bound_ != nullptr;
  bound_ = graph;
  figureMeasured_ = false;
  layers_.clear();
  params_.clear();
  if (!bound_) return false;
  for (const GraphParameter& p : bound_->parameters)
    params_.push_back(p.type == ParameterType::Bool && p.value ? 1 : 0);
  const auto& resolved = bound_->Resolved();
  layers_.resize(resolved.size());
  for (size_t l = 0; l < resolved.size(); ++l)
    if (!bound_->layers[l].states.empty())
      Enter(static_cast<int>(l), resolved[l].defaultState, false);
  return true;
}

// Parameters may be set before the first frame (from another component's enable hook, say). A
// changed controller is taken up only at the start of a frame's advance, never in the middle.
void AnimationController::BindOnce() {
  if (!bound_) Bind();
}

int AnimationController::Parameter(std::string_view name, ParameterType type) const {
  int p = bound_ ? bound_->FindParameter(name) : -1;
  if (p < 0 || bound_->parameters[p].type != type) {
    Log::Debug(object().name, ": the animation controller has no ",
               type == ParameterType::Bool ? "bool" : "trigger", " \"", name, "\"");
    return -1;
  }
  return p;
}

void AnimationController::SetTrigger(const std::string& name) {
  BindOnce();
  int p = Parameter(name, ParameterType::Trigger);
  if (p >= 0) params_[p] = 1;
}

void AnimationController::ResetTrigger(const std::string& name) {
  BindOnce();
  int p = Parameter(name, ParameterType::Trigger);
  if (p >= 0) params_[p] = 0;
}

void AnimationController::SetBool(const std::string& name, bool value) {
  BindOnce();
  int p = Parameter(name, ParameterType::Bool);
  if (p >= 0) params_[p] = value ? 1 : 0;
}

bool AnimationController::GetBool(const std::string& name) const {
  const_cast<AnimationController*>(this)->BindOnce();
  int p = Parameter(name, ParameterType::Bool);
  return p >= 0 && params_[p] != 0;
}

const GraphState* AnimationController::State(int layer) const {
  if (!bound_ || layer < 0 || layer >= static_cast<int>(layers_.size())) return nullptr;
  int s = layers_[layer].state;
  return s < 0 ? nullptr : &bound_->layers[layer].states[s];
}

bool AnimationController::IsInState(int layer, std::string_view name) const {
  const GraphState* s = State(layer);
  return s && s->name == name;
}

float AnimationController::NormalizedTime(int layer) const {
  const GraphState* s = State(layer);
  float length = s && s->clip ? s->clip->Length() : 0;
  return length > 0 ? layers_[layer].time / length : 0;
}

void AnimationController::Enter(int layer, int state, bool keepTime) {
  LayerPlay& play = layers_[layer];
  float fraction = NormalizedTime(layer);
  play.state = state;
  const GraphState& s = bound_->layers[layer].states[state];
  float length = s.clip ? s.clip->Length() : 0;
  if (keepTime) {
    play.time = std::clamp(fraction, 0.f, 1.f) * length;
  } else {
    play.time = s.speed < 0 ? length : 0;
  }
  play.fresh = true;
  play.ended = false;
  FindTargets(layer);
}

void AnimationController::FindTargets(int layer) {
  LayerPlay& play = layers_[layer];
  const GraphState& s = bound_->layers[layer].states[play.state];
  size_t curves = s.clip ? s.clip->curves.size() : 0;
  play.targets.resize(curves);
  play.cursors.assign(curves, 1);
  for (size_t i = 0; i < curves; ++i) {
    const std::string& path = s.clip->curves[i].path;
    Transform* t = path.empty() ? &transform() : transform().Find(path);
    if (!t) Log::Debug(object().name, ": the animation finds no child \"", path, "\"");
    play.targets[i] = t ? &t->object() : nullptr;
  }
}

void AnimationController::Advance(float dt, bool pose) {
  if (!Bind()) return;
  const auto& resolved = bound_->Resolved();
  for (size_t l = 0; l < layers_.size(); ++l) {
    int layer = static_cast<int>(l);
    LayerPlay& play = layers_[l];
    if (play.state < 0) continue;
    for (const AnimationGraph::Transition& t : resolved[l].transitions[play.state]) {
      if (t.to < 0) continue;
      if (t.trigger >= 0 && !params_[t.trigger]) continue;
      if (t.atEnd && !play.ended) continue;
      bool hold = true;
      for (const auto& [p, value] : t.conditions) hold = hold && (params_[p] != 0) == value;
      if (!hold) continue;
      // From any state, a condition that keeps holding must not restart the state every frame.
      if (t.fromAnyState && t.to == play.state && t.trigger < 0) continue;
      if (t.trigger >= 0) params_[t.trigger] = 0;
      Enter(layer, t.to, t.keepTime);
      break;
    }
    const GraphState& s = bound_->layers[l].states[play.state];
    Step(layer, dt * speed * s.speed, pose);
  }
}

void AnimationController::Step(int layer, float step, bool pose) {
  LayerPlay& play = layers_[layer];
  const GraphState& s = bound_->layers[layer].states[play.state];
  const AnimationClip* clip = s.clip;
  if (!clip) return;
  float length = clip->Length();
  if (step != 0 && std::isfinite(step) && length > 0) {
    bool inclusive = play.fresh;
    play.fresh = false;
    float from = play.time;
    float to = from + step;
    bool fire = s.events && !clip->events.empty();
    if (clip->loop) {
      // At most a few wraps per frame even for a tiny clip at a huge speed.
      for (int wraps = 0; wraps < 8; ++wraps) {
        if (step > 0 && to >= length) {
          if (fire) FireEvents(*clip, from, length, inclusive);
          to -= length, from = 0, inclusive = true;
          play.ended = true;
        } else if (step < 0 && to < 0) {
          if (fire) FireEvents(*clip, from, 0, inclusive);
          to += length, from = length, inclusive = true;
          play.ended = true;
        } else {
          break;
        }
      }
      to = std::clamp(to, 0.f, length);
      if (fire) FireEvents(*clip, from, to, inclusive);
    } else {
      to = std::clamp(to, 0.f, length);
      if (fire && to != from) FireEvents(*clip, from, to, inclusive);
      if ((step > 0 && to >= length) || (step < 0 && to <= 0)) play.ended = true;
    }
    play.time = to;
  }
  if (pose) Pose(play, *clip);
}

void AnimationController::PoseNow() {
  posePending = false;
  if (!bound_) return;
  for (size_t l = 0; l < layers_.size(); ++l) {
    LayerPlay& play = layers_[l];
    if (play.state < 0) continue;
    if (const AnimationClip* clip = bound_->layers[l].states[play.state].clip) Pose(play, *clip);
  }
}

// Events in the span the playhead crossed, in crossing order: (from, to] forward, [to, from)
// backward; `inclusive` adds the starting point itself.
void AnimationController::FireEvents(const AnimationClip& clip, float from, float to,
                                     bool inclusive) {
  const auto& events = clip.events;
  if (to >= from) {
    for (const AnimationEvent& e : events) {
      if (e.time > to) break;
      if (e.time > from || (inclusive && e.time == from)) Fire(e);
    }
  } else {
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
      if (it->time < to) break;
      if (it->time < from || (inclusive && it->time == from)) Fire(*it);
    }
  }
}

void AnimationController::Fire(const AnimationEvent& e) {
  // Reused so that firing an event does not allocate for its argument.
  static OperationArg arg;
  SceneObject& o = object();
  bool found = false;
  for (size_t i = 0; i < o.ComponentCount(); ++i) {
    Component& c = o.ComponentAt(i);
    const Operation* op = c.Type().FindOperation(e.operation);
    if (!op) continue;
    found = true;
    arg.kind = op->argKind;
    arg.i = e.intArg;
    arg.f = e.floatArg;
    arg.s = e.stringArg;
    op->invoke(c, arg);
  }
  if (!found)
    Log::Debug(o.name, ": no component here has the operation \"", e.operation,
               "\" that an animation event calls");
}

void AnimationController::Pose(LayerPlay& play, const AnimationClip& clip) {
  for (size_t i = 0; i < play.targets.size(); ++i) {
    SceneObject* target = play.targets[i].Get();
    if (!target) continue;
    const AnimationCurve& curve = clip.curves[i];
    Vec3 v = curve.Evaluate(play.time, play.cursors[i]);
    Transform& t = target->transform();
    switch (curve.property) {
      case CurveProperty::Position:
        t.SetLocalPosition(v);
        break;
      case CurveProperty::Rotation:
        t.SetLocalRotation(EulerDegrees(v));
        break;
      case CurveProperty::Scale:
        t.SetLocalScale(v);
        break;
    }
  }
}

// ---- the service ----

AnimationService::AnimationService(World& world) {
  // Animation events start tweens; make sure the tween service exists before any frame loop
  // walks the list of services.
  world.GetService<TweenService>();
  // Room for a crowd's controllers from the start: panels and zombies first switched on in the
  // middle of play do not grow the list.
  items_.reserve(1024);
}

void AnimationService::Add(AnimationController& c) {
  if (c.serviceSlot != UINT32_MAX) return;
  c.serviceSlot = static_cast<uint32_t>(items_.size());
  items_.push_back(&c);
  ++live_;
}

void AnimationService::Remove(AnimationController& c) {
  if (c.serviceSlot == UINT32_MAX || c.serviceSlot >= items_.size()) return;
  items_[c.serviceSlot] = nullptr;
  c.serviceSlot = UINT32_MAX;
  --live_;
}

void AnimationService::AdvanceAnimation(float dt) {
  // Controllers enabled by an event during this pass start next frame.
  size_t n = items_.size();
  for (size_t i = 0; i < n; ++i) {
    AnimationController* c = items_[i];
    if (!c) continue;
    if (!c->poseOnlyForDrawing) {
      c->Advance(dt);
    } else {
      c->Advance(dt, drawing_ && !posedByView_);
      c->posePending = drawing_ && posedByView_;
    }
  }
  if (live_ == items_.size()) return;
  size_t out = 0;
  for (AnimationController* c : items_) {
    if (!c) continue;
    c->serviceSlot = static_cast<uint32_t>(out);
    items_[out++] = c;
  }
  items_.resize(out);
}

namespace {

// A drawn view made ready for many tests: its planes with unit normals, the sun's rays of unit
// length (zero without shadows).
struct ViewVolume {
  Vec4 planes[6];
  Vec3 rays{0};
  float floor = 0;

  explicit ViewVolume(const DrawnView& view) : floor(view.shadowFloor) {
    // The six planes of the view volume, from the rows of the matrix (x, y and z within w).
    const Mat4 t = glm::transpose(view.viewProjection);
    const Vec4 rows[6] = {t[3] + t[0], t[3] - t[0], t[3] + t[1],
                          t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    for (int i = 0; i < 6; ++i) {
      float len = glm::length(Vec3(rows[i]));
      planes[i] = len > 0 ? rows[i] / len : Vec4(0, 0, 0, 1);
    }
    float dl = glm::length(view.lightDirection);
    if (view.shadows && dl > 0 && view.lightDirection.y < 0) rays = view.lightDirection / dl;
  }

  bool Seen(const Vec3& centre, float radius) const {
    // With shadows, the figure's sphere swept along the sun's rays down to the floor: that
    // holds every point its shadow can fall on. The sun's usual slant (0.35, -1, 0.45) lays a
    // 2 m figure's shadow 1.1 m beyond its feet and a thrown one's further, so the reach is
    // worked out from the figure's height over the floor, not fixed.
    Vec3 end = centre;
    if (rays.y < 0) end = centre + rays * std::max(0.f, (centre.y + radius - floor) / -rays.y);
    // Out of view only if the whole sweep lies beyond one of the planes.
    for (const Vec4& p : planes) {
      Vec3 n(p);
      if (std::max(glm::dot(n, centre), glm::dot(n, end)) + p.w < -radius) return false;
    }
    return true;
  }
};

}  // namespace

bool AnimationService::Seen(const DrawnView& view, const Vec3& centre, float radius) {
  return ViewVolume(view).Seen(centre, radius);
}

void AnimationService::PoseInView(const DrawnView& view) {
  posedByView_ = true;
  posedInView_ = 0;
  const ViewVolume volume(view);
  for (AnimationController* c : items_) {
    if (!c || !c->posePending) continue;
    c->MeasureFigure();
    const Mat4 m = c->transform().LocalToWorld();
    float scale =
        std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
    if (volume.Seen(Vec3(m * Vec4(c->FigureCentre(), 1)), c->FigureRadius() * scale)) {
      c->PoseNow();
      ++posedInView_;
    }
  }
}

}  // namespace engine
