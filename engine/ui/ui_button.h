#pragma once
// UIButton: a tap on it calls operations of components (those their types declare with
// `Operations(OperationList&)`). A tap is a press and a release both over the same button, so
// a finger that slides off before lifting cancels it; the calls run when the finger lifts,
// during input sampling at the start of the frame.
//
// The button is hit where its object's UIImage catches pointer input, or, with no image, over
// its whole rectangle. An image under the button's object (a child) counts as the button.
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace engine {

// One operation call: the first component of `target` whose type declares `operation` gets it,
// with the argument of the kind the operation takes. "SetActive" (with intArgument 0 or 1)
// switches the target object itself on or off, as a panel's close button often wants.
struct ButtonCall {
  Ref<SceneObject> target;
  std::string operation;
  int intArgument = 0;
  float floatArgument = 0;
  std::string stringArgument;

  void Describe(Fields& f);
  // Runs the call; false (and a warning in the log) when the target is gone or has no
  // component that declares the operation.
  bool Invoke() const;
};

class UIButton : public Component {
 public:
  // The button's own "enabled" flag: a button that is not interactable ignores taps and shows
  // its image dimmed. Distinct from the component's enabled flag, which hides it from input.
  bool interactable = true;
  Ref<SceneObject> target;
  std::string operation;
  int intArgument = 0;
  float floatArgument = 0;
  std::string stringArgument;
  // Further calls after the first, in order.
  std::vector<ButtonCall> moreCalls;
  // Multiplies the image colour while not interactable.
  Color disabledTint{0.6f, 0.6f, 0.6f, 0.7f};

  void Describe(Fields& f) override;
  // An operation that no registered component type declares is an error.
  void Validate(FieldProblems& problems) const override;
  // Once references are resolved: each call's target must carry a component that declares its
  // operation. The content loader calls this after wiring the scene.
  void ValidateTargets(FieldProblems& problems) const;
  void ValidateReferences(FieldProblems& problems) const override { ValidateTargets(problems); }
  // In a scene every button must do something: a template may leave `operation` empty for the
  // scene that places it to bind, but a button left unbound in a scene is a dead control.
  void ValidateInScene(const std::vector<SceneObject*>& sceneRoots,
                       FieldProblems& problems) const override;

  void SetInteractable(bool on) { interactable = on; }
  // What a tap does; also for tests and scripted runs.
  void Press();
  // Taps that reached this button (interactable or not, for tests).
  int PressCount() const { return pressCount_; }

  static void Operations(OperationList& ops);

 private:
  std::vector<ButtonCall> Calls() const;
  int pressCount_ = 0;
};

// Problems with an operation name, without a target: some registered type must declare it.
bool AnyTypeDeclares(const std::string& operation);
// With a target: reason is set when its components do not declare the operation.
bool TargetDeclares(const SceneObject& target, const std::string& operation,
                    std::string* reason = nullptr);

}  // namespace engine
