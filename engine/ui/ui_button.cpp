/*
 * Runs a button's calls when it is pressed, and checks beforehand that they can work. Press copies
 * the button's own call and then moreCalls into lists shared by all buttons, and invokes the
 * copies in order; each looks up its operation on the target's components. Validate checks names
 * against the registered types, while ValidateTargets needs resolved references and checks the
 * targets themselves. The shared lists and depth counter have no lock, so presses must stay on one
 * thread.
 */
#include "engine/ui/ui_button.h"

#include <array>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/scene_object.h"

namespace engine {

namespace {

// The calls of the presses under way, copied (see Press). Made with room for a few calls with
// texts of a usual length each at the program's start, not at a first press in play.
constexpr size_t kPressDepths = 4;
std::array<std::vector<ButtonCall>, kPressDepths> g_pressCalls = [] {
  std::array<std::vector<ButtonCall>, kPressDepths> lists;
  for (auto& list : lists) {
    list.resize(8);
    for (ButtonCall& c : list) c.operation.reserve(48), c.stringArgument.reserve(48);
  }
  return lists;
}();
// The number of presses under way that hold a list, and so also the index of the next free one.
size_t g_pressDepth = 0;

// Switching an object on or off is what close buttons do most; it is not any component's.
constexpr const char* kSetActive = "SetActive";

// The first match in component order wins. `on` is written only when something is found.
const Operation* FindOn(const SceneObject& target, const std::string& operation, Component** on) {
  for (size_t i = 0; i < target.ComponentCount(); ++i) {
    Component& c = target.ComponentAt(i);
    if (const Operation* op = c.Type().FindOperation(operation)) {
      *on = &c;
      return op;
    }
  }
  return nullptr;
}

}  // namespace

bool AnyTypeDeclares(const std::string& operation) {
  // Invoke handles this name itself, so without this line validation would depend on some
  // component declaring it.
  if (operation == kSetActive) return true;
  for (const auto& [name, type] : Registry::Global().Components())
    if (type->FindOperation(operation)) return true;
  return false;
}

bool TargetDeclares(const SceneObject& target, const std::string& operation, std::string* reason) {
  Component* on = nullptr;
  if (operation == kSetActive || FindOn(target, operation, &on)) return true;
  if (reason)
    *reason = "no component of '" + target.name + "' has the operation '" + operation + "'";
  return false;
}

void ButtonCall::Describe(Fields& f) {
  f("target", target);
  f("operation", operation);
  f("intArgument", intArgument);
  f("floatArgument", floatArgument);
  f("stringArgument", stringArgument);
}

bool ButtonCall::Invoke() const {
  SceneObject* t = target.Get();
  if (!t) {
    Log::Warning("button call '", operation, "': its target is gone");
    return false;
  }
  // Tested before the lookup, so a component's own operation of this name is not reached from a
  // button.
  if (operation == kSetActive) {
    t->SetActive(intArgument != 0);
    return true;
  }
  Component* on = nullptr;
  const Operation* op = FindOn(*t, operation, &on);
  if (!op) {
    Log::Warning("button call: no component of '", t->name, "' has the operation '", operation,
                 "'");
    return false;
  }
  // All three values are filled in; the kind, taken from the operation, tells which one counts.
  OperationArg arg;
  arg.kind = op->argKind;
  arg.i = intArgument;
  arg.f = floatArgument;
  arg.s = stringArgument;
  op->invoke(*on, arg);
  return true;
}

void UIButton::Describe(Fields& f) {
  f("interactable", interactable);
  f("target", target);
  f("operation", operation);
  f("intArgument", intArgument);
  f("floatArgument", floatArgument);
  f("stringArgument", stringArgument);
  f("moreCalls", moreCalls);
  f("disabledTint", disabledTint);
}

void UIButton::Validate(FieldProblems& problems) const {
  if (!operation.empty() && !AnyTypeDeclares(operation))
    problems.push_back(
        {"operation", "no component type has an operation named '" + operation + "'"});
  for (size_t i = 0; i < moreCalls.size(); ++i) {
    const std::string& op = moreCalls[i].operation;
    std::string field = "moreCalls/" + std::to_string(i) + "/operation";
    if (op.empty())
      problems.push_back({field, "a call needs an operation"});
    else if (!AnyTypeDeclares(op))
      problems.push_back({field, "no component type has an operation named '" + op + "'"});
  }
}

void UIButton::ValidateTargets(FieldProblems& problems) const {
  auto check = [&](const ButtonCall& c, const std::string& prefix) {
    if (c.operation.empty()) return;
    SceneObject* t = c.target.Get();
    std::string reason;
    if (!t)
      problems.push_back({prefix + "target", "the button's target is not set"});
    else if (!TargetDeclares(*t, c.operation, &reason))
      problems.push_back({prefix + "operation", reason});
  };
  std::vector<ButtonCall> calls = Calls();
  // Calls() puts the button's own call first only if it has an operation. Subtracting `first`
  // gives the place in moreCalls: with an own call, calls[2] is reported as moreCalls/1.
  size_t first = operation.empty() ? 0 : 1;
  if (first) check(calls[0], "");
  for (size_t i = first; i < calls.size(); ++i)
    check(calls[i], "moreCalls/" + std::to_string(i - first) + "/");
}

void UIButton::ValidateInScene(const std::vector<SceneObject*>&, FieldProblems& problems) const {
  if (operation.empty())
    problems.push_back({"operation", "a button in a scene must be bound to an operation"});
}

std::vector<ButtonCall> UIButton::Calls() const {
  std::vector<ButtonCall> calls;
  if (!operation.empty())
    calls.push_back({target, operation, intArgument, floatArgument, stringArgument});
  calls.insert(calls.end(), moreCalls.begin(), moreCalls.end());
  return calls;
}

void UIButton::Press() {
  ++pressCount_;
  if (!interactable || !IsActiveAndEnabled()) return;
  Audio::PlayButtonSound();
  // Copied first: a call may change or destroy this button (a panel closing itself). Into lists
  // kept from press to press, one for each press under way (a call may press another button),
  // whose calls keep their texts' room: a tap takes nothing from the heap.
  std::array<std::vector<ButtonCall>, kPressDepths>& kept = g_pressCalls;
  size_t& depth = g_pressDepth;
  // A fifth nested press finds the four lists taken and pays for a copy of its own. The depth is
  // not raised, so deeper presses come here too.
  if (depth == kept.size()) {
    for (const ButtonCall& c : Calls()) c.Invoke();
    return;
  }
  std::vector<ButtonCall>& calls = kept[depth];
  // A list keeps the calls of earlier, longer presses beyond this count; the loop below must stop
  // at it or they would run again.
  size_t count = 0;
  // Growing the list moves its calls, so a returned reference must be filled before the next one
  // is asked for.
  auto next = [&]() -> ButtonCall& {
    if (count == calls.size()) calls.emplace_back();
    return calls[count++];
  };
  if (!operation.empty()) {
    ButtonCall& own = next();
    own.target = target;
    own.operation = operation;
    own.intArgument = intArgument;
    own.floatArgument = floatArgument;
    own.stringArgument = stringArgument;
  }
  // Assigning over an old call lets its strings reuse the room they have.
  for (const ButtonCall& c : moreCalls) next() = c;
  // Raised before the calls run, so a nested press fills the next list and not the one being read:
  // the outer press reads kept[0], the inner one kept[1].
  ++depth;
  for (size_t k = 0; k < count; ++k) calls[k].Invoke();
  // This button may be destroyed by now, so nothing after the loop may touch a member; depth
  // refers to a global.
  --depth;
}

void UIButton::Operations(OperationList& ops) {
  ops.Add("Press", &UIButton::Press);
  ops.Add("SetInteractable", &UIButton::SetInteractable);
}

}  // namespace engine
