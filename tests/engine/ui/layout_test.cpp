#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/effects/particle_effect.h"
#include "engine/motion/tween.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "ui_fixture.h"

using engine::DrawItem;
using engine::UIRect;
using engine::Vec2;
using engine::Vec3;
using ::testing::ElementsAre;
using uitest::RectSpec;

namespace {

struct LayoutCase {
  const char* name;
  Vec2 screen;
  RectSpec rect;
  Vec2 min, max;  // expected, screen pixels
};

// The reference 1080 x 1920 maps one to one; a half-size window halves everything; a wider
// window (1080 x 1080) fits by height, so the canvas is 1920 x 1920 units at scale 0.5625 and
// the extra width goes to the edges the element is anchored to.
const LayoutCase kLayouts[] = {
    {"centred", {1080, 1920}, {}, {490, 910}, {590, 1010}},
    {"centredHalfWindow", {540, 960}, {}, {245, 455}, {295, 505}},
    {"topLeftCorner",
     {1080, 1920},
     {{0, 1}, {0, 1}, {0, 1}, {200, 80}, {20, -30}},
     {20, 1810},
     {220, 1890}},
    {"topLeftWideWindow",
     {1080, 1080},
     {{0, 1}, {0, 1}, {0, 1}, {200, 80}, {20, -30}},
     {11.25f, 1018.125f},
     {123.75f, 1063.125f}},
    {"bottomRightPivotRight",
     {1080, 1920},
     {{1, 0}, {1, 0}, {1, 0}, {300, 100}, {-10, 10}},
     {770, 10},
     {1070, 110}},
    {"stretchWithMargins",
     {1080, 1920},
     {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -100}, {0, 0}},
     {20, 50},
     {1060, 1870}},
    {"stretchWideWindow",
     {1080, 1080},
     {{0, 0}, {1, 0}, {0.5f, 0}, {0, 120}, {0, 0}},
     {0, 0},
     {1080, 67.5f}},
    {"panelParkedBelow",
     {1080, 1920},
     {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {1000, 1200}, {0, -1550}},
     {40, -830},
     {1040, 370}},
};

class AnchoredLayout : public uitest::UiWorld, public testing::WithParamInterface<LayoutCase> {};

TEST_P(AnchoredLayout, PlacesTheRectangleInScreenPixels) {
  const LayoutCase& c = GetParam();
  ui.SetScreenSize(c.screen);
  auto& rect = *Element("E", c.rect).Get<UIRect>();
  ui.Layout();
  EXPECT_NEAR(rect.GetScreenRect().min.x, c.min.x, 1e-3);
  EXPECT_NEAR(rect.GetScreenRect().min.y, c.min.y, 1e-3);
  EXPECT_NEAR(rect.GetScreenRect().max.x, c.max.x, 1e-3);
  EXPECT_NEAR(rect.GetScreenRect().max.y, c.max.y, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Ui, AnchoredLayout, testing::ValuesIn(kLayouts),
                         [](const auto& p) { return std::string(p.param.name); });

class Layout : public uitest::UiWorld {
 protected:
  // What the draw list draws, in order: the element each item comes from.
  std::vector<const engine::SceneObject*> Drawn() {
    std::vector<const engine::SceneObject*> out;
    for (const DrawItem& item : ui.BuildDrawList().items) out.push_back(item.source);
    return out;
  }
};

TEST_F(Layout, ChildrenFollowTheParentsRectangleAndScale) {
  auto& panel = Element("Panel", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 200}, {0, 0}});
  auto& child = Element("Child", {{1, 1}, {1, 1}, {1, 1}, {50, 50}, {0, 0}}, &panel);
  ui.Layout();
  EXPECT_EQ(child.Get<UIRect>()->GetScreenRect().max, Vec2(740, 1060));
  // Scaling the panel scales the child about the panel's pivot (a pop-in animation).
  panel.transform().SetLocalScale({2, 2, 1});
  ui.Layout();
  EXPECT_EQ(child.Get<UIRect>()->GetScreenRect().min, Vec2(840, 1060));
  EXPECT_EQ(child.Get<UIRect>()->GetScreenRect().max, Vec2(940, 1160));
}

