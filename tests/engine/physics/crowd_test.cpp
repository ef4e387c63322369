// The walking crowd: upright capsules on the crowd layer kept apart by the pass in the ground
// plane, while everything else still meets them through contacts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/layers.h"
#include "engine/physics/detail/crowd_separation.h"
#include "engine/physics/physics.h"
#include "tests/support/counting_new.h"

namespace {

using namespace engine;
using engine::physics_detail::CrowdSeparation;

constexpr int kCrowd = 6;
constexpr int kOther = 7;
constexpr float kRadius = 0.4f;

CrowdSeparation::Member At(float x, float z, float inverseMass = 10, float bottom = 0) {
  CrowdSeparation::Member m;
  m.x = x, m.z = z;
  m.bottom = bottom, m.top = bottom + 1.8f;
  m.radius = kRadius;
  m.inverseMass = inverseMass;
  return m;
}

// Leaning on something fixed that lies toward -x (or, with -1, toward +x).
CrowdSeparation::Member Leaning(CrowdSeparation::Member m, float out = 1) {
  m.outX = out;
  return m;
}

float Apart(const CrowdSeparation::Member& a, const CrowdSeparation::Member& b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

TEST(CrowdSeparation, PushesOverlappingPairsApartByTheirMasses) {
  struct Case {
    const char* what;
    CrowdSeparation::Member a, b;
    float apart;           // afterwards
    float aMoves, bMoves;  // along x
  };
  const Case cases[] = {
      {"overlapping, equal masses", At(0, 0), At(0.5f, 0), 0.8f, -0.15f, 0.15f},
      {"a three times as heavy", At(0, 0, 10), At(0.4f, 0, 30), 0.8f, -0.1f, 0.3f},
      {"on top of one another: apart along x", At(1, 1), At(1, 1), 0.8f, -0.4f, 0.4f},
      {"touching only: left alone", At(0, 0), At(0.8f, 0), 0.8f, 0, 0},
      {"a leans on a wall behind it: b makes way", Leaning(At(0, 0)), At(0.5f, 0), 0.8f, 0, 0.3f},
      {"a leans on a wall it is pushed from", Leaning(At(0.5f, 0)), At(0, 0), 0.8f, 0.15f, -0.15f},
      {"both lean on walls behind them: stuck", Leaning(At(0, 0)), Leaning(At(0.5f, 0), -1), 0.5f,
       0, 0},
      {"one above the other's head", At(0, 0), At(0.2f, 0, 10, 1.9f), 0.2f, 0, 0},
      {"far apart", At(0, 0), At(5, 0), 5, 0, 0},
  };
  for (const Case& c : cases) {
    CrowdSeparation pass;
    pass.Add(c.a);
    pass.Add(c.b);
    pass.Separate(3);
    const auto& m = pass.Members();
    EXPECT_NEAR(Apart(m[0], m[1]), c.apart, 1e-3f) << c.what;
    EXPECT_NEAR(m[0].x - c.a.x, c.aMoves, 1e-3f) << c.what;
    EXPECT_NEAR(m[1].x - c.b.x, c.bMoves, 1e-3f) << c.what;
    EXPECT_EQ(m[0].moved, c.aMoves != 0) << c.what;
  }
}

// Released packed in a ring twice as tight as they fit, a crowd is spread out within a few
// steps, and the same start always spreads the same way.
TEST(CrowdSeparation, ATightRingSpreadsOutWithinAFewStepsTheSameWayEachTime) {
  auto run = [](int steps) {
    CrowdSeparation pass;
    const int n = 60;
    pass.Reserve(n);
    const float ring = n * kRadius / 3.14159f;  // neighbours a radius apart
    for (int i = 0; i < n; ++i) {
      float a = 2 * 3.14159f * static_cast<float>(i) / n;
      pass.Add(At(ring * std::cos(a), ring * std::sin(a)));
    }
    for (int s = 0; s < steps; ++s) pass.Separate(3);
    return pass.Members();
  };
  const auto members = run(10);
  float closest = 1e9f;
  for (size_t i = 0; i < members.size(); ++i)
    for (size_t j = i + 1; j < members.size(); ++j)
      closest = std::min(closest, Apart(members[i], members[j]));
  EXPECT_GT(closest, 0.95f * 2 * kRadius);
  const auto again = run(10);
  for (size_t i = 0; i < members.size(); ++i) {
    EXPECT_EQ(members[i].x, again[i].x);
    EXPECT_EQ(members[i].z, again[i].z);
  }
}

// Given room ahead for its crowd, the pass never goes to the heap however the crowd gathers,
// both for a crowd of one kind and for one of mixed sizes and weights (each has its own lists).
TEST(CrowdSeparation, AReservedPassSeparatesAGatheringCrowdWithoutAllocating) {
  for (bool mixed : {false, true}) {
    const int n = 300;
    CrowdSeparation pass;
    pass.Reserve(n);
    long before = test_support::Allocations();
    for (int i = 0; i < n; ++i) {
      float a = 2 * 3.14159f * static_cast<float>(i) / n;
      float r = 8.f + 4.f * static_cast<float>(i % 7) / 7.f;
      CrowdSeparation::Member m = At(r * std::cos(a), r * std::sin(a));
      if (mixed && i % 3 == 0) m.radius = 0.6f, m.inverseMass = 2;
      pass.Add(m);
    }
    // Walking in on the centre and packing there, as round a landmark: more pairs every step.
    for (int step = 0; step < 240; ++step) {
      for (CrowdSeparation::Member& m : pass.Members()) {
        float d = std::hypot(m.x, m.z);
        if (d > 0.1f) m.x -= 0.05f * m.x / d, m.z -= 0.05f * m.z / d;
      }
      pass.Separate(3);
    }
    EXPECT_GT(pass.PairCount(), static_cast<size_t>(n)) << (mixed ? "mixed" : "one kind");
    EXPECT_EQ(test_support::Allocations() - before, 0) << (mixed ? "mixed" : "one kind");
  }
}

std::vector<std::string>& Reports() {
  static std::vector<std::string> log;
  return log;
}

struct Recorder : Component {
  void OnCollisionEnter(const Collision& c) override {
    Reports().push_back(object().name + " " + c.other->object().name);
  }
};

// Walks at 2 m/s toward the origin, as a zombie walks to the landmark.
struct Walk : Component {
  Body* body = nullptr;
  void OnPhysicsStep() override {
    Vec3 to = -transform().Position();
    to.y = 0;
    float d = std::sqrt(to.x * to.x + to.z * to.z);
    if (d > 0.1f) body->MoveTo(transform().Position() + to / d * 2.f * Time::FrameTime());
  }
};

class Crowd : public ::testing::Test {
 public:
  void SetUp() override {
    Layers::Reset();
    Reports().clear();
    PhysicsSettings s;
    s.crowdLayer = kCrowd;
    s.sweepBroadphase = true;
    s.crowdGridFrom = GridFrom();
    world.GetService<PhysicsWorld>().Configure(s);
  }
  virtual int GridFrom() const { return PhysicsSettings{}.crowdGridFrom; }
  void TearDown() override { Layers::Reset(); }

  void Step(int steps) {
    for (int i = 0; i < steps; ++i) world.Frame(0.02f);
  }
  SceneObject& Walker(const std::string& name, Vec3 at, int layer = kCrowd) {
    SceneObject& o = world.CreateObject(name);
    o.SetLayer(layer);
    o.transform().SetPosition(at);
    auto& cap = o.Add<CapsuleCollider>();
    cap.radius = kRadius;
    cap.height = 1.8f;
    cap.center = {0, 0.9f, 0};
    Body& body = o.Add<Body>();
    body.mass = 0.1f;
    body.drag = 4;
    body.constraints = BodyConstraints::FreezePositionY | BodyConstraints::FreezeRotation;
    o.Add<Walk>().body = &body;
    o.Add<Recorder>();
    walkers.push_back(&o);
    return o;
  }
  SceneObject& Post() {
    SceneObject& post = world.CreateObject("post");
    post.transform().SetPosition({0, 2, 0});
    auto& cyl = post.Add<CylinderCollider>();
    cyl.radius = 1;
    cyl.height = 4;
    post.Add<Recorder>();
    return post;
  }
  float Closest() const {
    float closest = 1e9f;
    for (size_t i = 0; i < walkers.size(); ++i)
      for (size_t j = i + 1; j < walkers.size(); ++j) {
        Vec3 d = walkers[i]->transform().Position() - walkers[j]->transform().Position();
        closest = std::min(closest, std::hypot(d.x, d.z));
      }
    return closest;
  }
  size_t ReportsBetween(const std::string& prefix, const std::string& other) const {
    size_t n = 0;
    for (const std::string& line : Reports())
      if (line.rfind(prefix, 0) == 0 && line.find(" " + other) != std::string::npos) ++n;
    return n;
  }

  World world;
  std::vector<SceneObject*> walkers;
};

// A ring of walkers released twice as tight as they fit closes in on a post: they spread out,
// queue round the post without passing into it or into each other, and only the post reports.
void QueueRoundAPost(Crowd& c) {
  c.Post();
  const int n = 40;
  const float ring = n * kRadius / 3.14159f;
  for (int i = 0; i < n; ++i) {
    float a = 2 * 3.14159f * static_cast<float>(i) / n;
    c.Walker("w" + std::to_string(i), {ring * std::cos(a), 0, ring * std::sin(a)});
  }
  c.Step(5);
  EXPECT_GT(c.Closest(), 0.85f * 2 * kRadius) << "spread out within a tenth of a second";
  float closest = 1e9f, nearestPost = 1e9f;
  for (int s = 0; s < 250; ++s) {
    c.Step(1);
    closest = std::min(closest, c.Closest());
    for (SceneObject* w : c.walkers) {
      Vec3 p = w->transform().Position();
      nearestPost = std::min(nearestPost, std::hypot(p.x, p.z));
    }
  }
  EXPECT_GT(closest, 0.85f * 2 * kRadius);
  EXPECT_GT(nearestPost, 1 + kRadius - 0.08f) << "the post holds the front row";
  EXPECT_EQ(c.ReportsBetween("w", "w"), 0u) << "walkers in the crowd do not report each other";
  EXPECT_GE(c.ReportsBetween("w", "post"), 6u) << "the front row touches the post";
  EXPECT_EQ(c.ReportsBetween("post", "w"), c.ReportsBetween("w", "post"));
}

TEST_F(Crowd, QueuesRoundAPostWithoutPassingIntoItOrIntoEachOther) {
  QueueRoundAPost(*this);
}

// The same crowd kept in the sweep's grid, as a world made ready for a big one keeps it.
class GriddedCrowd : public Crowd {
  int GridFrom() const override { return 0; }
};

TEST_F(GriddedCrowd, QueuesRoundAPostWithoutPassingIntoItOrIntoEachOther) {
  QueueRoundAPost(*this);
}

// What is not one of the crowd meets it by contacts, with reports: a body on another layer, a
// crowd body that can turn, and one that leaves the crowd's layer while standing in it.
TEST_F(Crowd, WhatIsNotOfTheCrowdMeetsItThroughContacts) {
  Walker("a", {-0.5f, 0, 3});
  SceneObject& b = Walker("b", {0.5f, 0, 3});
  Walker("other", {-0.3f, 0, 6}, kOther);
  SceneObject& spinner = Walker("spinner", {0.4f, 0, -6});
  spinner.Get<Body>()->constraints = BodyConstraints::FreezePositionY;
  Walker("c", {-0.4f, 0, -6});
  Step(150);  // all meet round the origin
  EXPECT_GE(ReportsBetween("other", "a") + ReportsBetween("other", "b"), 1u);
  EXPECT_GE(ReportsBetween("spinner", "c"), 1u);
  EXPECT_EQ(ReportsBetween("a", "b"), 0u);

  // b leaves the crowd's layer while pressed against a: they meet as bodies from the next step.
  Reports().clear();
  b.SetLayer(kOther);
  Step(3);
  EXPECT_EQ(ReportsBetween("b", "a"), 1u);
}

// A body on the crowd's layer that is not upright on a capsule keeps its contacts.
TEST_F(Crowd, AKinematicBodyOnTheCrowdLayerPushesTheCrowd) {
  SceneObject& w = Walker("w", {0, 0, 3});
  w.Get<Walk>()->SetEnabled(false);
  SceneObject& pusher = Walker("pusher", {0, 0, 0});
  pusher.Get<Walk>()->SetEnabled(false);
  Body& body = *pusher.Get<Body>();
  body.isKinematic = true;
  for (int i = 0; i < 100; ++i) {
    body.MoveTo(pusher.transform().Position() + Vec3(0, 0, 0.04f));
    Step(1);
  }
  EXPECT_GT(w.transform().Position().z - pusher.transform().Position().z, 0.75f);
  EXPECT_EQ(ReportsBetween("w", "pusher"), 1u);
}

}  // namespace
