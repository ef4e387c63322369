#include <gtest/gtest.h>

#include "engine/motion/motion.h"
#include "engine/ui/ui_rect.h"
#include "tests/support/test_world.h"

namespace {

// The fixture's logic: the panel's button starts the show, which slides the panel up with a
// tween and sets the dancer bobbing; the bob clip's event counts beats.
class DemoPanelLogic : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> dancer;
  engine::Ref<engine::SceneObject> panel;
  int beats = 0;
  int shows = 0;

  void Describe(engine::Fields& f) override {
    f("dancer", dancer);
    f("panel", panel);
  }
  static void Operations(engine::OperationList& ops) {
    ops.Add("StartShow", &DemoPanelLogic::StartShow);
    ops.Add("Beat", &DemoPanelLogic::Beat);
  }
  void StartShow() {
    ++shows;
    if (auto* anim = dancer->Get<engine::AnimationController>()) anim->SetTrigger("Bob");
    auto* rect = panel->Get<engine::UIRect>();
    engine::Tween::Vector2(
        *rect, [rect] { return rect->anchoredPosition; },
        [rect](engine::Vec2 v) { rect->anchoredPosition = v; }, engine::Vec2(0, 600), 0.5f)
        .SetEase(engine::Ease::OutBack);
  }
  void Beat(int n) { beats += n; }
};

TEST(UiDemoFixture, ATapOnTheButtonTweensThePanelAndStartsTheAnimation) {
  engine::Registry::Global().AddComponent<DemoPanelLogic>("DemoPanelLogic");
  test::TestWorld t("tests/fixtures/ui_demo");
  t.world().LoadSceneNow(1);
  t.Step();
  auto* logic = engine::Scene::FindFirst<DemoPanelLogic>();
  ASSERT_NE(logic, nullptr);
  engine::SceneObject* dancer = logic->dancer.Get();

  t.Step(30);
  EXPECT_EQ(logic->beats, 0) << "the dancer stands still until the show starts";
  EXPECT_FLOAT_EQ(dancer->transform().Position().y, 0);

  t.Tap(t.ScreenCentre());  // the panel sits in the middle of the screen
  t.Step();
  EXPECT_EQ(logic->shows, 1);
  t.StepSeconds(1.1f);
  EXPECT_NEAR(logic->panel->Get<engine::UIRect>()->anchoredPosition.y, 600, 1e-3);
  EXPECT_EQ(logic->beats, 1) << "one beat each time the clip passes its middle";
  EXPECT_GT(dancer->transform().LocalPosition().y, -1e-3);

  t.Tap(t.ScreenCentre());  // the panel has slid away: the tap misses it
  t.Step();
  EXPECT_EQ(logic->shows, 1);
}

}  // namespace