TEST_F(Layout, SetScreenPositionPutsThePivotThereUnderAnyParent) {
  ui.SetScreenSize({540, 960});
  auto& panel = Element("Panel", {{0, 0}, {0, 0}, {0, 0}, {400, 400}, {100, 100}});
  panel.transform().SetLocalScale({0.5f, 0.5f, 1});
  auto& coin =
      *Element("Coin", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {40, 40}, {0, 0}}, &panel)
           .Get<UIRect>();
  ui.Layout();
  coin.SetScreenPosition({300, 700});
  ui.Layout();
  EXPECT_NEAR(coin.ScreenPosition().x, 300, 1e-3);
  EXPECT_NEAR(coin.ScreenPosition().y, 700, 1e-3);
}

TEST_F(Layout, DrawListIsBackToFrontWithInactiveElementsLeftOut) {
  auto& root = FullScreen("Root");
  root.Add<engine::UIImage>().picture = "rectangle";
  auto& hidden = Element("Hidden", {}, &root);
  hidden.Add<engine::UIImage>();
  hidden.SetActive(false);
  auto& bar = Element("Bar", {}, &root);
  auto& fill = bar.Add<engine::UIImage>();
  fill.fillMethod = engine::FillMethod::Horizontal;
  fill.fillAmount = 1.7f;  // written directly by game code: shown clamped
  auto& label = bar.Add<engine::UIText>();
  label.text = "99/100";
  label.fontSize = 40;
  ui.SetScreenSize({540, 960});

  const engine::DrawList& list = ui.BuildDrawList();
  ASSERT_EQ(list.items.size(), 3u);
  EXPECT_EQ(list.items[0].source, &root);
  EXPECT_EQ(list.items[1].source, &bar);
  EXPECT_EQ(list.items[1].fillAmount, 1.f);
  EXPECT_EQ(list.items[2].kind, DrawItem::Kind::Text);
  EXPECT_EQ(list.items[2].text, "99/100");
  EXPECT_FLOAT_EQ(list.items[2].fontSize, 20);
  EXPECT_EQ(list.canvasScale, 0.5f);
}

// An element that takes taps: an image that catches the pointer.
engine::SceneObject* Catching(engine::SceneObject& o) {
  o.Add<engine::UIImage>().catchesPointer = true;
  return &o;
}

// Elements switched on in another order than the hierarchy's, and an element moved under
// another one after the first layout: the layout, the draw order and the hit tests still go by
// the hierarchy as it stands.
TEST_F(Layout, FollowsTheHierarchyAsItStandsNotTheOrderElementsWereSwitchedOn) {
  auto& back = world.CreateObject("Back");
  back.SetActive(false);
  back.Add<UIRect>().size = {400, 400};
  Catching(back);
  auto& front = *Catching(Element("Front", {}));
  auto& badge = *Catching(Element("Badge", {{0, 0}, {0, 0}, {0, 0}, {50, 50}, {0, 0}}));
  back.SetActive(true);
  ui.Layout();
  EXPECT_EQ(ui.HitTest({540, 960}), &front);
  EXPECT_EQ(ui.HitTest({700, 960}), &back);
  EXPECT_EQ(ui.HitTest({20, 20}), &badge);

  badge.transform().SetParent(&back.transform(), false);
  ui.Layout();
  EXPECT_EQ(badge.Get<UIRect>()->GetScreenRect().min, Vec2(340, 760));
  EXPECT_THAT(Drawn(), ElementsAre(&back, &badge, &front));
}

