#include "engine/motion/animation_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/prefetch.h"
#include "engine/core/world.h"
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
  layers_.clear();
  params_.clear();
  if (!bound_) return false;
  for (const GraphParameter& p : bound_->parameters)
    params_.push_back(p.type == ParameterType::Bool && p.value ? 1 : 0);
  // Clips are baked here, as the controller takes up its graph, so that play asks for no memory.
  for (const GraphLayer& layer : bound_->layers)
    for (const GraphState& state : layer.states)
      if (state.clip) state.clip->Rotations();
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

// Turns come from the clip's baked samples (no sine or cosine per pose, within a hundredth of a
// degree of the curve); positions and scales are the curve's own values.
void AnimationController::Pose(LayerPlay& play, const AnimationClip& clip) {
  const BakedRotations& rotations = clip.Rotations();
  for (size_t i = 0; i < play.targets.size(); ++i) {
    SceneObject* target = play.targets[i].Get();
    if (!target) continue;
    const AnimationCurve& curve = clip.curves[i];
    Transform& t = target->transform();
    switch (curve.property) {
      case CurveProperty::Position:
        t.SetLocalPosition(curve.Evaluate(play.time, play.cursors[i]));
        break;
      case CurveProperty::Rotation:
        t.SetUnitLocalRotation(rotations.Evaluate(i, play.time, play.cursors[i]));
        break;
      case CurveProperty::Scale:
        t.SetLocalScale(curve.Evaluate(play.time, play.cursors[i]));
        break;
    }
  }
}

// Each link is read from the one asked for on the turn before (see AdvanceAnimation).
[[gnu::always_inline]] inline void AnimationController::Prefetch(const AnimationController* c,
                                                                 int link) {
  if (!c) return;
  switch (link) {
    case 0:
      PrefetchLines(c, sizeof(AnimationController));
      break;
    case 1:
      __builtin_prefetch(c->layers_.data());
      __builtin_prefetch(c->params_.data());
      break;
    case 2:
      for (const LayerPlay& play : c->layers_) {
        __builtin_prefetch(play.targets.data());
        __builtin_prefetch(play.cursors.data());
      }
      break;
    case 3:
      for (const LayerPlay& play : c->layers_)
        for (const Ref<SceneObject>& t : play.targets) t.PrefetchTarget();
      break;
    default:
      for (const LayerPlay& play : c->layers_)
        for (const Ref<SceneObject>& t : play.targets)
          if (const SceneObject* o = t.Get()) PrefetchLines(&o->transform(), sizeof(Transform));
      break;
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

namespace {
// How many controllers ahead each link of the chain is asked for: far enough that it has come
// by the time the next link is read (a controller takes about a tenth of a microsecond).
constexpr int kPrefetchLinks = 5;
constexpr size_t kPrefetchAhead[kPrefetchLinks] = {32, 24, 16, 8, 3};
}  // namespace

void AnimationService::AdvanceAnimation(float dt) {
  // Controllers enabled by an event during this pass start next frame.
  size_t n = items_.size();
  const bool hint = n >= kPrefetchFrom;
  // What a controller poses is reached through a chain (controller, its layers, their targets,
  // the targets' slots and transforms): each link is asked for a few controllers ahead of its
  // turn, the next one a few turns later, once the one it is read from has come.
  for (size_t i = 0; i < n; ++i) {
    for (int link = 0; hint && link < kPrefetchLinks; ++link)
      if (i + kPrefetchAhead[link] < n)
        AnimationController::Prefetch(items_[i + kPrefetchAhead[link]], link);
    if (AnimationController* c = items_[i]) c->Advance(dt, drawing_ || !c->poseOnlyForDrawing);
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

}  // namespace engine
