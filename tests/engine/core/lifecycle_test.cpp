#include <gtest/gtest.h>

#include <algorithm>

#include "probe.h"

using engine::SceneObject;
using engine::World;
using test::Probe;
using test::ProbeLog;
using Log = std::vector<std::string>;

namespace {

constexpr float kFrame = 1.f / 60.f;

// A parent with two probes and a child with one: the shape every scenario below starts from.
struct Tree {
  SceneObject* parent;
  SceneObject* child;
};

std::unique_ptr<SceneObject> MakeTree(bool parentActive, bool childActive) {
  auto parent = SceneObject::CreateDetached("P");
  parent->Add<Probe>().label = "P1";
  parent->Add<Probe>().label = "P2";
  auto child = SceneObject::CreateDetached("C");
  child->Add<Probe>();
  child->SetActive(childActive);
  parent->AddChild(std::move(child));
  parent->SetActive(parentActive);
  return parent;
}

struct Scenario {
  const char* name;
  void (*run)(World&);
  Log expected;
};

class LifecycleOrder : public testing::TestWithParam<Scenario> {};

TEST_P(LifecycleOrder, HooksRunInTheDesignedOrder) {
  World world;
  ProbeLog().clear();
  GetParam().run(world);
  EXPECT_EQ(ProbeLog(), GetParam().expected);
}

SceneObject& Adopt(World& w, bool parentActive = true, bool childActive = true) {
  return w.Adopt(MakeTree(parentActive, childActive));
}

// A probe that moves its object to the scene root from inside one of its hooks, as effects
// that detach themselves from whatever spawned them do.
struct Leaver : Probe {
  bool inEnable = false;
  void OnEnable() override {
    Probe::OnEnable();
    if (inEnable) transform().SetParent(nullptr);
  }
  void OnDisable() override {
    Probe::OnDisable();
    if (!inEnable) transform().SetParent(nullptr);
  }
};

// A probe that leaves a marker object under its parent as it is destroyed.
struct Marker : Probe {
  void OnDestroy() override {
    Probe::OnDestroy();
    if (SceneObject* p = object().parent()) world()->CreateObject("Mark", &p->transform());
  }
};

// P with two children: L (a Leaver) first, then S, a plain probe the move must not skip.
SceneObject& AdoptWithLeaver(World& w, bool leaveInEnable) {
  auto parent = SceneObject::CreateDetached("P");
  parent->Add<Probe>();
  auto leaver = SceneObject::CreateDetached("L");
  leaver->Add<Leaver>().inEnable = leaveInEnable;
  parent->AddChild(std::move(leaver));
  auto sibling = SceneObject::CreateDetached("S");
  sibling->Add<Probe>().logFrames = true;
  parent->AddChild(std::move(sibling));
  return w.Adopt(std::move(parent));
}

const Scenario kScenarios[] = {
    {"CreateActive",
     [](World& w) {
       Adopt(w);
       w.Frame(kFrame);
     },
     {"P1.create", "P1.enable", "P2.create", "P2.enable", "C.create", "C.enable", "P1.start",
      "P2.start", "C.start"}},
    {"CreateInactiveThenActivate",
     [](World& w) {
       SceneObject& p = Adopt(w, false);
       w.Frame(kFrame);
       ProbeLog().push_back("--");
       p.SetActive(true);
     },
     {"--", "P1.create", "P1.enable", "P2.create", "P2.enable", "C.create", "C.enable"}},
    {"InactiveChildWaitsForItsOwnActivation",
     [](World& w) {
       SceneObject& p = Adopt(w, true, false);
       w.Frame(kFrame);
       ProbeLog().push_back("--");
       p.transform().Child(0).object().SetActive(true);
       w.Frame(kFrame);
     },
     {"P1.create", "P1.enable", "P2.create", "P2.enable", "P1.start", "P2.start", "--", "C.create",
      "C.enable", "C.start"}},
    {"DeactivateParentDisablesTheSubtree",
     [](World& w) {
       SceneObject& p = Adopt(w);
       w.Frame(kFrame);
       ProbeLog().clear();
       p.SetActive(false);
       p.SetActive(true);
     },
     {"P1.disable", "P2.disable", "C.disable", "P1.enable", "P2.enable", "C.enable"}},
    {"DestroyDuringAFrameWaitsForTheEnd",
     [](World& w) {
       SceneObject& p = Adopt(w);
       w.Frame(kFrame);
       ProbeLog().clear();
       engine::Destroy(p);
       ProbeLog().push_back("queued");
       w.Frame(kFrame);
     },
     {"queued", "P1.disable", "P2.disable", "C.disable", "C.destroy", "P1.destroy", "P2.destroy"}},
    {"DisabledComponentIsCreatedButNotEnabled",
     [](World& w) {
       auto tree = MakeTree(true, true);
       tree->ComponentAt(1).SetEnabled(false);
       SceneObject& p = w.Adopt(std::move(tree));
       w.Frame(kFrame);
       p.ComponentAt(1).SetEnabled(true);
       w.Frame(kFrame);
     },
     {"P1.create", "P1.enable", "P2.create", "C.create", "C.enable", "P1.start", "C.start",
      "P2.enable", "P2.start"}},
    {"DestroyingAnInactiveNeverCreatedObjectRunsNoHooks",
     [](World& w) {
       SceneObject& p = Adopt(w, false);
       engine::Destroy(p);
       w.Frame(kFrame);
     },
     {}},
    {"DestroyChildThenParentInOneFrame",
     [](World& w) {
       SceneObject& p = Adopt(w);
       w.Frame(kFrame);
       ProbeLog().clear();
       engine::Destroy(p.transform().Child(0).object());
       engine::Destroy(p);
       w.Frame(kFrame);
     },
     {"C.disable", "C.destroy", "P1.disable", "P2.disable", "P1.destroy", "P2.destroy"}},
    {"DestroyParentThenChildInOneFrame",
     [](World& w) {
       SceneObject& p = Adopt(w);
       w.Frame(kFrame);
       ProbeLog().clear();
       engine::Destroy(p);
       engine::Destroy(p.transform().Child(0).object());
       w.Frame(kFrame);
     },
     {"P1.disable", "P2.disable", "C.disable", "C.destroy", "P1.destroy", "P2.destroy"}},
    {"AChildAddingASiblingAsItIsDestroyed",
     [](World& w) {
       auto parent = SceneObject::CreateDetached("P");
       parent->Add<Probe>();
       parent->AddChild(SceneObject::CreateDetached("C")).Add<Marker>();
       parent->AddChild(SceneObject::CreateDetached("D")).Add<Probe>();
       SceneObject& p = w.Adopt(std::move(parent));
       w.Frame(kFrame);
       ProbeLog().clear();
       engine::Destroy(p);
       w.Frame(kFrame);
       ProbeLog().push_back(std::to_string(w.ObjectCount()));  // the marker went with P
     },
     {"P.disable", "C.disable", "D.disable", "C.destroy", "D.destroy", "P.destroy", "0"}},
    {"SwitchingOffWhatIsQueuedForDestroyTakesEffectAtOnce",
     [](World& w) {
       SceneObject& p = Adopt(w);
       w.Frame(kFrame);
       ProbeLog().clear();
       engine::Destroy(p.ComponentAt(1));
       p.ComponentAt(1).SetEnabled(false);
       engine::Destroy(p.transform().Child(0).object());
       p.transform().Child(0).object().SetActive(false);
       ProbeLog().push_back("--");
       w.Frame(kFrame);
     },
     {"P2.disable", "C.disable", "--", "P2.destroy", "C.destroy"}},
    {"AChildLeavingInItsEnableDoesNotSkipItsSibling",
     [](World& w) { AdoptWithLeaver(w, true); },
     {"P.create", "P.enable", "L.create", "L.enable", "S.create", "S.enable"}},
    {"AChildLeavingInItsDisableDoesNotSkipItsSibling",
     [](World& w) {
       SceneObject& p = AdoptWithLeaver(w, false);
       w.Frame(kFrame);
       ProbeLog().clear();
       engine::Destroy(p);
       w.Frame(kFrame);
       w.Frame(kFrame);  // nothing of the destroyed tree may be updated any more
     },
     // L lands at the root still active itself, so it is enabled again there and survives.
     {"S.step", "S.update", "S.late", "P.disable", "L.disable", "L.enable", "S.disable",
      "S.destroy", "P.destroy"}},
};

INSTANTIATE_TEST_SUITE_P(Core, LifecycleOrder, testing::ValuesIn(kScenarios),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Lifecycle, FrameHooksRunInFrameOrderAndStepAtTheFixedRate) {
  World world;
  ProbeLog().clear();
  SceneObject& o = world.CreateObject("A");
  o.Add<Probe>().logFrames = true;
  ProbeLog().clear();
  world.Frame(0.03f);  // one 0.02 s step is due, 0.01 carries over
  world.Frame(0.01f);  // the carried 0.01 plus this one make the second step
  EXPECT_EQ(ProbeLog(),
            (Log{"A.start", "A.step", "A.update", "A.late", "A.step", "A.update", "A.late"}));
}

TEST(Lifecycle, ObjectsActivatedDuringAPassGetHooksFromTheNextPass) {
  struct Spawner : engine::Component {
    bool spawned = false;
    void OnFrameUpdate() override {
      if (spawned) return;
      spawned = true;
      engine::SceneObject& o = world()->CreateObject("B");
      o.Add<Probe>().logFrames = true;
    }
  };
  World world;
  ProbeLog().clear();
  world.CreateObject("A").Add<Spawner>();
  world.Frame(kFrame);
  // B was created inside A's update: nothing more for B in that frame, not even the late
  // update, as no frame hook may come before its start.
  EXPECT_EQ(ProbeLog(), (Log{"B.create", "B.enable"}));
  ProbeLog().clear();
  world.Frame(kFrame);
  EXPECT_EQ(ProbeLog().front(), "B.start");
}

// What a tree joining the world switched off would make at its first enabling is made as it
// joins, for the switched-off parts only, once, and before any of their hooks.
TEST(Lifecycle, SwitchedOffPartsOfAJoiningTreeArePreparedOnceBeforeAnyHook) {
  struct Prepared : Probe {
    void Prepare() { ProbeLog().push_back(object().name + ".prepare"); }
  };
  auto build = [] {
    auto root = SceneObject::CreateDetached("R");
    root->Add<Prepared>();
    auto off = SceneObject::CreateDetached("Off");
    off->Add<Prepared>();
    auto under = SceneObject::CreateDetached("Under");
    under->Add<Prepared>();
    off->AddChild(std::move(under));
    off->SetActive(false);
    root->AddChild(std::move(off));
    return root;
  };
  World world;
  ProbeLog().clear();
  SceneObject& root = world.Adopt(build());
  EXPECT_EQ(ProbeLog(), (Log{"R.create", "R.enable", "Off.prepare", "Under.prepare"}));
  ProbeLog().clear();
  root.transform().Child(0).object().SetActive(true);
  root.SetActive(false);
  root.SetActive(true);
  EXPECT_EQ(ProbeLog(),
            (Log{"Off.create", "Off.enable", "Under.create", "Under.enable", "R.disable",
                 "Off.disable", "Under.disable", "R.enable", "Off.enable", "Under.enable"}));
  // A scene's switched-off objects, as a level loads.
  test::FakeScenes scenes;
  scenes.builders.push_back([] {
    std::vector<std::unique_ptr<SceneObject>> trees;
    auto hidden = SceneObject::CreateDetached("Hidden");
    hidden->Add<Prepared>();
    hidden->SetActive(false);
    trees.push_back(std::move(hidden));
    return trees;
  });
  world.SetSceneSource(&scenes);
  ProbeLog().clear();
  world.LoadScene(0);
  world.Frame(kFrame);
  EXPECT_EQ(std::count(ProbeLog().begin(), ProbeLog().end(), "Hidden.prepare"), 1);
  EXPECT_EQ(ProbeLog().back(), "Hidden.prepare");
}

TEST(Lifecycle, LevelLoadDestroysAllButKeptObjectsThenBuildsTheNewScene) {
  World world;
  test::FakeScenes scenes;
  scenes.builders.push_back([] {
    std::vector<std::unique_ptr<SceneObject>> roots;
    roots.push_back(SceneObject::CreateDetached("Keep"));
    roots.back()->Add<Probe>();
    roots.push_back(SceneObject::CreateDetached("Old"));
    roots.back()->Add<Probe>();
    return roots;
  });
  scenes.builders.push_back([] {
    std::vector<std::unique_ptr<SceneObject>> roots;
    for (const char* n : {"New1", "New2"}) {
      roots.push_back(SceneObject::CreateDetached(n));
      roots.back()->Add<Probe>();
    }
    return roots;
  });
  world.SetSceneSource(&scenes);
  world.LoadSceneNow(0);
  engine::KeepAcrossLoads(*world.FindByName("Keep"));
  world.Frame(kFrame);
  engine::Ref<SceneObject> old(world.FindByName("Old"));
  ProbeLog().clear();

  engine::Scenes::Load(1);
  EXPECT_TRUE(old) << "the load waits for the end of the frame";
  world.Frame(kFrame);
  EXPECT_FALSE(old);
  EXPECT_EQ(ProbeLog(), (Log{"Old.disable", "Old.destroy", "New1.create", "New1.enable",
                             "New2.create", "New2.enable"}));
  EXPECT_EQ(engine::Scenes::ActiveIndex(), 1);
  EXPECT_NE(world.FindByName("Keep"), nullptr);
  EXPECT_FALSE(world.LoadScene(7));  // out of range: refused, logged, nothing happens
}

TEST(Lifecycle, DestroyingManySiblingsAtOnceKeepsTheOthersInOrder) {
  World world;
  SceneObject& pool = world.CreateObject("Pool");
  for (int i = 0; i < 10; ++i) world.CreateObject(std::to_string(i), &pool.transform());
  for (int i = 0; i < 10; i += 2) engine::Destroy(pool.transform().Child(i).object());
  engine::Destroy(world.CreateObject("Loose"));  // and a root in the same sweep
  world.Frame(kFrame);
  std::string left;
  for (size_t i = 0; i < pool.transform().ChildCount(); ++i)
    left += pool.transform().Child(i).object().name;
  EXPECT_EQ(left, "13579");
  EXPECT_EQ(world.ObjectCount(), 6u);
}

TEST(Lifecycle, WhatTheOldSceneSpawnsAsItIsUnloadedGoesWithIt) {
  // A disable hook that leaves something behind (a puff of smoke, a drop) must not carry it over.
  struct Dropper : engine::Component {
    void OnDisable() override { world()->CreateObject("Drop").Add<Probe>(); }
  };
  World world;
  test::FakeScenes scenes;
  scenes.builders.push_back([] {
    std::vector<std::unique_ptr<SceneObject>> roots;
    roots.push_back(SceneObject::CreateDetached("A"));
    roots.back()->Add<Dropper>();
    return roots;
  });
  scenes.builders.push_back([] { return std::vector<std::unique_ptr<SceneObject>>{}; });
  world.SetSceneSource(&scenes);
  world.LoadSceneNow(0);
  ProbeLog().clear();
  world.LoadSceneNow(1);
  EXPECT_EQ(ProbeLog(), (Log{"Drop.create", "Drop.enable", "Drop.disable", "Drop.destroy"}));
  EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST(Lifecycle, ALevelLoadSurvivesADestroyHookThatGathersAnotherDoomedRoot) {
  // A's destroy hook takes B under itself: B then goes with A, and must still be destroyed once.
  struct Gatherer : engine::Component {
    void OnDestroy() override {
      if (SceneObject* b = world()->FindByName("B")) b->transform().SetParent(&transform());
    }
  };
  World world;
  test::FakeScenes scenes;
  scenes.builders.push_back([] {
    std::vector<std::unique_ptr<SceneObject>> roots;
    roots.push_back(SceneObject::CreateDetached("A"));
    roots.back()->Add<Gatherer>();
    roots.push_back(SceneObject::CreateDetached("B"));
    roots.back()->Add<Probe>();
    return roots;
  });
  scenes.builders.push_back([] { return std::vector<std::unique_ptr<SceneObject>>{}; });
  world.SetSceneSource(&scenes);
  world.LoadSceneNow(0);
  ProbeLog().clear();
  world.LoadSceneNow(1);
  EXPECT_EQ(ProbeLog(), (Log{"B.disable", "B.destroy"}));
  EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST(Lifecycle, WhatWasDestroyedEarlierInTheSamePassReadsAsGoneToLaterHooks) {
  // B is destroyed after A in one end of frame: to B's hooks A, its child and its component are
  // gone already, though B's own child is still there.
  struct Witness : engine::Component {
    engine::Ref<SceneObject> a, aChild, own;
    engine::Ref<Probe> aProbe;
    std::string* seen = nullptr;
    void OnDestroy() override {
      for (bool there : {bool(a), bool(aChild), bool(aProbe), bool(own)})
        *seen += there ? "1" : "0";
    }
  };
  World world;
  SceneObject& a = world.CreateObject("A");
  SceneObject& aChild = world.CreateObject("AC", &a.transform());
  SceneObject& b = world.CreateObject("B");
  std::string seen;
  Witness& w = b.Add<Witness>();
  w.a = &a;
  w.aChild = &aChild;
  w.aProbe = &aChild.Add<Probe>();
  w.own = &world.CreateObject("BC", &b.transform());
  w.seen = &seen;
  engine::Destroy(a);
  engine::Destroy(b);
  world.Frame(kFrame);
  EXPECT_EQ(seen, "0001");
}

TEST(Lifecycle, ClosingTheWorldSurvivesADisableHookThatCreatesARoot) {
  struct Dropper : Probe {
    void OnDisable() override {
      Probe::OnDisable();
      world()->CreateObject("Drop");
    }
  };
  ProbeLog().clear();
  {
    World world;
    world.CreateObject("A").Add<Dropper>();
    world.CreateObject("B").Add<Probe>();
    ProbeLog().clear();
  }
  EXPECT_EQ(ProbeLog(), (Log{"A.disable", "B.disable"}));
}

TEST(Lifecycle, RefExpiresWhenItsTargetDiesAndFindFirstSkipsInactive) {
  World world;
  SceneObject& a = world.CreateObject("A");
  Probe& p = a.Add<Probe>();
  engine::Ref<Probe> ref(&p);
  engine::Ref<SceneObject> objRef(&a);
  EXPECT_EQ(engine::Scene::FindFirst<Probe>(), &p);
  a.SetActive(false);
  EXPECT_EQ(engine::Scene::FindFirst<Probe>(), nullptr);
  EXPECT_TRUE(ref);
  engine::Destroy(a);
  world.Frame(kFrame);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(objRef);
  // A new object may reuse the slot; the old handle must still read as empty.
  SceneObject& b = world.CreateObject("B");
  b.Add<Probe>();
  EXPECT_FALSE(ref);
  EXPECT_EQ(ref.Get(), nullptr);
}

}  // namespace

namespace {

// Interfaces a component may be looked up by, laid out after other bases so the interface part
// sits away from the start of the object.
struct Padding {
  virtual ~Padding() = default;
  double fill[3] = {1, 2, 3};
};
struct Speaks {
  virtual ~Speaks() = default;
  virtual int Word() const = 0;
};
struct Talker : engine::Component, Padding, Speaks {
  int word = 7;
  int Word() const override { return word; }
};
struct Mute : engine::Component {};
struct LoudTalker : Talker {};

TEST(ComponentLookup, ByInterfaceAndBaseGivesTheSameAnswerEveryTime) {
  engine::World world;
  engine::SceneObject& a = world.CreateObject("a");
  Mute& mute = a.Add<Mute>();
  Talker& talker = a.Add<Talker>();
  engine::SceneObject& b = world.CreateObject("b");
  LoudTalker& loud = b.Add<LoudTalker>();
  loud.word = 9;
  for (int round = 0; round < 3; ++round) {  // the first answers are remembered, then reused
    Speaks* s = a.Get<Speaks>();
    ASSERT_EQ(s, static_cast<Speaks*>(&talker));
    EXPECT_EQ(s->Word(), 7);
    EXPECT_EQ(b.Get<Speaks>()->Word(), 9);
    EXPECT_EQ(b.Get<Talker>(), &loud);
    EXPECT_EQ(a.Get<Mute>(), &mute);
    EXPECT_EQ(b.Get<Mute>(), nullptr);
    EXPECT_EQ(engine::ComponentCast<Speaks>(&mute), nullptr);
    std::vector<engine::Component*> all;
    a.GetAll<engine::Component>(all);
    EXPECT_EQ(all.size(), 2u);
  }
}

}  // namespace