// A panel's own content listed before its backdrop (the places in the tree are fixed by the
// game) is brought above it with a higher draw order, for drawing and for taps alike; and an
// element under a later root (a button of the hero's) goes under the screen's panels with a
// lower one.
TEST_F(Layout, DrawOrderLiftsAnElementAboveTheSiblingsAfterIt) {
  auto& screen = FullScreen("Screen");
  auto& card =
      *Catching(Element("Card", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 300}}, &screen));
  auto& backdrop = *Catching(FullScreen("Backdrop", &screen));
  auto& holder = world.CreateObject("Hero");
  auto& button = *Catching(Element("Button", {{0, 0}, {0, 0}, {0, 0}, {100, 100}}, &holder));
  EXPECT_EQ(ui.HitTest({540, 960}), &backdrop);
  EXPECT_EQ(ui.HitTest({50, 50}), &button);

  card.Get<UIRect>()->drawOrder = 1;
  button.Get<UIRect>()->drawOrder = -1;
  EXPECT_EQ(ui.HitTest({540, 960}), &card);
  EXPECT_EQ(ui.HitTest({50, 50}), &backdrop);
  EXPECT_THAT(Drawn(), ElementsAre(&button, &backdrop, &card));
}

// An effect placed in the UI (the win screen's confetti) lives in screen pixels like the elements
// around it: it is drawn with them, a dot per particle where the particle is.
TEST_F(Layout, AParticleEffectInTheUIIsDrawnWithIt) {
  auto& screen = FullScreen("Screen");
  auto& burst = world.CreateObject("Confetti", &screen.transform());
  auto& effect = burst.Add<engine::ParticleEffect>();
  effect.playOnEnable = false;
  effect.burst = 5;
  effect.speed = 100;
  effect.lifetime = 2;
  effect.size = 12;
  effect.endSize = 12;
  ui.Layout();
  world.Frame(uitest::kFrame);
  // Switched on as it was added, it played once already, from before the layout.
  burst.SetActive(false);
  burst.SetActive(true);
  effect.Play();
  world.Frame(uitest::kFrame);
  const auto& list = ui.BuildDrawList();
  int dots = 0;
  for (const auto& item : list.items) {
    if (item.source != &burst) continue;
    ++dots;
    engine::Vec2 centre = (item.rect.min + item.rect.max) * 0.5f;
    EXPECT_NEAR(glm::length(centre - engine::Vec2(540, 960)), 0, 20);
    EXPECT_NEAR(item.rect.max.x - item.rect.min.x, 12, 0.5f);
  }
  EXPECT_EQ(dots, 5);
}

TEST_F(Layout, AClippingParentClipsItsChildren) {
  auto& mask = Element("Mask", {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {0, 0}});
  mask.Get<UIRect>()->clipChildren = true;
  auto& inside = Element("Inside", {{0, 0}, {0, 0}, {0, 0}, {300, 50}, {50, 0}}, &mask);
  inside.Add<engine::UIImage>();
  const auto& list = ui.BuildDrawList();
  ASSERT_EQ(list.items.size(), 1u);
  EXPECT_TRUE(list.items[0].clipped);
  EXPECT_EQ(list.items[0].clip, (engine::ScreenRect{{0, 0}, {100, 100}}));
}

}  // namespace

namespace {

class TransformMirror : public uitest::UiWorld {};

TEST_F(TransformMirror, TheTransformSitsOnThePivotAndMovingItMovesTheElement) {
  ui.SetScreenSize({540, 960});
  auto& panel = Element("MoneyPanel", {{1, 1}, {1, 1}, {1, 1}, {200, 100}, {-20, -20}});
  auto& coin =
      Element("Coin", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {40, 40}, {0, 0}}, &panel);
  world.Frame(uitest::kFrame);  // laid out at the start of the frame, with nothing drawing
  EXPECT_EQ(panel.transform().Position(), Vec3(530, 950, 0));
  EXPECT_EQ(coin.transform().Position(), Vec3(480, 925, 0));

