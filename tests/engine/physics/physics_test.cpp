/*
 * Checks the physics of a running world from outside: tests build objects with colliders and
 * bodies, run frames of 0.02 s, and compare positions, overlap queries and contact reports with
 * expected values. Reports travel through a Recorder put on the objects into one process-wide log,
 * which the fixture clears before a test and a test may clear again between cases. Because the log
 * and the layer table outlive a single world, tests have to reset them or they would see each
 * other's leavings. Much of the checking is on exact order, so the sequence in which objects are
 * created is part of what is tested. The last tests need no world and look at field validation and
 * type registration alone.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/layers.h"
#include "engine/physics/physics.h"
#include "engine/physics/register_physics_types.h"

namespace {

using namespace engine;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// One log for the whole process, made on first use. It is returned by reference so that recorders
// append to it and tests clear it; lines pile up until someone does, which is why later
// expectations in a test repeat the earlier lines.
std::vector<std::string>& Reports() {
  static std::vector<std::string> log;
  return log;
}

// Writes "object.hook other" for every contact report it receives; may act on a report.
class Recorder : public Component {
 public:
  // Empty by default. A test sets it to deactivate or destroy objects in the middle of a delivery.
  std::function<void(Recorder&, const char* hook, Collider& other)> onReport;

  void OnCollisionEnter(const Collision& c) override { Write("collision", *c.other); }
  void OnTriggerEnter(Collider& o) override { Write("enter", o); }
  void OnTriggerStay(Collider& o) override { Write("stay", o); }
  void OnTriggerExit(Collider& o) override { Write("exit", o); }

 private:
  // The line is logged before the handler runs, so the report that makes a handler destroy or
  // deactivate something is still in the log.
  void Write(const char* hook, Collider& other) {
    Reports().push_back(object().name + "." + hook + " " + other.object().name);
    if (onReport) onReport(*this, hook, other);
  }
};

// The fixture owns a fresh World per test, while layers and the report log are process-wide and
// are put back by hand.
class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Layers::Reset();
    Reports().clear();
  }
  void TearDown() override { Layers::Reset(); }

  // One frame of exactly one physics step.
  void Step(int steps = 1) {
    // A frame of 0.02 s holds one physics step, so counts of steps turn into seconds directly: 50
    // steps are one second. A frame of 0.04 s would hold two steps, which the removed-body test
    // makes use of.
    for (int i = 0; i < steps; ++i) world.Frame(0.02f);
  }
  SceneObject& Object(const char* name, Vec3 position, Transform* parent = nullptr) {
    SceneObject& o = world.CreateObject(name, parent);
    o.transform().SetPosition(position);
    // A recorder goes on whatever is made here, so an unwanted report shows up as an extra line
    // instead of passing unseen.
    o.Add<Recorder>();
    return o;
  }
  // The size is the full edge length, not the half: a floor 1 high centred at y = -0.5 has its top
  // at y = 0.
  BoxCollider& Box(SceneObject& o, Vec3 size, bool trigger = false) {
    auto& b = o.Add<BoxCollider>();
    b.size = size;
    b.isTrigger = trigger;
    return b;
  }
  SphereCollider& Ball(SceneObject& o, float radius, bool trigger = false) {
    auto& s = o.Add<SphereCollider>();
    s.radius = radius;
    s.isTrigger = trigger;
    return s;
  }
  Body& AddBody(SceneObject& o, bool kinematic = false) {
    auto& b = o.Add<Body>();
    b.isKinematic = kinematic;
    return b;
  }
  // A floor on layer `floorLayer` and on it a ball with a body, on layer `ballLayer`.
  SceneObject& BallOnFloor(int floorLayer, int ballLayer) {
    SceneObject& floor = Object("floor", {0, -0.5f, 0});
    floor.SetLayer(floorLayer);
    Box(floor, {10, 1, 10});
    // The centre is one radius above the floor's top at y = 0, so the ball touches from the start
    // and needs no fall before its first contact.
    SceneObject& ball = Object("ball", {0, 0.5f, 0});
    ball.SetLayer(ballLayer);
    Ball(ball, 0.5f);
    AddBody(ball);
    return ball;
  }
  // Each "a.stay b" line counted into its first place ("a.stay b xN"), so tables stay short.
  static std::vector<std::string> Folded() {
    // Two parallel lists: the folded lines and, at the same index, how many stays each stands for.
    // Lines that are not stays go in unfolded with a count of 0, so a doubled enter or exit
    // remains visible as two lines. For example enter, stay, stay, exit becomes enter, "stay x2",
    // exit.
    std::vector<std::string> out;
    std::vector<int> counts;
    for (const std::string& line : Reports()) {
      if (line.find(".stay ") == std::string::npos) {
        out.push_back(line);
        counts.push_back(0);
        continue;
      }
      // Looks for the entry of this stay by the prefix "line x". The " x" is part of the search so
      // that one object's name being the start of another's does not merge their counts.
      size_t i = 0;
      while (i < out.size() && out[i].rfind(line + " x", 0) != 0) ++i;
      // When nothing matched, i is the index the new entry is about to get, so the write below
      // lands in it and its count goes from 0 to 1.
      if (i == out.size()) {
        out.push_back("");
        counts.push_back(0);
      }
      out[i] = line + " x" + std::to_string(++counts[i]);
    }
    return out;
  }

  World world;
};

// A row of the report table: build fills the world, then it runs for the given steps, and expected
// is the folded log in exact order.
struct ReportCase {
  const char* name;
  std::function<void(PhysicsTest&)> build;
  int steps;
  std::vector<std::string> expected;
};

// The parameter is an index into ReportCases. The using lines make the fixture's protected helpers
// public, since the builders are free functions and lambdas rather than members.
class ReportTable : public PhysicsTest, public ::testing::WithParamInterface<int> {
 public:
  using PhysicsTest::AddBody;
  using PhysicsTest::Ball;
  using PhysicsTest::Box;
  using PhysicsTest::Object;
  World& W() { return world; }
};

// A kinematic ball carried across a trigger box from x = -3 to x = +3 in 30 steps.
void KinematicThroughTrigger(ReportTable& t) {
  SceneObject& zone = t.Object("zone", {0, 0, 0});
  t.Box(zone, {2, 2, 2}, true);
  SceneObject& ball = t.Object("ball", {-3, 0, 0});
  t.Ball(ball, 0.5f);
  Body& body = t.AddBody(ball, true);
  // The target is worked out from the present position at each step, 0.2 m further on, so 30 steps
  // cover the 6 m. The body pointer is filled in right after the component is added and must be
  // set before the first step, which dereferences it.
  struct Mover : Component {
    Body* body = nullptr;
    void OnPhysicsStep() override { body->MoveTo(transform().Position() + Vec3(0.2f, 0, 0)); }
  };
  ball.Add<Mover>().body = &body;
}

// Builds the whole table anew on each call, and it is called for the count, for the names and in
// each test. Rows must therefore come out in the same order every time, or an index would mean
// different cases in different calls.
std::vector<ReportCase> ReportCases() {
  return {
      {"DynamicOnStaticFloorEntersOnce",
       [](PhysicsTest& p) {
         // The cast holds because build is called from the ReportTable test alone, which passes
         // itself.
         auto& t = static_cast<ReportTable&>(p);
         t.Box(t.Object("floor", {0, -0.5f, 0}), {10, 1, 10});
         // Starts half a metre above the floor, and 60 steps (1.2 s) leave it time to land and lie
         // there. A contact that was lost and found again while resting would add a second pair of
         // lines.
         SceneObject& ball = t.Object("ball", {0, 1, 0});
         t.Ball(ball, 0.5f);
         t.AddBody(ball);
       },
       60,
       {"floor.collision ball", "ball.collision floor"}},
      {"KinematicThroughTriggerEntersStaysExits",
       [](PhysicsTest& p) { KinematicThroughTrigger(static_cast<ReportTable&>(p)); },
       30,
       // Inside while |x| < 1.5: from x = -1.4 to 1.4 (15 positions), one stay per later step.
       {"zone.enter ball", "ball.enter zone", "zone.stay ball x14", "ball.stay zone x14",
        "zone.exit ball", "ball.exit zone"}},
      {"StaticAgainstStaticReportsNothing",
       [](PhysicsTest& p) {
         auto& t = static_cast<ReportTable&>(p);
         t.Box(t.Object("a", {0, 0, 0}), {2, 2, 2});
         t.Box(t.Object("b", {0.5f, 0, 0}), {2, 2, 2});
       },
       5,
       {}},
      {"TriggerWithNoBodyOnEitherSideReportsNothing",
       [](PhysicsTest& p) {
         auto& t = static_cast<ReportTable&>(p);
         t.Box(t.Object("zone", {0, 0, 0}), {2, 2, 2}, true);
         t.Ball(t.Object("rock", {0, 0, 0}), 0.5f);
       },
       5,
       {}},
      {"DeactivatedInsideTriggerLeavesWithoutExit",
       [](PhysicsTest& p) {
         auto& t = static_cast<ReportTable&>(p);
         t.Box(t.Object("zone", {0, 0, 0}), {2, 2, 2}, true);
         SceneObject& ball = t.Object("ball", {0, 0, 0});
         t.Ball(ball, 0.5f);
         t.AddBody(ball, true);
         // Entering takes the first step and the first stay comes in the second. The zone hears
         // its stay before the ball does, so both stay lines are written before the ball switches
         // itself off; the three steps left must add neither stays nor exits.
         ball.Get<Recorder>()->onReport = [](Recorder& r, const char* hook, Collider&) {
           if (std::string(hook) == "stay") r.object().SetActive(false);
         };
       },
       5,
       {"zone.enter ball", "ball.enter zone", "zone.stay ball x1", "ball.stay zone x1"}},
      {"DestroyedDuringReportLeavesWithoutExitAndOthersStillHear",
       [](PhysicsTest& p) {
         auto& t = static_cast<ReportTable&>(p);
         // Wide enough to hold both balls of radius 0.4 at x = -1 and 1, which are 1.2 m clear of
         // each other and so make no reports between themselves.
         t.Box(t.Object("zone", {0, 0, 0}), {4, 2, 2}, true);
         for (float x : {-1.f, 1.f}) {
           SceneObject& ball = t.Object(x < 0 ? "first" : "second", {x, 0, 0});
           t.Ball(ball, 0.4f);
           t.AddBody(ball, true);
         }
         // The zone hears the first ball and destroys both balls at once.
         t.W().FindByName("zone")->Get<Recorder>()->onReport = [&t](Recorder&, const char* hook,
                                                                    Collider& other) {
           // Fires on the very first of four reports due in this step. The other three must still
           // be delivered although both balls are already marked for destruction, and the later
           // steps must bring no stays or exits.
           if (std::string(hook) == "enter" && other.object().name == "first") {
             Destroy(*t.W().FindByName("first"));
             Destroy(*t.W().FindByName("second"));
           }
         };
       },
       3,
       {"zone.enter first", "first.enter zone", "zone.enter second", "second.enter zone"}},
      {"CompoundPartReportsToItsObjectAndTheBodys",
       [](PhysicsTest& p) {
         auto& t = static_cast<ReportTable&>(p);
         t.Box(t.Object("floor", {0, -0.5f, 0}), {10, 1, 10});
         SceneObject& cart = t.Object("cart", {0, 1, 0});
         // The body sits on the cart, which has no collider of its own; its shape is the wheel on
         // the child, half a metre off to the side. Without the frozen rotation, landing on the
         // wheel would tip the cart over.
         t.AddBody(cart).constraints = BodyConstraints::FreezeRotation;
         t.Ball(t.Object("wheel", {0.5f, 1, 0}, &cart.transform()), 0.5f);
       },
       60,
       {"floor.collision wheel", "wheel.collision floor", "cart.collision floor"}},
  };
}

TEST_P(ReportTable, DeliversTheExpectedReports) {
  // Taken by value because the table is a temporary that is gone after this statement.
  const ReportCase c = ReportCases()[GetParam()];
  c.build(*this);
  Step(c.steps);
  EXPECT_THAT(Folded(), ElementsAreArray(c.expected)) << c.name;
}

// The range follows the table's size, so a new row is run without further change. Row names become
// test names, so they must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ReportTable, ::testing::Range(0, int(ReportCases().size())),
                         [](const auto& param) { return ReportCases()[param.param].name; });

TEST_F(PhysicsTest, LayerMatrixDecidesContactsAtOnceWhenALayerChanges) {
  Layers::SetName(6, "Enemy");
  Layers::SetName(8, "Ghost");
  Layers::SetCollides(6, 8, false);
  SceneObject& ball = BallOnFloor(6, 8);
  Step(20);
  EXPECT_THAT(Reports(), IsEmpty());
  EXPECT_LT(ball.transform().Position().y, 0.3f) << "a ghost falls into the floor";

  // Layer 0 still collides with layer 6. The ball has sunk into the floor without a contact, and
  // the change of layer alone must bring the report at the next step, with nobody moving the ball.
  ball.SetLayer(0);
  Step(1);
  EXPECT_THAT(Reports(), ElementsAre("floor.collision ball", "ball.collision floor"));
}

// The layer table is process-wide: content loaded while a world runs may change it.
TEST_F(PhysicsTest, LayerTableChangedUnderARunningWorldCountsAtTheNextStep) {
  SceneObject& ball = BallOnFloor(6, 8);
  Step(10);
  EXPECT_THAT(Reports(), ElementsAre("floor.collision ball", "ball.collision floor"));
  EXPECT_GT(ball.transform().Position().y, 0.4f) << "resting on the floor";

  // The layers part while the ball is resting in contact, so a contact that already exists has to
  // be dropped too, not just new ones refused.
  Layers::SetCollides(6, 8, false);
  Step(20);
  EXPECT_LT(ball.transform().Position().y, 0.3f) << "falls through once the layers part";
  Reports().clear();
  Layers::SetCollides(6, 8, true);
  // Puts the ball's lowest point at y = -0.05, 5 cm inside the floor, so contact is there at once.
  // The earlier contact ended when the layers parted, so this one counts as a new collision and is
  // reported again.
  ball.transform().SetPosition({0, 0.45f, 0});
  Step(2);
  EXPECT_THAT(Reports(), ElementsAre("floor.collision ball", "ball.collision floor"));
}

TEST_F(PhysicsTest, ColliderUnderABodyOnAnotherLayerCollidesByItsOwnLayer) {
  Layers::SetName(6, "Enemy");
  Layers::SetName(7, "Hero");
  Layers::SetName(9, "Grabbed");
  // Enemy and Grabbed are parted while Enemy and Hero still collide. The held ball overlaps the
  // zombie but the hero's own box is 3 m away, so a report in the first two steps would mean that
  // the body's layer was used instead of the collider's.
  Layers::SetCollides(6, 9, false);
  SceneObject& hero = Object("hero", {0, 0, 0});
  hero.SetLayer(7);
  AddBody(hero, true);
  Box(hero, {1, 1, 1});
  SceneObject& carried = Object("carried", {3, 0, 0}, &hero.transform());
  carried.SetLayer(9);
  SphereCollider& held = Ball(carried, 0.5f);
  SceneObject& zombie = Object("zombie", {3, 0, 0.5f});
  zombie.SetLayer(6);
  Ball(zombie, 0.5f);
  AddBody(zombie, true);
  Step(2);
  EXPECT_THAT(Reports(), IsEmpty());
  EXPECT_EQ(held.AttachedBody(), hero.Get<Body>());

  // With the collider on a layer that meets the zombie's, one contact gives three reports: to the
  // collider's object, to the object of the body it belongs to, and to the zombie. That both
  // bodies are kinematic does not silence them.
  carried.SetLayer(7);
  Step(1);
  EXPECT_THAT(Reports(), ElementsAre("carried.collision zombie", "hero.collision zombie",
                                     "zombie.collision carried"));
}

TEST_F(PhysicsTest, OverlapSphereFiltersByLayerMaskInJoiningOrderWithTriggers) {
  Layers::SetName(6, "Enemy");
  uint32_t enemies = Layers::Mask({"Enemy"});
  // Created first but out of reach, so that the order checked below is that of joining among the
  // colliders found. The names are chosen against the alphabet for the same reason: b joins before
  // a.
  SceneObject& far = Object("far", {9, 0, 0});
  Ball(far, 0.5f);
  SceneObject& b = Object("b", {1, 0, 0});
  Ball(b, 0.5f);
  AddBody(b);
  SceneObject& a = Object("a", {-1, 0, 0});
  Box(a, {1, 1, 1}, true);
  SceneObject& wall = Object("wall", {0, 0, 1});
  Box(wall, {1, 1, 1});
  for (SceneObject* o : {&far, &b, &a}) o->SetLayer(6);

  auto names = [](const std::vector<Collider*>& found) {
    std::vector<std::string> out;
    for (Collider* c : found) out.push_back(c->object().name);
    return out;
  };
  EXPECT_THAT(names(Physics::OverlapSphere({0, 0, 0}, 1, enemies)), ElementsAre("b", "a"));
  EXPECT_THAT(names(Physics::OverlapSphere({0, 0, 0}, 1)), ElementsAre("b", "a", "wall"));
  // The nearest surfaces are 0.5 m from the centre, beyond this radius of 0.2 m.
  EXPECT_THAT(names(Physics::OverlapSphere({0, 0, 0}, 0.2f, enemies)), IsEmpty());

  // Moves b one layer on, out of the mask. No step is run here or after the deactivation below, so
  // a query has to see both changes at once.
  b.SetLayer(Layers::ByName("Enemy") + 1);  // grabbed off the enemy layer
  EXPECT_THAT(names(Physics::OverlapSphere({0, 0, 0}, 1, enemies)), ElementsAre("a"));
  a.SetActive(false);
  EXPECT_THAT(names(Physics::OverlapSphere({0, 0, 0}, 1, enemies)), IsEmpty());
}

// Under the sweep a static collider that never moved is found where it stands, as under the
// tree: the sweep kept no box for it until something moved it.
TEST_F(PhysicsTest, OverlapSphereFindsStaticCollidersUnderTheSweep) {
  PhysicsSettings settings;
  settings.sweepBroadphase = true;
  world.GetService<PhysicsWorld>().Configure(settings);
  SceneObject& post = Object("post", {6, 0, -4});
  Box(post, {1, 2, 1});
  SceneObject& zone = Object("zone", {-3, 0, 7});
  Ball(zone, 1, true);
  Step(2);
  auto found = [](Vec3 at) {
    std::vector<std::string> out;
    for (Collider* c : Physics::OverlapSphere(at, 0.5f)) out.push_back(c->object().name);
    return out;
  };
  EXPECT_THAT(found({6, 0, -4}), ElementsAre("post"));
  EXPECT_THAT(found({-3, 0, 7}), ElementsAre("zone"));
  EXPECT_THAT(found({0, 0, 0}), IsEmpty());
}

// A shape is found when it reaches into the sphere itself, not only into the box round the
// sphere: each kind of shape just inside the sphere, and just outside it toward a corner of
// that box, where its own box still overlaps the sphere's.
TEST_F(PhysicsTest, OverlapSphereFindsAShapeOnlyWhereItReachesIntoTheSphere) {
  struct Case {
    const char* what;
    Vec3 at;
    std::function<void(SceneObject&)> make;
    bool found;
  };
  // Makes a maker for a given axis: direction 0 lies along x and 1 stands along y. Lying at x =
  // 2.8, half of the 1.8 m height brings its end to 1.9, just inside the sphere of radius 2.
  auto capsule = [](int direction) {
    return [direction](SceneObject& o) {
      auto& c = o.Add<CapsuleCollider>();
      c.radius = 0.4f;
      c.height = 1.8f;
      c.direction = direction;
    };
  };
  auto ball = [](SceneObject& o) { o.Add<SphereCollider>().radius = 0.4f; };
  auto box = [](SceneObject& o) { o.Add<BoxCollider>().size = {0.8f, 0.8f, 0.8f}; };
  auto post = [](SceneObject& o) {
    auto& c = o.Add<CylinderCollider>();
    c.radius = 0.4f;
    c.height = 1.8f;
  };
  // The sphere: radius 2 about the origin. 1.9 along an axis reaches in by 0.3; 2 m along each
  // of two axes stays 0.43 m (a box: 0.3 m) outside, with its box well inside the sphere's.
  const Case cases[] = {
      {"upright capsule beside", {2.3f, 0, 0}, capsule(1), true},
      {"upright capsule toward a corner", {2, 0, 2}, capsule(1), false},
      {"upright capsule on a body toward a corner", {2, 0, 2}, capsule(1), false},
      {"lying capsule toward a corner", {0, 2, 2}, capsule(0), false},
      {"lying capsule end on", {2.8f, 0, 0}, capsule(0), true},
      {"ball toward a corner", {2, 0, 2}, ball, false},
      {"box toward a corner", {1.9f, 0, 1.9f}, box, false},
      {"post toward a corner", {2, 0, 2}, post, false},
      {"post beside", {2.3f, 0, 0}, post, true},
  };
  for (const Case& c : cases) {
    World w;
    SceneObject& o = w.CreateObject(c.what);
    o.transform().SetPosition(c.at);
    c.make(o);
    // The word "body" in the case's name is what adds a body, so renaming a case can change what
    // it tests. The frame lets the body be made before the query; with y frozen it does not fall
    // out of place meanwhile.
    if (std::string(c.what).find("body") != std::string::npos) {
      Body& b = o.Add<Body>();
      b.constraints = BodyConstraints::FreezePositionY | BodyConstraints::FreezeRotation;
      w.Frame(0.02f);
    }
    std::vector<Collider*> found;
    // Asked of this case's own world, because the fixture's world is alive at the same time.
    w.GetService<PhysicsWorld>().OverlapSphere({0, 0, 0}, 2, ~0u, found);
    EXPECT_EQ(found.size(), c.found ? 1u : 0u) << c.what;
  }
}

// A walking character turns by writing its rotation; the simulation must not wear it down.
TEST_F(PhysicsTest, BodyThatCannotTurnKeepsTheRotationWrittenToItExactly) {
  SceneObject& floor = Object("floor", {0, -0.5f, 0});
  Box(floor, {40, 1, 40});
  SceneObject& o = Object("walker", {0, 1.2f, 0});
  auto& cap = o.Add<CapsuleCollider>();
  cap.radius = 0.4f;
  cap.height = 1.8f;
  cap.center = {0, 0.2f, 0};
  Body& body = AddBody(o);
  body.constraints = BodyConstraints::FreezeRotation | BodyConstraints::FreezePositionY;
  const Quat turned = glm::normalize(glm::angleAxis(0.7f, Vec3(0, 1, 0)));
  o.transform().SetRotation(turned);
  // Read back from the transform, so the exact comparison at the end is with what the transform
  // held before the first step. A rotation passed through the simulation and normalised at each
  // step would drift in its last digits and fail it.
  const Quat written = o.transform().Rotation();
  // Thirty moves of 0.03 m add up to 0.9 m along x, so the check for more than 0.5 m proves that
  // the body really was being simulated while its rotation stayed the same.
  for (int i = 0; i < 30; ++i) {
    body.MoveTo(o.transform().Position() + Vec3(0.03f, 0, 0.01f));
    Step();
  }
  EXPECT_GT(o.transform().Position().x, 0.5f);
  EXPECT_EQ(o.transform().Rotation(), written);
  EXPECT_FLOAT_EQ(o.transform().Position().y, 1.2f);
}

// The body of one that cannot turn sits on its capsule, wherever that is in the object: read
// back, the object stands where it was put, however it was turned.
TEST_F(PhysicsTest, AStillBodyThatCannotTurnStaysPutWhateverItsTurnAndItsCapsulesPlace) {
  // Capsules above, beside, behind and on the object's origin. The offset has to be turned with
  // the object when the position is read back, and the third turn tilts the capsule out of
  // upright, so a mistake in any of these shows as a shift.
  const Vec3 centres[] = {{0, 0.9f, 0}, {0.3f, 0.9f, 0}, {0, 0.9f, -0.2f}, {0, 0, 0}};
  const Quat turns[] = {glm::angleAxis(0.7f, Vec3(0, 1, 0)), glm::angleAxis(-2.f, Vec3(0, 1, 0)),
                        glm::angleAxis(0.3f, Vec3(1, 0, 0))};
  for (const Vec3& centre : centres) {
    for (const Quat& turn : turns) {
      SCOPED_TRACE(testing::Message() << "centre " << centre.x << " " << centre.y << " " << centre.z
                                      << " turn " << turn.x << " " << turn.y);
      const Vec3 place(2, 1, -3);
      SceneObject& o = Object("walker", place);
      auto& capsule = o.Add<CapsuleCollider>();
      capsule.center = centre;
      capsule.radius = 0.3f;
      capsule.height = 1.8f;
      Body& body = AddBody(o);
      body.constraints = BodyConstraints::FreezeRotation | BodyConstraints::FreezePositionY;
      o.transform().SetRotation(turn);
      Step(3);
      EXPECT_LT(glm::distance(o.transform().Position(), place), 1e-5f);
      // The next walker is put in the same place, so this one has to be gone first; otherwise the
      // two would push each other and spoil the measurement.
      world.Destroy(o);
      Step(1);
    }
  }
}

TEST_F(PhysicsTest, FrozenVerticalPositionHoldsUnderForceWhileOtherAxesMove) {
  SceneObject& o = Object("crate", {0, 2, 0});
  Box(o, {1, 1, 1});
  Body& body = AddBody(o);
  body.constraints = BodyConstraints::FreezePositionY;
  struct Push : Component {
    Body* body = nullptr;
    // The pull upward is ten times the push sideways, so a leak through the frozen axis would show
    // plainly in the height and in the vertical velocity.
    void OnPhysicsStep() override { body->AddForce({5, 50, 0}); }
  };
  o.Add<Push>().body = &body;
  Step(25);
  EXPECT_FLOAT_EQ(o.transform().Position().y, 2);
  EXPECT_GT(o.transform().Position().x, 0.5f);
  EXPECT_FLOAT_EQ(body.Velocity().y, 0);
}

TEST_F(PhysicsTest, FrozenRotationResistsOffCentreImpulseButAWrittenSpinTurns) {
  SceneObject& o = Object("hero", {0, 0, 0});
  Box(o, {1, 1, 1});
  Body& body = AddBody(o);
  body.constraints = BodyConstraints::FreezeRotation | BodyConstraints::FreezePositionY;
  body.angularDrag = 0;
  // Pushes along z at a point 1 m out along x, which would turn a free box about y. The frozen
  // rotation takes away the turning and leaves the push.
  body.AddForceAtPosition({0, 0, 10}, {1, 0, 0}, ForceMode::Impulse);
  Step(5);
  EXPECT_NEAR(glm::length(body.AngularVelocity()), 0, 1e-6f);
  EXPECT_NEAR(std::abs(o.transform().Rotation().w), 1, 1e-6f);
  EXPECT_GT(o.transform().Position().z, 0.1f) << "the impulse still pushes";

  // Frozen rotation holds against contacts and off-centre pushes, but a spin set directly is
  // carried out: 50 steps are one second, hence 90 degrees. Angular drag was set to 0 so that it
  // does not slow the spin.
  body.SetAngularVelocity({0, glm::radians(90.f), 0});  // a quarter turn per second
  Step(50);
  EXPECT_NEAR(HeadingDegrees(o.transform().Forward()), 90, 1.f);
  // The opposite velocity change cancels the spin, so the heading stays at 90. Had the torque been
  // ignored, ten more steps of 0.02 s would have brought it to 108 degrees.
  body.AddTorque({0, -glm::radians(90.f), 0}, ForceMode::VelocityChange);
  Step(10);
  EXPECT_NEAR(HeadingDegrees(o.transform().Forward()), 90, 1.f);
}

// A character's capsule stands on its object's origin, off the body's centre of mass.
TEST_F(PhysicsTest, AFrozenBodyWithOneOffCentreColliderPushesAndSpinsAboutItsCentreOfMass) {
  SceneObject& o = Object("walker", {0, 0, 0});
  auto& capsule = o.Add<CapsuleCollider>();
  capsule.center = {0, 0.9f, 0};
  capsule.radius = 0.3f;
  capsule.height = 1.8f;
  Body& body = AddBody(o);
  body.constraints = BodyConstraints::FreezeRotation | BodyConstraints::FreezePositionY;
  body.angularDrag = 0;
  body.drag = 0;
  // At 1 m/s, five steps of 0.02 s give the 0.1 m checked below; drag is 0 so nothing is lost on
  // the way.
  body.AddForce({0, 0, 1}, ForceMode::VelocityChange);
  Step(5);
  EXPECT_NEAR(o.transform().Position().z, 0.1f, 1e-3f);
  EXPECT_NEAR(o.transform().Position().y, 0, 1e-6f);
  // The two small probes show where the shape really is: the capsule spans y = 0 to 1.8 above the
  // origin, so 1.5 hits it and -0.5 does not. Reading the transform alone would miss a shape left
  // behind or centred on the origin.
  EXPECT_EQ(Physics::OverlapSphere({0, 1.5f, 0.1f}, 0.05f).size(), 1u);
  EXPECT_EQ(Physics::OverlapSphere({0, -0.5f, 0.1f}, 0.05f).size(), 0u);

  body.SetVelocity({0, 0, 0});
  body.SetAngularVelocity({0, 0, glm::radians(90.f)});  // a quarter turn about z per second
  Step(50);
  // Turned about the origin, the capsule now lies along -x from it.
  EXPECT_NEAR(o.transform().Position().x, 0, 1e-3f);
  // The object's position does not move during the spin, so the turn is about its origin and not
  // about the capsule's centre 0.9 m above it.
  EXPECT_NEAR(o.transform().Position().z, 0.1f, 1e-3f);
  EXPECT_NEAR(glm::degrees(glm::angle(o.transform().Rotation())), 90, 1.f);
  // A quarter turn about z takes the point (0, 1.5) to (-1.5, 0), so the probe that found the
  // capsule before now has to miss and its turned twin has to hit.
  EXPECT_EQ(Physics::OverlapSphere({-1.5f, 0, 0.1f}, 0.05f).size(), 1u);
  EXPECT_EQ(Physics::OverlapSphere({0, 1.5f, 0.1f}, 0.05f).size(), 0u);
}

TEST_F(PhysicsTest, MoveToArrivesInOneStep) {
  struct Case {
    bool kinematic;
    float drag;
    int constraints;
    // They differ where an axis is frozen: a target 3 m up on a body with frozen y leaves it at y
    // = 0 while x still arrives. The unfrozen dynamic cases must arrive in spite of gravity and of
    // a drag of 4.
    Vec3 target, expected;
  };
  const Case cases[] = {
      {false, 0, 0, {1, 0.5f, 0}, {1, 0.5f, 0}},
      {false, 4, 0, {0, 0, -0.3f}, {0, 0, -0.3f}},
      {true, 0, 0, {0.4f, 0.1f, 0.2f}, {0.4f, 0.1f, 0.2f}},
      {false,
       4,
       BodyConstraints::FreezePositionY | BodyConstraints::FreezeRotation,
       {0.2f, 3, 0},
       {0.2f, 0, 0}},
  };
  for (const Case& c : cases) {
    SceneObject& o = Object("mover", {0, 0, 0});
    Ball(o, 0.4f);
    Body& body = AddBody(o, c.kinematic);
    body.drag = c.drag;
    body.constraints = c.constraints;
    body.mass = 0.1f;
    body.MoveTo(c.target);
    Step(1);
    Vec3 p = o.transform().Position();
    EXPECT_NEAR(glm::length(p - c.expected), 0, 1e-4f)
        << "kinematic " << c.kinematic << " drag " << c.drag << " at " << p.x << "," << p.y << ","
        << p.z;
    Destroy(o);
    Step(1);
  }
}

TEST_F(PhysicsTest, ForceModesAndDragChangeTheVelocityOverOneStep) {
  struct Case {
    const char* name;
    ForceMode mode;
    // The speeds worked out: a force of 10 on mass 2 for 0.02 s gives 0.1, an acceleration 0.2, an
    // impulse 5 and a velocity change 10. Drag divides by 1 + drag * step, so 1 becomes 1 / 1.08 =
    // 0.926; multiplying by 1 - 0.08 would give 0.92, which the tolerance tells apart.
    float push, drag, startSpeed, speedAfter;
  };
  // Mass 2, step 0.02 s, along x; gravity is out of the way (frozen y).
  const Case cases[] = {
      {"force", ForceMode::Force, 10, 0, 0, 10 / 2.f * 0.02f},
      {"acceleration", ForceMode::Acceleration, 10, 0, 0, 10 * 0.02f},
      {"impulse", ForceMode::Impulse, 10, 0, 0, 10 / 2.f},
      {"velocity change", ForceMode::VelocityChange, 10, 0, 0, 10},
      {"drag alone", ForceMode::Force, 0, 4, 1, 1 / (1 + 4 * 0.02f)},
  };
  for (const Case& c : cases) {
    SceneObject& o = Object("puck", {0, 0, 0});
    Ball(o, 0.5f);
    Body& body = AddBody(o);
    body.mass = 2;
    body.drag = c.drag;
    body.constraints = BodyConstraints::FreezePositionY;
    body.SetVelocity({c.startSpeed, 0, 0});
    body.AddForce({c.push, 0, 0}, c.mode);
    Step(1);
    EXPECT_NEAR(body.Velocity().x, c.speedAfter, 1e-4f) << c.name;
    Destroy(o);
    Step(1);
  }
}

TEST_F(PhysicsTest, MoveToIsStoppedByWallsAndPushesOtherBodies) {
  Box(Object("wall", {3, 0, 0}), {1, 4, 4});
  SceneObject& walker = Object("walker", {0, 0, 0});
  auto& cap = walker.Add<CapsuleCollider>();
  cap.radius = 0.4f;
  cap.height = 1.8f;
  Body& body = AddBody(walker);
  body.mass = 0.1f;
  body.drag = 4;
  body.constraints = 116;
  struct Walk : Component {
    Body* body = nullptr;
    Vec3 direction{1, 0, 0};
    void OnPhysicsStep() override {
      // Aims from where the body actually is, so against a wall the target stays one step ahead
      // and does not run off behind it.
      body->MoveTo(transform().Position() + direction * 2.f * Time::FrameTime());
    }
  };
  Walk& walk = walker.Add<Walk>();
  walk.body = &body;
  Step(100);  // 4 m of walking toward a wall 2.1 m away
  // The wall's near face is at 3 - 0.5 = 2.5 and the capsule's radius keeps its centre 0.4 before
  // that, at 2.1.
  EXPECT_NEAR(walker.transform().Position().x, 3 - 0.5f - 0.4f, 0.05f);
  SceneObject& other = Object("other", {walker.transform().Position().x, 0, 1.5f});
  Ball(other, 0.4f);
  Body& pushed = AddBody(other);
  pushed.constraints = BodyConstraints::FreezePositionY;
  pushed.mass = 0.1f;
  pushed.drag = 4;
  walk.direction = {0, 0, 1};
  Step(50);  // 2 m into the ball 1.5 m away
  // Two metres of walking with the two radii of 0.4 between the centres would put the ball near z
  // = 2.8; the limit leaves room for some lag. The next line allows the pair to sink 5 cm into
  // each other.
  EXPECT_GT(other.transform().Position().z, 2.5f) << "the walker shoves the ball along";
  EXPECT_GT(other.transform().Position().z - walker.transform().Position().z, 0.75f);
}

TEST_F(PhysicsTest, CollisionTellsEachSideThePointNormalAndRelativeVelocity) {
  Box(Object("floor", {0, -0.5f, 0}), {10, 1, 10});
  SceneObject& ball = Object("ball", {0, 0.6f, 0});
  Ball(ball, 0.5f);
  AddBody(ball);
  // Keeps copies of the reports, so that they can be compared after the steps have run.
  struct Keep : Component {
    std::vector<Collision> seen;
    void OnCollisionEnter(const Collision& c) override { seen.push_back(c); }
  };
  Keep& onBall = ball.Add<Keep>();
  Keep& onFloor = world.FindByName("floor")->Add<Keep>();
  Step(20);
  // Must stop the test on failure, as the lines below index the first element.
  ASSERT_EQ(onBall.seen.size(), 1u);
  ASSERT_EQ(onFloor.seen.size(), 1u);
  const Collision& b = onBall.seen[0];
  const Collision& f = onFloor.seen[0];
  EXPECT_EQ(&b.otherObject(), world.FindByName("floor"));
  // The floor has no body, so the ball is told null here; code that handles collisions has to
  // check this before using it.
  EXPECT_EQ(b.otherBody, nullptr);
  EXPECT_EQ(f.otherBody, ball.Get<Body>());
  EXPECT_NEAR(b.point.y, 0, 0.03f);
  EXPECT_NEAR(b.normal.y, 1, 1e-3f) << "from the floor toward the ball";
  EXPECT_LT(b.relativeVelocity.y, -0.5f) << "the ball was falling";
  // The two sides get mirrored values: for either receiver the normal points toward itself, and
  // the relative velocity is its own as seen from the other. Both are compared exactly, not within
  // a tolerance.
  EXPECT_EQ(f.relativeVelocity, -b.relativeVelocity);
  EXPECT_EQ(f.normal, -b.normal);
}

TEST_F(PhysicsTest, RemovedBodyAnswersUntilTheEndOfTheFrame) {
  SceneObject& o = Object("zombie", {0, 0, 0});
  Ball(o, 0.4f);
  Body& body = AddBody(o);
  body.constraints = BodyConstraints::FreezePositionY;
  body.SetVelocity({1, 0, 0});
  auto& physics = world.GetService<PhysicsWorld>();
  struct Grab : Component {
    Body* body = nullptr;
    int step = 0;
    float xAtRemoval = 0;
    void OnPhysicsStep() override {
      // The hook runs twice in the frame, and the guard keeps the position and the destruction to
      // the first run. It notes x before that step has moved the body.
      if (++step == 1) {
        xAtRemoval = transform().Position().x;
        Destroy(*body);
      }
    }
  };
  Grab& grab = o.Add<Grab>();
  grab.body = &body;
  // At 1 m/s both steps count, 2 * 0.02 = 0.04 m from the noted position. Had the body gone at
  // once when destroyed, the object would have stayed put.
  world.Frame(0.04f);  // two steps: the second one still moves the body
  EXPECT_NEAR(o.transform().Position().x - grab.xAtRemoval, 0.04f, 1e-4f);
  EXPECT_EQ(o.Get<Body>(), nullptr);
  EXPECT_EQ(physics.BodyCount(), 0u);
  Vec3 before = o.transform().Position();
  Step(3);
  EXPECT_EQ(o.transform().Position(), before) << "the collider is static now";
  EXPECT_EQ(o.Get<SphereCollider>()->AttachedBody(), nullptr);
}

TEST_F(PhysicsTest, NotANumberFromGameCodeFallsBackToTheLastValidState) {
  Log::StartCapture();
  SceneObject& o = Object("crate", {1, 2, 3});
  Box(o, {1, 1, 1});
  Body& body = AddBody(o);
  // Keeps gravity from moving the crate, so that the position can be compared exactly with the
  // last valid one.
  body.constraints = BodyConstraints::FreezePositionY;
  Step(2);
  Vec3 valid = o.transform().Position();
  o.transform().SetPosition({NAN, 0, 0});
  Step(1);
  EXPECT_EQ(o.transform().Position(), valid);
  body.SetVelocity({NAN, 0, 0});
  Step(1);
  EXPECT_EQ(o.transform().Position(), valid);
  EXPECT_TRUE(std::isfinite(body.Velocity().x));
  EXPECT_TRUE(Log::Contains("crate got a position that is not a number"));
  EXPECT_TRUE(Log::Contains("crate got a velocity that is not a number"));
  Log::StopCapture();
}

// Each number is checked, and infinity as well as NaN: whichever one goes bad, the body keeps
// its last valid state.
TEST_F(PhysicsTest, AnyInfiniteOrNotANumberComponentFallsBackToTheLastValidState) {
  const float inf = std::numeric_limits<float>::infinity();
  for (int what = 0; what < 3; ++what) {
    for (int axis = 0; axis < 3; ++axis) {
      // Rotates through the three bad values so that nine runs cover much: positions get NaN, inf,
      // -inf on x, y, z, velocities inf, -inf, NaN, and spins -inf, NaN, inf. Each axis thus meets
      // all three values once.
      const float bad = std::array{NAN, inf, -inf}[(what + axis) % 3];
      SCOPED_TRACE(testing::Message() << "what " << what << " axis " << axis << " " << bad);
      SceneObject& o = Object("crate", {1, 2, 3});
      Box(o, {1, 1, 1});
      Body& body = AddBody(o);
      Step(2);
      Vec3 valid = o.transform().Position();
      Vec3 v(0);
      v[axis] = bad;
      if (what == 0) o.transform().SetPosition(valid + v);
      if (what == 1) body.SetVelocity(v);
      if (what == 2) body.SetAngularVelocity(v);
      Step(1);
      Vec3 p = o.transform().Position();
      Quat q = o.transform().Rotation();
      // One NaN or infinity among the terms makes the sum not finite, also when opposite
      // infinities meet, so a single check covers the seven numbers.
      EXPECT_TRUE(std::isfinite(p.x + p.y + p.z + q.w + q.x + q.y + q.z));
      // Nothing is frozen here and the crate falls a little in the step, hence a tolerance where
      // the test before this one asks for equality.
      EXPECT_LT(glm::distance(p, valid), 0.1f);
      Vec3 speed = body.Velocity() + body.AngularVelocity();
      EXPECT_TRUE(std::isfinite(speed.x + speed.y + speed.z));
      world.Destroy(o);
      Step(1);
    }
  }
}

// Bodies that leave take nothing of the others' order with them: a crowd that lost some before
// it moved moves exactly as one that never had them (the crowd is kept apart in joining order).
TEST(PhysicsOrder, AWorldThatLostBodiesStepsTheRestAsOneThatNeverHadThem) {
  constexpr int kCrowd = 6;
  constexpr int kWalkers = 12;
  // The walkers that are in the world from the start, and those of them that leave before the
  // first step; where the others stand after a few steps.
  auto play = [](const std::vector<int>& gone, bool made) {
    // This test has no fixture, so it resets the layers itself, here and before returning.
    Layers::Reset();
    World world;
    PhysicsSettings settings;
    settings.crowdLayer = kCrowd;
    settings.sweepBroadphase = true;
    world.GetService<PhysicsWorld>().Configure(settings);
    for (int i = 0; i < kWalkers; ++i) {
      bool leaves = std::find(gone.begin(), gone.end(), i) != gone.end();
      // In a world that never had them, the leavers are skipped but i still advances, so the
      // others get the same names and places in both runs.
      if (leaves && !made) continue;
      SceneObject& o = world.CreateObject("w" + std::to_string(i));
      o.SetLayer(kCrowd);
      // Packs the walkers about 0.3 m apart where their radii ask for 0.8, so the outcome depends
      // on the order in which pairs are pushed apart, which is what the comparison is after.
      o.transform().SetPosition({0.3f * static_cast<float>(i % 4), 0, 0.25f * (i / 4.f)});
      auto& capsule = o.Add<CapsuleCollider>();
      capsule.radius = 0.4f;
      capsule.height = 1.8f;
      capsule.center = {0, 0.9f, 0};
      Body& body = o.Add<Body>();
      body.mass = 0.1f;
      body.constraints = BodyConstraints::FreezePositionY | BodyConstraints::FreezeRotation;
      if (leaves) world.Destroy(o);
    }
    // Frames of no time: bodies come and go without anyone being moved, so both runs start their
    // five real steps from the same places.
    world.Frame(0);  // the bodies are made; those destroyed go at the frame's end
    world.Frame(0);
    std::vector<Vec3> out;
    for (const auto& o : world.Roots()) out.push_back(o->transform().Position());
    for (int i = 0; i < 5; ++i) world.Frame(0.02f);
    float moved = 0;
    for (size_t i = 0; i < out.size(); ++i) {
      Vec3 now = world.Roots()[i]->transform().Position();
      moved = std::max(moved, glm::distance(now, out[i]));
      out[i] = now;
    }
    // Guards against a hollow pass: two crowds that stood still would also compare equal.
    EXPECT_GT(moved, 0.05f) << "the crowd must have spread";
    Layers::Reset();
    return out;
  };
  // Leavers from the start, middle and end, one list out of order and one run of four neighbours,
  // so that gaps of different kinds are left in the joining order.
  const std::vector<int> cases[] = {{1}, {2, 5}, {0, 10, 3}, {4, 5, 6, 7}, {11}};
  for (const std::vector<int>& gone : cases) {
    SCOPED_TRACE(testing::PrintToString(gone));
    std::vector<Vec3> left = play(gone, true), never = play(gone, false);
    ASSERT_EQ(left.size(), static_cast<size_t>(kWalkers) - gone.size());
    EXPECT_EQ(left, never);
  }
}

TEST_F(PhysicsTest, StaticColliderFollowsItsTransform) {
  SceneObject& zone = Object("zone", {0, 0, 0});
  Box(zone, {1, 1, 1}, true);
  SceneObject& ball = Object("ball", {5, 0, 0});
  Ball(ball, 0.3f);
  AddBody(ball, true);
  Step(2);
  EXPECT_THAT(Reports(), IsEmpty());
  // Nothing but the static zone moves; the ball is kinematic and stays where it is, so the report
  // can come only from the zone being followed.
  zone.transform().SetPosition({5, 0, 0});
  Step(1);
  EXPECT_THAT(Reports(), ElementsAre("zone.enter ball", "ball.enter zone"));
}

// The step follows static colliders by a list of its own, made again as colliders join and leave:
// one that joins after another left, and one whose record moved into the gap, both still follow.
TEST_F(PhysicsTest, StaticCollidersFollowTheirTransformsAfterOthersJoinAndLeave) {
  SceneObject& ball = Object("ball", {5, 0, 0});
  Ball(ball, 0.3f);
  AddBody(ball, true);
  SceneObject& first = Object("first", {0, 0, 0});
  Box(first, {1, 1, 1}, true);
  SceneObject& second = Object("second", {0, 0, -3});
  Box(second, {1, 1, 1}, true);
  SceneObject& third = Object("third", {0, 0, 3});
  Box(third, {1, 1, 1}, true);
  Step(2);
  // Leaves a gap before second and third, and late joins after it. None of the zones touches the
  // ball yet, so the log must still be empty before they are moved.
  world.Destroy(first);
  Step(1);
  SceneObject& late = Object("late", {0, 0, 6});
  Box(late, {1, 1, 1}, true);
  Step(1);
  EXPECT_THAT(Reports(), IsEmpty());
  third.transform().SetPosition({5, 0, 0});
  late.transform().SetPosition({5, 0, 0});
  Step(1);
  // The ball joined first here and hears first; where the zone is made first, as in the test
  // above, the zone does.
  EXPECT_THAT(Reports(), ElementsAre("ball.enter third", "third.enter ball", "ball.enter late",
                                     "late.enter ball"));
  second.transform().SetPosition({5, 0, 0});
  third.transform().SetPosition({0, 0, 3});
  Step(1);
  // The log was not cleared, so the first four lines are those of the step before. The last step
  // adds enters, then stays, then exits, whatever the order in which the zones were moved.
  EXPECT_THAT(Reports(), ElementsAre("ball.enter third", "third.enter ball", "ball.enter late",
                                     "late.enter ball", "ball.enter second", "second.enter ball",
                                     "ball.stay late", "late.stay ball", "ball.exit third",
                                     "third.exit ball"));
}

// Whatever part of a collider's shape is written in play, the next step has the new shape: a
// trigger zone beside a ball grows (or turns, or moves its centre) until it reaches the ball.
TEST_F(PhysicsTest, AnyPartOfAShapeWrittenAtRunTimeCountsFromTheNextStep) {
  struct Case {
    const char* what;
    std::function<Collider&(SceneObject&)> make;
    std::function<void(Collider&)> write;
  };
  auto axial = [](SceneObject& o, bool capsule, float radius, float height, int direction) {
    AxialCollider& c = capsule ? static_cast<AxialCollider&>(o.Add<CapsuleCollider>())
                               : static_cast<AxialCollider&>(o.Add<CylinderCollider>());
    c.radius = radius, c.height = height, c.direction = direction;
    c.isTrigger = true;
    // The lambda's return type is deduced, and returning the reference plainly would deduce a
    // Collider by value and copy out the base part. The wrapper keeps it a reference, which the
    // callers turn back into Collider&.
    return std::ref(static_cast<Collider&>(c));
  };
  auto box = [this](SceneObject& o) -> Collider& { return Box(o, {1, 1, 1}, true); };
  const Case cases[] = {
      {"box size", box,
       [](Collider& c) {
         // The ball's near side is at x = 1.2. Half of 4 reaches 2, where half of 1 reached 0.5.
         static_cast<BoxCollider&>(c).size = {4, 1, 1};
       }},
      {"box centre", box,
       [](Collider& c) {
         c.center = {1, 0, 0};
       }},
      {"own scale", box,
       [](Collider& c) {
         c.transform().SetLocalScale({4, 1, 1});
       }},
      {"parent's scale", box,
       [](Collider& c) {
         // The holder stands at the origin as the zone does, so its scale widens the zone without
         // shifting it. Nothing on the collider or on its own object is written, so the change has
         // to be noticed through the parent.
         c.transform().Parent()->SetLocalScale({4, 1, 1});
       }},
      {"sphere radius", [this](SceneObject& o) -> Collider& { return Ball(o, 0.5f, true); },
       [](Collider& c) { static_cast<SphereCollider&>(c).radius = 1.4f; }},
      {"capsule radius", [&](SceneObject& o) -> Collider& { return axial(o, true, 0.3f, 3, 1); },
       [](Collider& c) { static_cast<AxialCollider&>(c).radius = 1.3f; }},
      {"capsule height", [&](SceneObject& o) -> Collider& { return axial(o, true, 0.3f, 1, 0); },
       [](Collider& c) { static_cast<AxialCollider&>(c).height = 3; }},
      {"capsule direction", [&](SceneObject& o) -> Collider& { return axial(o, true, 0.3f, 3, 1); },
       [](Collider& c) { static_cast<AxialCollider&>(c).direction = 0; }},
      {"cylinder radius", [&](SceneObject& o) -> Collider& { return axial(o, false, 0.5f, 1, 1); },
       [](Collider& c) { static_cast<AxialCollider&>(c).radius = 1.3f; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reports().clear();
    SceneObject& holder = Object("holder", {0, 0, 0});
    SceneObject& zone = Object("zone", {0, 0, 0}, &holder.transform());
    Collider& collider = c.make(zone);
    SceneObject& ball = Object("ball", {1.5f, 0, 0});
    Ball(ball, 0.3f);
    AddBody(ball, true);
    Step(2);
    EXPECT_THAT(Reports(), IsEmpty());
    c.write(collider);
    Step(1);
    EXPECT_THAT(Reports(), ElementsAre("zone.enter ball", "ball.enter zone"));
    // The zone goes with its parent, so destroying the holder and the ball empties the scene for
    // the next case.
    world.Destroy(holder);
    world.Destroy(ball);
    Step(1);
  }
}

// Colliders of one make share one Bullet shape: a size written on one of them, or a scale on its
// object, is that collider's alone; its twin beside it keeps its own.
TEST_F(PhysicsTest, ASizeOrScaleWrittenOnOneOfTwinCollidersIsItsAlone) {
  const std::function<void(BoxCollider&)> writes[] = {
      [](BoxCollider& c) {
        // Stretches the box at x = 1.5 to reach from -0.5 to 3.5, over the ball at the origin. If
        // the twin at -1.5 grew too, it would reach 0.5 and report as well.
        c.size = {4, 1, 1};
      },
      [](BoxCollider& c) {
        c.transform().SetLocalScale({4, 1, 1});
      },
  };
  for (const auto& write : writes) {
    Reports().clear();
    SceneObject& grown = Object("grown", {1.5f, 0, 0});
    BoxCollider& box = Box(grown, {1, 1, 1}, true);
    SceneObject& twin = Object("twin", {-1.5f, 0, 0});
    Box(twin, {1, 1, 1}, true);
    SceneObject& ball = Object("ball", {0, 0, 0});
    Ball(ball, 0.3f);
    AddBody(ball, true);
    Step(2);
    EXPECT_THAT(Reports(), IsEmpty());
    write(box);
    Step(1);
    EXPECT_THAT(Reports(), ElementsAre("grown.enter ball", "ball.enter grown"));
    // A new twin made after the write is of the old make, and still apart from the ball.
    SceneObject& late = Object("late", {-1.5f, 0, 0.5f});
    Box(late, {1, 1, 1}, true);
    Step(1);
    // The late box ends at x = -1, short of the ball. Had it been given the stretched shape of the
    // box written to, an enter from it would stand among the stays.
    EXPECT_THAT(Reports(), ElementsAre("grown.enter ball", "ball.enter grown", "grown.stay ball",
                                       "ball.stay grown"));
    for (SceneObject* o : {&grown, &twin, &ball, &late}) world.Destroy(*o);
    Step(1);
  }
}

TEST_F(PhysicsTest, ColliderSizeAndTriggerFlagWrittenAtRunTimeCountFromTheNextStep) {
  SceneObject& zone = Object("zone", {0, 0, 0});
  BoxCollider& box = Box(zone, {1, 1, 1}, true);
  SceneObject& ball = Object("ball", {1.5f, 0, 0});
  Ball(ball, 0.3f);
  AddBody(ball, true);
  Step(1);
  box.size = {4, 1, 1};
  Step(1);
  // Turning solid while overlapping ends one relation and starts another in the same step: a
  // collision enter for the new contact and a trigger exit for the old one.
  box.isTrigger = false;
  Step(1);
  // In one step collisions come first, then the trigger reports.
  EXPECT_THAT(Reports(), ElementsAre("zone.enter ball", "ball.enter zone", "zone.collision ball",
                                     "ball.collision zone", "zone.exit ball", "ball.exit zone"));
}

TEST(PhysicsContent, ValidateNamesTheBadFields) {
  struct Case {
    std::function<void(FieldProblems&)> check;
    std::vector<std::string> fields;
  };
  const Case cases[] = {
      {[](FieldProblems& p) {
         Body b;
         b.mass = 0;
         b.drag = -1;
         b.constraints = 1;
         b.Validate(p);
       },
       {"mass", "drag", "constraints"}},
      {[](FieldProblems& p) {
         Body b;
         // NaN compares false with everything, so a plain test for mass <= 0 would let it through;
         // it has to be caught as well.
         b.mass = NAN;
         b.Validate(p);
       },
       {"mass"}},
      {[](FieldProblems& p) {
         BoxCollider b;
         // One zero edge is enough to make the size bad, and it is reported once under the field's
         // name.
         b.size = {1, 0, 1};
         b.Validate(p);
       },
       {"size"}},
      {[](FieldProblems& p) {
         SphereCollider s;
         s.radius = -0.5f;
         s.Validate(p);
       },
       {"radius"}},
      {[](FieldProblems& p) {
         CapsuleCollider c;
         // Two bad fields in one component: validation has to go on after the first problem and
         // name both, in this order.
         c.height = 0;
         c.direction = 3;
         c.Validate(p);
       },
       {"height", "direction"}},
      {[](FieldProblems& p) {
         CapsuleCollider c;
         Body b;
         // Accepted, unlike the value 1 in the first case. Both components otherwise keep their
         // defaults, which must be valid as they are.
         b.constraints = 116;
         c.Validate(p);
         b.Validate(p);
       },
       {}},
  };
  for (const Case& c : cases) {
    FieldProblems problems;
    c.check(problems);
    std::vector<std::string> fields;
    for (auto& p : problems) fields.push_back(p.field);
    EXPECT_EQ(fields, c.fields);
  }
}

TEST(PhysicsContent, RegistersTheTypesWithTheirFieldNames) {
  Registry registry;
  RegisterPhysicsTypes(registry);
  // A visitor that notes the names in the order they are described and ignores addresses and
  // types, so the comparison below also fixes the order: the collider's shared fields first, then
  // those of the shape.
  struct Names : Fields {
    std::vector<std::string> seen;
    void Visit(const char* name, void*, const FieldType&) override { seen.push_back(name); }
  };
  const std::pair<const char*, std::vector<std::string>> expected[] = {
      {"Body",
       {"mass", "drag", "angularDrag", "centerOfMass", "constraints", "isKinematic",
        "collisionDetection"}},
      {"BoxCollider", {"center", "isTrigger", "size"}},
      {"SphereCollider", {"center", "isTrigger", "radius"}},
      {"CapsuleCollider", {"center", "isTrigger", "radius", "height", "direction"}},
      {"CylinderCollider", {"center", "isTrigger", "radius", "height", "direction"}},
  };
  for (const auto& [type, fields] : expected) {
    const ComponentType* t = registry.FindComponent(type);
    // Stops the test here on a missing type, since the next line goes through the pointer.
    ASSERT_NE(t, nullptr) << type;
    auto c = t->create();
    Names names;
    c->Describe(names);
    EXPECT_EQ(names.seen, fields) << type;
  }
  auto enumNames = FieldTypeOf<CollisionDetection>().enumNames;
  EXPECT_THAT(std::vector<std::string>(enumNames.begin(), enumNames.end()),
              ElementsAre("Discrete", "Continuous"));
}

}  // namespace
