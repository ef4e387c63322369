#pragma once
// AnimationGraph (data asset "AnimationGraph"): the state machines an
// AnimationController component plays. Each layer has states (a clip at a speed) and
// transitions that fire on a trigger, on bool conditions, or when the state's clip has played to
// its end. Transitions are instant. The JSON shape is in content/README.md.
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/asset.h"
#include "engine/motion/animation_clip.h"

namespace engine {

enum class ParameterType : int { Bool, Trigger };
inline constexpr std::array<const char*, 2> kParameterTypeNames = {"Bool", "Trigger"};
template <>
struct EnumNames<ParameterType> {
  static constexpr std::span<const char* const> names{kParameterTypeNames};
};

struct GraphParameter {
  std::string name;
  ParameterType type = ParameterType::Bool;
  bool value = false;  // a bool's value at the start
  void Describe(Fields& f) {
    f("name", name);
    f("type", type);
    f("value", value);
  }
};

// Holds while the bool parameter has the given value.
struct GraphCondition {
  std::string parameter;
  bool value = true;
  void Describe(Fields& f) {
    f("bool", parameter);
    f("value", value);
  }
};

struct GraphTransition {
  std::string to;
  std::string trigger;  // empty: no trigger needed
  std::vector<GraphCondition> conditions;
  bool atEnd = false;  // only once the clip has played to its end (in its direction of play)
  // The new state starts at the point (as a fraction of the clip) where the old one stopped,
  // so a pull-back can play the throw backward from wherever the arm got to.
  bool keepTime = false;
  void Describe(Fields& f) {
    f("to", to);
    f("trigger", trigger);
    f("conditions", conditions);
    f("atEnd", atEnd);
    f("keepTime", keepTime);
  }
};

struct GraphState {
  std::string name;
  AnimationClip* clip = nullptr;  // none: the state holds the pose
  float speed = 1;                // negative plays backward, from the clip's end
  bool events = true;             // whether the clip's events fire in this state
  std::vector<GraphTransition> transitions;
  void Describe(Fields& f) {
    f("name", name);
    f("clip", clip);
    f("speed", speed);
    f("events", events);
    f("transitions", transitions);
  }
};

struct GraphLayer {
  std::string name;
  std::string defaultState;  // empty: the first state
  std::vector<GraphState> states;
  std::vector<GraphTransition> anyState;  // checked from every state, after its own
  void Describe(Fields& f) {
    f("name", name);
    f("defaultState", defaultState);
    f("states", states);
    f("anyState", anyState);
  }
};

class AnimationGraph : public Asset {
 public:
  std::vector<GraphParameter> parameters;
  std::vector<GraphLayer> layers;

  void Describe(Fields& f) override {
    f("parameters", parameters);
    f("layers", layers);
  }
  void Validate(FieldProblems& problems) const override;

  // Names resolved to indices, for the players. Made on first use; a broken reference resolves
  // to -1 and is skipped (validation reports it at load).
  struct Transition {
    int to = -1;
    int trigger = -1;
    std::vector<std::pair<int, bool>> conditions;
    bool atEnd = false;
    bool keepTime = false;
    bool fromAnyState = false;
  };
  struct Layer {
    int defaultState = 0;
    std::vector<std::vector<Transition>> transitions;  // per state: its own, then any-state ones
  };
  const std::vector<Layer>& Resolved() const;
  int FindParameter(std::string_view name) const;
  int FindState(int layer, std::string_view name) const;

 private:
  mutable std::vector<Layer> resolvedLayers_;
  mutable bool resolved_ = false;
};

}  // namespace engine