  // A coin shown where a zombie stands on screen, then flying a step toward the panel.
  coin.transform().SetPosition({100, 200, 7});
  ui.Layout();
  EXPECT_EQ(coin.Get<UIRect>()->ScreenPosition(), Vec2(100, 200));
  EXPECT_EQ(coin.transform().Position().z, 7);
  coin.transform().SetPosition({300, 500, 0});
  const auto& list = ui.BuildDrawList();
  EXPECT_EQ(list.items.size(), 0u);  // no images; the rect still moved
  EXPECT_EQ(coin.Get<UIRect>()->GetScreenRect().min, Vec2(290, 490));

  // Anchored positions still work and win when the transform was left alone.
  coin.Get<UIRect>()->anchoredPosition = {0, 0};
  ui.Layout();
  EXPECT_EQ(coin.transform().Position(), Vec3(480, 925, 0));
}

}  // namespace

namespace {

// A UI that has stood still for a few frames (so its layout is the one kept from before), then
// one change made by game code or a tween between layouts, with no element switched on or off,
// added or removed: the next hit test goes by where things are now, and every element's
// transform is back on its pivot.
struct QuietChange {
  const char* name;
  std::function<void(engine::World&, engine::SceneObject& hero, engine::SceneObject& panel,
                     engine::SceneObject& button, engine::SceneObject& plate)>
      change;
  Vec2 tap;
  const char* hit;  // the element the tap hits
  bool buttonLeft;  // the button no longer takes taps at its old place
};

using engine::SceneObject;
using engine::World;

const QuietChange kQuietChanges[] = {
    {"codeMovesTheButton",
     [](World&, SceneObject&, SceneObject&, SceneObject& button, SceneObject&) {
       button.Get<UIRect>()->anchoredPosition = {150, 0};
     },
     {690, 960},
     "Button",
     true},
    {"buttonPlacedOnScreen",
     [](World&, SceneObject&, SceneObject&, SceneObject& button, SceneObject&) {
       button.Get<UIRect>()->SetScreenPosition({300, 1500});
     },
     {300, 1500},
     "Button",
     true},
    {"transformMovesTheButton",
     [](World&, SceneObject&, SceneObject&, SceneObject& button, SceneObject&) {
       button.transform().SetPosition({540, 600, 0});
     },
     {540, 600},
     "Button",
     true},
    {"tweenSlidesThePanel",
     [](World& world, SceneObject&, SceneObject& panel, SceneObject&, SceneObject&) {
       UIRect* rect = panel.Get<UIRect>();
       engine::Tween::Vector2(
           *rect, [rect] { return rect->anchoredPosition; },
           [rect](Vec2 p) { rect->anchoredPosition = p; }, Vec2(0, -500), uitest::kFrame);
       world.Frame(uitest::kFrame);  // laid out first, then the tween reaches its end
     },
     {540, 460},
     "Button",
     true},
    {"tweenGrowsThePanel",
     [](World& world, SceneObject&, SceneObject& panel, SceneObject&, SceneObject&) {
       engine::Tween::Scale(panel.transform(), Vec3(2, 2, 1), uitest::kFrame);
       world.Frame(uitest::kFrame);
     },
     {620, 960},
     "Button",
     false},
    {"buttonGrows",
     [](World&, SceneObject&, SceneObject&, SceneObject& button, SceneObject&) {
       button.Get<UIRect>()->size = {300, 100};
     },
     {670, 960},
     "Button",
     false},
    {"buttonAnchoredToTheCorner",
     [](World&, SceneObject&, SceneObject&, SceneObject& button, SceneObject&) {
       button.Get<UIRect>()->anchorMin = button.Get<UIRect>()->anchorMax = {1, 1};
     },
     {730, 1150},
     "Button",
     true},
    {"buttonPivotMoves",
     [](World&, SceneObject&, SceneObject&, SceneObject& button, SceneObject&) {
       button.Get<UIRect>()->pivot = {0, 0};
     },
     {620, 1040},
     "Button",
     false},
    {"plateStartsCatching",
     [](World&, SceneObject&, SceneObject&, SceneObject&, SceneObject& plate) {
       plate.Get<engine::UIImage>()->catchesPointer = true;
     },
     {100, 100},
     "Plate",
     false},
    {"plateMovesAndStartsCatching",
     [](World&, SceneObject&, SceneObject&, SceneObject&, SceneObject& plate) {
       plate.Get<engine::UIImage>()->catchesPointer = true;
       plate.Get<UIRect>()->anchoredPosition = {300, 0};
     },
     {400, 100},
     "Plate",
     false},
    {"plateLiftedOverTheButton",
     [](World&, SceneObject&, SceneObject& panel, SceneObject&, SceneObject& plate) {
       plate.Get<engine::UIImage>()->catchesPointer = true;
       plate.Get<UIRect>()->anchoredPosition = {540, 960};
       panel.Get<UIRect>()->drawOrder = -1;
     },
     {560, 980},
     "Plate",
     false},
    {"heroWalksUnderItsBadge",
     [](World&, SceneObject& hero, SceneObject&, SceneObject&, SceneObject&) {
       hero.transform().SetPosition({5, 0, -3});
     },
     {1000, 1800},
     "Badge",
     false},
    {"windowResized",
     [](World& world, SceneObject&, SceneObject&, SceneObject&, SceneObject&) {
       world.GetService<engine::UiService>().SetScreenSize({540, 960});
     },
     {270, 480},
     "Button",
     true},
};

class QuietLayout : public uitest::UiWorld, public testing::WithParamInterface<QuietChange> {};

TEST_P(QuietLayout, AChangeBetweenLayoutsIsHitWhereItNowIs) {
  const QuietChange& c = GetParam();
  auto& hero = world.CreateObject("Hero");
  auto& badge = Element("Badge", {{1, 1}, {1, 1}, {1, 1}, {160, 160}, {0, 0}}, &hero);
  badge.Add<engine::UIImage>().catchesPointer = true;
  auto& plate = Element("Plate", {{0, 0}, {0, 0}, {0, 0}, {200, 200}, {0, 0}});
  plate.Add<engine::UIImage>();
  auto& panel = Element("Panel", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 400}});
  auto& button = Element("Button", {}, &panel);
  button.Add<engine::UIImage>().catchesPointer = true;
  for (int i = 0; i < 3; ++i) world.Frame(uitest::kFrame);
  ASSERT_EQ(ui.HitTest({540, 960}), &button);

  c.change(world, hero, panel, button, plate);
  SceneObject* hit = ui.HitTest(c.tap);
  EXPECT_TRUE(hit && hit->name == c.hit) << (hit ? hit->name : "nothing");
  if (c.buttonLeft) {
    EXPECT_NE(ui.HitTest({540, 960}), &button);
  }
  for (SceneObject* o : {&badge, &plate, &panel, &button}) {
    const Vec3 at = o->transform().Position();
    EXPECT_NEAR(at.x, o->Get<UIRect>()->ScreenPosition().x, 1e-3) << o->name;
    EXPECT_NEAR(at.y, o->Get<UIRect>()->ScreenPosition().y, 1e-3) << o->name;
  }
}

