/*
 * Checks that copying an object tree gives a separate tree whose inner references point at its own
 * parts, while references to anything outside stay as they were. Wiring carries one field for each
 * case and exposes them through Describe, the route by which a copy gets its field values; Probe
 * logs the hooks that run on the way. The tests copy a detached template, then a live object into
 * its own subtree, then a template to a given place under a parent.
 */
#include <gtest/gtest.h>

#include "probe.h"

using engine::Ref;
using engine::SceneObject;

namespace {

struct Settings : engine::Asset {
  float speed = 1;
};

// A component whose fields cover the kinds a copy must treat differently.
struct Wiring : engine::Component {
  Ref<SceneObject> inside;   // points into the template: must follow the copy
  Ref<SceneObject> outside;  // points at a scene object: must be kept
  Ref<Wiring> peer;          // a component inside the template
  // Holds both kinds at once, so each element has to be remapped or kept by itself.
  std::vector<Ref<SceneObject>> list;
  // An asset is shared: a copy points at the same Settings, not at a duplicate.
  const Settings* settings = nullptr;
  int count = 0;
  std::string text;
  int notDescribed = 0;

  // A field left out here is not an error: copies simply start with its default, as notDescribed
  // shows by reading 0 where the template has 9.
  void Describe(engine::Fields& f) override {
    f("inside", inside);
    f("outside", outside);
    f("peer", peer);
    f("list", list);
    f("settings", settings);
    f("count", count);
    f("text", text);
  }
};

TEST(CreateCopy, RemapsReferencesIntoTheCopyAndKeepsTheRest) {
  engine::World world;
  Settings settings;
  SceneObject& sceneThing = world.CreateObject("SceneThing");

  auto tmpl = SceneObject::CreateDetached("Zombie");
  tmpl->tag = "Enemy";
  tmpl->SetLayer(6);
  SceneObject& arm = tmpl->AddChild(SceneObject::CreateDetached("Arm"));
  arm.SetActive(false);
  Wiring& root = tmpl->Add<Wiring>();
  Wiring& armWiring = arm.Add<Wiring>();
  root.inside = &arm;
  root.outside = &sceneThing;
  root.peer = &armWiring;
  root.list = {&arm, tmpl.get(), &sceneThing};
  root.settings = &settings;
  root.count = 3;
  root.text = "hi";
  root.notDescribed = 9;
  tmpl->Add<test::Probe>();

  test::ProbeLog().clear();
  // Both entry points must behave alike: the free function finds the world by itself, and the
  // member takes an optional parent, position and rotation, null meaning not given.
  SceneObject& a = engine::CreateCopy(*tmpl, nullptr);
  SceneObject& b = world.CreateCopy(*tmpl, nullptr, nullptr, nullptr);
  EXPECT_EQ(test::ProbeLog(), (std::vector<std::string>{"Zombie.create", "Zombie.enable",
                                                        "Zombie.create", "Zombie.enable"}))
      << "copies of an active template root become active at once; the template never does";

  for (SceneObject* copy : {&a, &b}) {
    EXPECT_EQ(copy->name, "Zombie");
    EXPECT_EQ(copy->tag, "Enemy");
    EXPECT_EQ(copy->layer(), 6);
    SceneObject& copyArm = copy->transform().Child(0).object();
    EXPECT_FALSE(copyArm.ActiveSelf());
    Wiring* w = copy->Get<Wiring>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->inside.Get(), &copyArm);
    EXPECT_EQ(w->outside.Get(), &sceneThing);
    EXPECT_EQ(w->peer.Get(), copyArm.Get<Wiring>());
    ASSERT_EQ(w->list.size(), 3u);
    EXPECT_EQ(w->list[0].Get(), &copyArm);
    EXPECT_EQ(w->list[1].Get(), copy);
    EXPECT_EQ(w->list[2].Get(), &sceneThing);
    EXPECT_EQ(w->settings, &settings);
    EXPECT_EQ(w->count, 3);
    EXPECT_EQ(w->text, "hi");
    EXPECT_EQ(w->notDescribed, 0) << "only described fields are copied";
  }
  EXPECT_EQ(root.inside.Get(), &arm) << "the template itself is untouched";
}

TEST(CreateCopy, OfALiveSceneObjectWithChildrenPlacedInsideItself) {
  // A live object, not a template: its copy is wired to itself, its hooks run, and putting the
  // copy under the source's own child does not copy the copy.
  engine::World world;
  SceneObject& src = world.CreateObject("Src");
  SceneObject& hand = world.CreateObject("Hand", &src.transform());
  Wiring& w = src.Add<Wiring>();
  w.inside = &hand;
  w.peer = &hand.Add<Wiring>();
  hand.Add<test::Probe>();
  // The disabled state belongs to the component, not to its described fields, and has to be
  // carried over as well.
  hand.Get<Wiring>()->SetEnabled(false);
  test::ProbeLog().clear();
  SceneObject& copy = world.CreateCopy(src, &hand.transform());
  EXPECT_EQ(test::ProbeLog(), (std::vector<std::string>{"Hand.create", "Hand.enable"}));
  ASSERT_EQ(copy.transform().ChildCount(), 1u);
  SceneObject& copyHand = copy.transform().Child(0).object();
  // The source's Hand now holds the copy, but the copied Hand is empty: the copy reflects the
  // source as it was before the copy was placed.
  EXPECT_EQ(copyHand.transform().ChildCount(), 0u);
  EXPECT_EQ(copy.Get<Wiring>()->inside.Get(), &copyHand);
  EXPECT_EQ(copy.Get<Wiring>()->peer.Get(), copyHand.Get<Wiring>());
  EXPECT_FALSE(copyHand.Get<Wiring>()->enabled());
  EXPECT_EQ(w.inside.Get(), &hand);
  // The copy sits under Hand, so destroying Src takes all four objects with it, once the frame
  // ends.
  engine::Destroy(src);
  world.Frame(1.f / 60.f);
  EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST(CreateCopy, PlacesTheCopyUnderAParentAtAWorldPose) {
  engine::World world;
  SceneObject& parent = world.CreateObject("Parent");
  parent.transform().SetPosition({10, 0, 0});
  auto tmpl = SceneObject::CreateDetached("Coin");
  engine::Vec3 at(12, 1, 0);
  engine::Quat rot = engine::EulerDegrees({0, 90, 0});
  // The pose is given in world space: with the parent at x = 10, a copy at x = 12 gets a local x
  // of 2.
  SceneObject& copy = world.CreateCopy(*tmpl, &parent.transform(), &at, &rot);
  EXPECT_EQ(copy.parent(), &parent);
  EXPECT_NEAR(glm::distance(copy.transform().Position(), at), 0, 1e-5);
  EXPECT_NEAR(copy.transform().LocalPosition().x, 2, 1e-5);
  EXPECT_NEAR(engine::HeadingDegrees(copy.transform().Forward()), 90, 1e-3);
}

}  // namespace
