/*
 * Turns the names in an animation graph into indexes, so that a controller choosing transitions
 * each frame compares numbers instead of strings. Resolved does this on its first call and keeps
 * the result, laid out in the same order as the graph's layers, states and parameters. Validate
 * uses the same two lookups to report names that lead nowhere, while Resolved copes with such
 * names by itself: a bad transition is disabled and a bad default state becomes the first one.
 */
#include "engine/motion/animation_graph.h"

#include <cmath>
#include <set>

namespace engine {

// The first match wins, so a second parameter of the same name can't be reached. The index also
// selects the controller's stored value.
int AnimationGraph::FindParameter(std::string_view name) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimationGraph::FindState(int layer, std::string_view name) const {
  if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
  const auto& states = layers[layer].states;
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

const std::vector<AnimationGraph::Layer>& AnimationGraph::Resolved() const {
  // Once built, the result is returned as it stands, without looking at the graph's fields again.
  if (resolved_) return resolvedLayers_;
  resolvedLayers_.clear();
  for (size_t li = 0; li < layers.size(); ++li) {
    const GraphLayer& layer = layers[li];
    int layerIndex = static_cast<int>(li);
    Layer out;
    // Index 0 is stored even for a layer without states; the controller checks for that before
    // entering it.
    out.defaultState = layer.defaultState.empty() ? 0 : FindState(layerIndex, layer.defaultState);
    if (out.defaultState < 0) out.defaultState = 0;
    auto resolve = [&](const GraphTransition& t, bool any) {
      Transition r;
      r.to = FindState(layerIndex, t.to);
      if (!t.trigger.empty()) {
        r.trigger = FindParameter(t.trigger);
        // The controller reads a negative trigger as "needs none", so a missing one must disable
        // the whole transition through its target, or it would fire unprompted.
        if (r.trigger < 0) r.to = -1;
      }
      for (const GraphCondition& c : t.conditions) {
        int p = FindParameter(c.parameter);
        if (p < 0) r.to = -1;
        // The pair may hold -1, but the controller skips a transition with a negative target
        // before it reads the conditions.
        r.conditions.push_back({p, c.value});
      }
      r.atEnd = t.atEnd;
      r.keepTime = t.keepTime;
      r.fromAnyState = any;
      return r;
    };
    for (const GraphState& s : layer.states) {
      std::vector<Transition> list;
      for (const GraphTransition& t : s.transitions) list.push_back(resolve(t, false));
      // Any-state transitions are copied behind each state's own. The controller takes the first
      // that passes, so with two own and one shared, the shared one at index 2 is taken only if
      // both others fail.
      for (const GraphTransition& t : layer.anyState) list.push_back(resolve(t, true));
      out.transitions.push_back(std::move(list));
    }
    resolvedLayers_.push_back(std::move(out));
  }
  resolved_ = true;
  return resolvedLayers_;
}

void AnimationGraph::Validate(FieldProblems& problems) const {
  std::set<std::string> names;
  for (size_t i = 0; i < parameters.size(); ++i) {
    if (parameters[i].name.empty())
      problems.push_back({"parameters/" + std::to_string(i) + "/name", "a parameter needs a name"});
    else if (!names.insert(parameters[i].name).second)
      problems.push_back({"parameters/" + std::to_string(i) + "/name",
                          "the parameter \"" + parameters[i].name + "\" is declared twice"});
  }
  if (layers.empty()) problems.push_back({"layers", "an animation graph needs at least one layer"});

  auto checkTransition = [&](int layer, const GraphTransition& t, const std::string& at) {
    if (FindState(layer, t.to) < 0)
      problems.push_back({at + "/to", "the transition leads to a missing state \"" + t.to + "\""});
    if (!t.trigger.empty()) {
      int p = FindParameter(t.trigger);
      // FindParameter ignores the type, so a bool named as a trigger is caught here.
      if (p < 0 || parameters[p].type != ParameterType::Trigger)
        problems.push_back({at + "/trigger", "\"" + t.trigger + "\" is not a declared trigger"});
    }
    for (size_t c = 0; c < t.conditions.size(); ++c) {
      int p = FindParameter(t.conditions[c].parameter);
      if (p < 0 || parameters[p].type != ParameterType::Bool)
        problems.push_back({at + "/conditions/" + std::to_string(c) + "/bool",
                            "\"" + t.conditions[c].parameter + "\" is not a declared bool"});
    }
    // With none of the three, nothing would hold the transition back and it would pass on the
    // first check.
    if (t.trigger.empty() && t.conditions.empty() && !t.atEnd)
      problems.push_back({at, "a transition needs a trigger, a condition or atEnd"});
  };

  for (size_t li = 0; li < layers.size(); ++li) {
    const GraphLayer& layer = layers[li];
    int layerIndex = static_cast<int>(li);
    std::string at = "layers/" + std::to_string(li);
    if (layer.states.empty())
      problems.push_back({at + "/states", "a layer needs at least one state"});
    if (!layer.defaultState.empty() && FindState(layerIndex, layer.defaultState) < 0)
      problems.push_back(
          {at + "/defaultState", "there is no state \"" + layer.defaultState + "\" in this layer"});
    std::set<std::string> stateNames;
    for (size_t si = 0; si < layer.states.size(); ++si) {
      const GraphState& s = layer.states[si];
      // Paths grow by level, so the second transition of the first state in layer 0 reports at
      // "layers/0/states/0/transitions/1".
      std::string sat = at + "/states/" + std::to_string(si);
      if (!stateNames.insert(s.name).second)
        problems.push_back({sat + "/name", "the state \"" + s.name + "\" is declared twice"});
      if (!std::isfinite(s.speed)) problems.push_back({sat + "/speed", "must be a finite number"});
      for (size_t ti = 0; ti < s.transitions.size(); ++ti)
        checkTransition(layerIndex, s.transitions[ti], sat + "/transitions/" + std::to_string(ti));
    }
    for (size_t ti = 0; ti < layer.anyState.size(); ++ti)
      checkTransition(layerIndex, layer.anyState[ti], at + "/anyState/" + std::to_string(ti));
  }
}

}  // namespace engine