INSTANTIATE_TEST_SUITE_P(Ui, QuietLayout, testing::ValuesIn(kQuietChanges),
                         [](const auto& param) { return std::string(param.param.name); });

// An element put where it already is every frame (a label over something that stands still)
// stays exactly where it is, transform and all.
TEST_F(Layout, PlacingAnElementWhereItIsKeepsItThere) {
  auto& holder = world.CreateObject("Pad");
  holder.transform().SetPosition({3, 0, 2});
  auto& label = *Element("Price", {{0, 0}, {0, 0}, {0.5f, 0}, {120, 60}}, &holder).Get<UIRect>();
  world.Frame(uitest::kFrame);
  label.SetScreenPosition({400, 300});
  world.Frame(uitest::kFrame);
  const Vec3 local = label.transform().LocalPosition();
  const engine::ScreenRect rect = label.GetScreenRect();
  for (int i = 0; i < 3; ++i) {
    label.SetScreenPosition({400, 300});
    world.Frame(uitest::kFrame);
  }
  EXPECT_EQ(label.transform().LocalPosition(), local);
  EXPECT_EQ(label.GetScreenRect(), rect);
  EXPECT_EQ(label.ScreenPosition(), Vec2(400, 300));
}

// A panel scaled to half and clipping its content, a group with no element of its own in it,
// and in the group a chip and a tag that overlap: what a fresh world lays out in one go.
struct ClippedPanel {
  engine::SceneObject* panel;
  engine::SceneObject* chip;
  engine::SceneObject* tag;
};

