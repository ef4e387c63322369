/*
 * Checks that a component's Validate turns one bad value into one problem, made of the path of the
 * field and a readable reason, and that default content gives none. A table of factories drives
 * the parameterised test: each row builds a new component with one setting spoiled and says what
 * the problem must contain. Operation names are checked against the types in the global registry,
 * so registration comes before validation. The remaining tests cover the objects a button is wired
 * to and picture names looked up under a content root.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/core/engine.h"
#include "engine/effects/haptic_feedback.h"
#include "engine/effects/mesh_renderer.h"
#include "engine/effects/particle_effect.h"
#include "engine/effects/register_effects_types.h"
#include "engine/input/joystick.h"
#include "engine/input/register_input_types.h"
#include "engine/ui/pictures.h"
#include "engine/ui/register_ui_types.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/view/camera.h"
#include "engine/view/register_view_types.h"

using namespace engine;

namespace {

// The types a screen's content names: a button's operation is checked against all of them.
void RegisterScreenTypes() {
  Registry& r = Registry::Global();
  RegisterUiTypes(r);
  RegisterInputTypes(r);
  RegisterEffectsTypes(r);
  RegisterViewTypes(r);
}

// One bad value each; the problem must name the field.
struct BadContent {
  // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
  // or underscores.
  const char* name;
  std::function<std::unique_ptr<Component>()> make;
  // Compared in full. A value inside a list is given as a path, such as moreCalls/0/operation.
  const char* field;
  // Only a part of the reason, so the rest of the sentence can be reworded freely.
  const char* reasonFragment;
};

// T has to be written out, since it cannot be deduced from a lambda. The setter is captured by
// copy and so outlives the call; each call of the result makes another component, belonging to no
// scene object.
template <class T>
std::function<std::unique_ptr<Component>()> Made(std::function<void(T&)> set) {
  return [set] {
    auto c = std::make_unique<T>();
    set(*c);
    return c;
  };
}

// The table is filled before main runs, but it holds only factories: no component is built until a
// test calls make, after the types are registered.
const BadContent kBad[] = {
    {"fillAboveOne", Made<UIImage>([](UIImage& i) { i.fillAmount = 1.5f; }), "fillAmount", "0..1"},
    {"fillBelowZero", Made<UIImage>([](UIImage& i) { i.fillAmount = -0.1f; }), "fillAmount",
     "0..1"},
    {"unknownPicture", Made<UIImage>([](UIImage& i) { i.picture = "hexagon"; }), "picture",
     "unknown picture 'hexagon'"},
    {"unknownJoystickPicture", Made<Joystick>([](Joystick& j) { j.handlePicture = "knob"; }),
     "handlePicture", "unknown picture"},
    {"buttonOperationNobodyHas",
     Made<UIButton>([](UIButton& b) { b.operation = "NoSuchOperation"; }), "operation",
     "NoSuchOperation"},
    {"buttonExtraCallNobodyHas", Made<UIButton>([](UIButton& b) {
       b.moreCalls.push_back({nullptr, "Nope"});
     }),
     "moreCalls/0/operation", "Nope"},
    {"anchorsCrossed", Made<UIRect>([](UIRect& r) {
       // Only x is crossed, 0.8 against 0.2; y runs from 0 to 1 in order. The problem is filed
       // under anchorMax and its reason mentions anchorMin.
       r.anchorMin = {0.8f, 0}, r.anchorMax = {0.2f, 1};
     }),
     "anchorMax", "anchorMin"},
    {"negativeMeshSize", Made<MeshRenderer>([](MeshRenderer& m) {
       m.size = {1, -1, 1};
     }),
     "size", "negative"},
    {"cameraFieldOfView", Made<Camera>([](Camera& c) { c.fieldOfView = 0; }), "fieldOfView",
     "field of view"},
    {"hapticStrength", Made<HapticFeedback>([](HapticFeedback& h) { h.pattern[0].strength = 2; }),
     "pattern/0/strength", "0..1"},
    {"particleLifetime", Made<ParticleEffect>([](ParticleEffect& p) { p.lifetime = 0; }),
     "lifetime", "above 0"},
};

class Validation : public testing::TestWithParam<BadContent> {
 protected:
  static void SetUpTestSuite() { RegisterScreenTypes(); }
};

TEST_P(Validation, NamesTheFieldAndTheReason) {
  const BadContent& c = GetParam();
  FieldProblems problems;
  c.make()->Validate(problems);
  // Must stop the test on failure, because the next lines read problems[0]. Exactly one also means
  // the untouched fields raise no complaint.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].field, c.field);
  EXPECT_NE(problems[0].reason.find(c.reasonFragment), std::string::npos) << problems[0].reason;
}

INSTANTIATE_TEST_SUITE_P(Ui, Validation, testing::ValuesIn(kBad),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Validation, DefaultsAndRegisteredOperationsPass) {
  // The parameterised suite's setup does not run for plain tests, so they register the types
  // themselves.
  RegisterScreenTypes();
  FieldProblems problems;
  UIButton b;
  b.operation = "Play";  // declared by ParticleEffect and HapticFeedback
  b.Validate(problems);
  UIImage().Validate(problems);
  Joystick().Validate(problems);
  Camera().Validate(problems);
  ParticleEffect().Validate(problems);
  HapticFeedback().Validate(problems);
  // The message is evaluated only on failure, when problems[0] exists.
  EXPECT_TRUE(problems.empty()) << problems[0].field << ": " << problems[0].reason;
}

TEST(Validation, ButtonTargetsAreCheckedOnceWired) {
  RegisterScreenTypes();
  World world;
  SceneObject& target = world.CreateObject("Confetti");
  target.Add<ParticleEffect>();
  SceneObject& o = world.CreateObject("Button");
  UIButton& b = o.Add<UIButton>();
  b.target = &target;
  b.operation = "Play";
  // The first call passes, as the target has a ParticleEffect. This one names an operation the
  // target lacks, so the reason quotes the object.
  b.moreCalls.push_back({&target, "SetInteractable", 1});  // a button's, not a particle's
  // The operation is fine here but there is nothing to call it on, so the problem lies in target.
  b.moreCalls.push_back({nullptr, "Play"});
  FieldProblems problems;
  b.ValidateTargets(problems);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0].field, "moreCalls/0/operation");
  EXPECT_NE(problems[0].reason.find("'Confetti'"), std::string::npos);
  EXPECT_EQ(problems[1].field, "moreCalls/1/target");
}

TEST(Pictures, PngNamesAreCheckedAgainstTheContentRoot) {
  std::string reason;
  // The root is set through a static call, so it is shared by the whole process and not undone
  // when the test ends.
  Pictures::SetContentRoot(CLAWWARD_SOURCE_DIR "/tests/engine/ui");
  EXPECT_FALSE(Pictures::IsKnown("pictures/missing.png", &reason));
  EXPECT_NE(reason.find("does not exist"), std::string::npos);
  Pictures::SetContentRoot("");
  EXPECT_TRUE(Pictures::IsKnown("pictures/missing.png"));
  EXPECT_TRUE(Pictures::IsKnown("rounded_rectangle"));
  EXPECT_TRUE(Pictures::IsKnown(""));
}

}  // namespace
