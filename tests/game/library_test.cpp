// The event assets and the tag pool of the reusable library, and the hit counter and the hit
// sparks that answer a hit event.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/effects/particle_effect.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui_text.h"
#include "game/library/cube_particles.h"
#include "game/library/hit_publisher.h"
#include "game/library/observer_event.h"
#include "game/library/pool.h"
#include "game/library/ui_hit_counter.h"
#include "tests/support/test_world.h"

namespace {

using kit::observer::IGameEventListener;
using kit::observer::IntEvent;

// Writes its name into a shared log when raised; may unregister itself while being called.
struct Probe : IGameEventListener<int> {
  Probe(std::string n, std::vector<std::string>* l) : name(std::move(n)), log(l) {}
  void OnEventRaised(int item) override {
    log->push_back(name + std::to_string(item));
    // The entry is logged before leaving, so a probe that leaves still shows up for this raise.
    // The event pointer must be set before leaveOnRaise is turned on.
    if (leaveOnRaise) event->UnregisterListener(this);
  }
  std::string name;
  // Shared by the probes of one test and not owned, so the order of calls across listeners can be
  // read from one list.
  std::vector<std::string>* log;
  IntEvent* event = nullptr;
  bool leaveOnRaise = false;
};

TEST(ObserverEvent, RaisesFromTheLastRegisteredDownAndOnceEach) {
  IntEvent event;
  std::vector<std::string> log;
  Probe a("a", &log), b("b", &log), c("c", &log);
  event.RegisterListener(&a);
  event.RegisterListener(&b);
  // The second registration also keeps a's first place: had it moved a behind b, the raise below
  // would log c7, a7, b7.
  event.RegisterListener(&a);  // twice: still one entry
  event.RegisterListener(&c);
  EXPECT_EQ(event.eventListeners().size(), 3u);
  event.Raise(7);
  EXPECT_EQ(log, (std::vector<std::string>{"c7", "b7", "a7"}));

  log.clear();
  event.UnregisterListener(&b);
  event.UnregisterListener(&b);  // absent: nothing
  event.Raise(1);
  EXPECT_EQ(log, (std::vector<std::string>{"c1", "a1"}));
}

// Each listener in turn leaves while it is being called: the others of that raise still hear it.
class SelfUnregister : public testing::TestWithParam<int> {};

// The parameter picks who leaves. When c leaves at index 2 of a raise that runs downward, b and a
// keep their places and are still called; a walk upward would risk stepping over the neighbour
// that moves into the gap.
TEST_P(SelfUnregister, SkipsNoOtherListener) {
  IntEvent event;
  std::vector<std::string> log;
  Probe a("a", &log), b("b", &log), c("c", &log);
  Probe* all[] = {&a, &b, &c};
  // The comma keeps both steps in the loop body: each probe learns its event, then registers with
  // it.
  for (Probe* p : all) p->event = &event, event.RegisterListener(p);
  all[GetParam()]->leaveOnRaise = true;
  event.Raise(0);
  EXPECT_EQ(log, (std::vector<std::string>{"c0", "b0", "a0"}));
  EXPECT_EQ(event.eventListeners().size(), 2u);
  log.clear();
  event.Raise(1);
  // Only the count is compared, because which two probes remain depends on the parameter.
  EXPECT_EQ(log.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(EachPlace, SelfUnregister, testing::Values(0, 1, 2));

TEST(ObserverEvent, VoidEventRaisesWithNothing) {
  struct Count : IGameEventListener<kit::observer::Void> {
    int n = 0;
    void OnEventRaised(kit::observer::Void) override { ++n; }
  } count;
  kit::observer::VoidEvent event;
  event.RegisterListener(&count);
  event.Raise();
  event.Raise();
  EXPECT_EQ(count.n, 2);
}

// A target that the test hits by hand, a label counting its hits and sparks playing at it.
struct HitScene {
  // The components are added and wired while their objects are off, and the objects are switched
  // on last. The listeners register on being enabled, so the event must already be in their fields
  // by then.
  HitScene() {
    engine::World& w = t.world();
    cube = &w.CreateObject("Cube");
    cube->transform().SetPosition({3, 0, 0});
    box = &cube->Add<engine::BoxCollider>();
    // Starts as a trigger so that the test can see the publisher turn it solid.
    box->isTrigger = true;
    engine::SceneObject& point = w.CreateObject("HitPoint", &cube->transform());
    // The point is a child of the cube, so its world position is (3, 0, 0) + (0, 2, 0) = (3, 2,
    // 0), where the sparks are expected after a hit.
    point.transform().SetLocalPosition({0, 2, 0});

    engine::SceneObject& label = w.CreateObject("Label");
    label.SetActive(false);
    text = &label.Add<engine::UIText>();
    counter = &label.Add<game::UIHitCounter>();
    engine::SceneObject& fx = w.CreateObject("Sparks");
    fx.SetActive(false);
    sparks = &fx.Add<engine::ParticleEffect>();
    // With this off, enabling the object starts nothing, so sparks that play can only come from a
    // hit.
    sparks->playOnEnable = false;
    sparks->duration = 5;
    particles = &fx.Add<game::CubeParticles>();

    cube->SetActive(false);
    publisher = &cube->Add<game::HitPublisher>();
    publisher->particlePos = &point;
    Wire(*publisher), Wire(*counter), Wire(*particles);
    cube->SetActive(true);
    label.SetActive(true);
    fx.SetActive(true);
  }
  // The event and the effect are private content: set them as the loader does, through the
  // description.
  template <class C>
  void Wire(C& component) {
    // Visits the fields a component describes and fills the two known by name, leaving others as
    // they are. The casts from void* are unchecked: a field with one of these names must have
    // exactly the type cast to.
    struct SetFields : engine::Fields {
      HitScene* scene;
      void Visit(const char* name, void* value, const engine::FieldType&) override {
        // A null name becomes an empty string, since building a std::string from null is
        // undefined.
        std::string field = name ? name : "";
        if (field == "eventSO")
          *static_cast<kit::observer::GameObjectEvent**>(value) = &scene->event;
        if (field == "particleFX")
          *static_cast<engine::Ref<engine::ParticleEffect>*>(value) = scene->sparks;
      }
    } set;
    // Must be set before Describe, whose visits read it.
    set.scene = this;
    component.Describe(set);
  }
  // Calls the trigger hook directly with the cube's own collider, so a hit needs no physics step
  // or claw.
  void Hit() { publisher->OnTriggerEnter(*box); }

  // Before the world: the objects' disable hooks unregister from it as the world goes.
  kit::observer::GameObjectEvent event;
  test::TestWorld t;
  engine::SceneObject* cube = nullptr;
  engine::BoxCollider* box = nullptr;
  engine::UIText* text = nullptr;
  game::HitPublisher* publisher = nullptr;
  game::UIHitCounter* counter = nullptr;
  engine::ParticleEffect* sparks = nullptr;
  game::CubeParticles* particles = nullptr;
};

TEST(HitEvent, ThreeHitsOnCubeReadCubeHit3TimesAndSparkAtItsHitPoint) {
  HitScene s;
  EXPECT_FALSE(s.box->isTrigger) << "the target is made solid so the claw's trigger reports it";
  s.Hit();
  EXPECT_TRUE(s.sparks->IsPlaying());
  s.Hit();
  s.Hit();
  EXPECT_EQ(s.publisher->HitCounter(), 3);
  EXPECT_EQ(s.text->Text(), "CubeHit 3 times");
  EXPECT_EQ(s.sparks->transform().Position(), engine::Vec3(3, 2, 0));
}

TEST(HitEvent, ListenersThatAreOffHearNothing) {
  HitScene s;
  s.counter->object().SetActive(false);
  s.particles->object().SetActive(false);
  EXPECT_TRUE(s.event.eventListeners().empty());
  s.Hit();
  // The publisher counts its hit even when nobody listens.
  EXPECT_EQ(s.publisher->HitCounter(), 1);
  EXPECT_EQ(s.text->Text(), "");
  EXPECT_FALSE(s.sparks->IsPlaying());
}

// A pool placed in a world in code, its items made from templates tagged as asked.
struct PoolScene {
  engine::TemplateRef Template(const std::string& name, const std::string& tag) {
    templates.push_back(engine::SceneObject::CreateDetached(name));
    templates.back()->tag = tag;
    // The reference holds a raw pointer to the template. It stays valid as the vector grows,
    // because only the unique_ptrs move and not the objects they own.
    return engine::TemplateRef{templates.back().get(), name};
  }
  // The items are set while the object is off, so the pool has them before its start hook runs in
  // the step below.
  kit::pool::Pool& Place(std::vector<kit::pool::PoolItem> items) {
    engine::SceneObject& o = t.world().CreateObject("Pool");
    o.SetActive(false);
    pool = &o.Add<kit::pool::Pool>();
    pool->items = std::move(items);
    o.SetActive(true);
    t.Step();  // the start hook fills it
    return *pool;
  }
  // Declared before the world so that the templates are destroyed after it, and the pool's
  // references hold as long as the pool does.
  std::vector<std::unique_ptr<engine::SceneObject>> templates;
  test::TestWorld t;
  kit::pool::Pool* pool = nullptr;
};

// The pool starts with one copy per item. Gets 1 to 3 hand those out in item order; gets 4 and 5
// find no free copy and each add one from Growing, the first expandable item, which gives 3 + 2 =
// 5.
TEST(TagPool, TwoItemsOfOneTagShareStepOneButOnlyTheFirstExpandableGrows) {
  PoolScene s;
  auto first = s.Template("Fixed", "Crate");
  auto second = s.Template("Growing", "Crate");
  auto third = s.Template("AlsoGrowing", "Crate");
  kit::pool::Pool& pool = s.Place({{first, 1, false}, {second, 1, true}, {third, 1, true}});
  EXPECT_EQ(kit::pool::Pool::Singelton(), &pool);
  ASSERT_EQ(pool.PooledCount(), 3u);

  std::vector<std::string> names;
  for (int i = 0; i < 5; ++i) {
    engine::SceneObject* o = pool.Get("Crate");
    ASSERT_NE(o, nullptr);
    EXPECT_FALSE(o->ActiveSelf()) << "handed out inactive";
    // Being active is what marks a copy as taken; left inactive, it would still be free for the
    // next Get.
    o->SetActive(true);
    names.push_back(o->name);
  }
  EXPECT_EQ(names,
            (std::vector<std::string>{"Fixed", "Growing", "AlsoGrowing", "Growing", "Growing"}));
  EXPECT_EQ(pool.PooledCount(), 5u);
  EXPECT_EQ(pool.Get("crate"), nullptr) << "tags compare exactly";
}

TEST(TagPool, NoFreeCopyAndNoExpandableItemGivesNoneEveryTime) {
  PoolScene s;
  kit::pool::Pool& pool = s.Place({{s.Template("Box", "Box"), 1, false}});
  pool.Get("Box")->SetActive(true);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(pool.Get("Box"), nullptr);
  EXPECT_EQ(pool.Get("Nothing"), nullptr);
  // Requests that fail leave the pool's size as it was.
  EXPECT_EQ(pool.PooledCount(), 1u);
}

// Free means not active in the hierarchy, whatever the copy's own flag says. A copy in use under a
// parent that is switched off can therefore be handed out again, with its own flag still set.
TEST(TagPool, ACopyUnderAnInactiveParentIsFree) {
  PoolScene s;
  kit::pool::Pool& pool = s.Place({{s.Template("Box", "Box"), 1, false}});
  engine::SceneObject* copy = pool.Get("Box");
  engine::SceneObject& shelf = s.t.world().CreateObject("Shelf");
  copy->transform().SetParent(&shelf.transform());
  copy->SetActive(true);
  EXPECT_EQ(pool.Get("Box"), nullptr);
  shelf.SetActive(false);
  EXPECT_TRUE(copy->ActiveSelf());
  EXPECT_EQ(pool.Get("Box"), copy);
}

}  // namespace