ClippedPanel BuildClippedPanel(engine::World& world) {
  auto add = [&](const char* name, engine::SceneObject* parent, Vec2 size, Vec2 at) {
    auto& o = world.CreateObject(name, parent ? &parent->transform() : nullptr);
    auto& rect = o.Add<UIRect>();
    rect.size = size;
    rect.anchoredPosition = at;
    return &o;
  };
  ClippedPanel p;
  p.panel = add("Panel", nullptr, {400, 400}, {0, 0});
  p.panel->Get<UIRect>()->clipChildren = true;
  p.panel->transform().SetLocalScale({0.5f, 0.5f, 1});
  auto& group = world.CreateObject("Group", &p.panel->transform());
  p.chip = add("Chip", &group, {100, 100}, {0, 0});
  p.chip->Add<engine::UIImage>().catchesPointer = true;
  p.tag = add("Tag", &group, {100, 100}, {60, 0});
  p.tag->Add<engine::UIImage>().catchesPointer = true;
  return p;
}

// Changes inside a tree that otherwise stands still: the moved element is laid out in its
// parent's rectangle, scale and clip as a fresh layout of the whole UI does, and a change of
// the order among siblings changes which one takes the tap.
TEST_F(Layout, AnElementMovedInAStillTreeIsLaidOutAsAFreshLayoutDoes) {
  ClippedPanel p = BuildClippedPanel(world);
  for (int i = 0; i < 3; ++i) world.Frame(uitest::kFrame);
  EXPECT_EQ(ui.HitTest({560, 960}), p.tag);  // the later sibling is in front

  auto expectLikeFresh = [&](Vec2 chipAt, int tagOrder) {
    engine::World fresh;
    fresh.GetService<engine::UiService>().SetScreenSize({1080, 1920});
    ClippedPanel q = BuildClippedPanel(fresh);
    q.chip->Get<UIRect>()->anchoredPosition = chipAt;
    q.tag->Get<UIRect>()->drawOrder = tagOrder;
    fresh.GetService<engine::UiService>().Layout();
    for (auto [mine, theirs] : {std::pair{p.chip, q.chip}, std::pair{p.tag, q.tag}}) {
      EXPECT_EQ(mine->Get<UIRect>()->GetScreenRect(), theirs->Get<UIRect>()->GetScreenRect())
          << mine->name;
      EXPECT_EQ(mine->transform().Position(), theirs->transform().Position()) << mine->name;
    }
  };

  // Out past the panel's clip (the panel is 200 pixels wide on screen): hit nowhere.
  p.chip->Get<UIRect>()->anchoredPosition = {300, 0};
  EXPECT_EQ(ui.HitTest({690, 960}), nullptr);
  expectLikeFresh({300, 0}, 0);
  // Back inside, left of the tag.
  p.chip->Get<UIRect>()->anchoredPosition = {-100, 0};
  EXPECT_EQ(ui.HitTest({480, 960}), p.chip);
  EXPECT_EQ(ui.HitTest({560, 960}), p.tag);
  expectLikeFresh({-100, 0}, 0);
  // Over the tag, and the tag lifted over the chip by its order.
  p.chip->Get<UIRect>()->anchoredPosition = {40, 0};
  EXPECT_EQ(ui.HitTest({560, 960}), p.tag);
  p.tag->Get<UIRect>()->drawOrder = -1;
  EXPECT_EQ(ui.HitTest({560, 960}), p.chip);
  expectLikeFresh({40, 0}, -1);
}

}  // namespace
