// The crowd's sweep against Bullet's own: with a pair filter that refuses pairs of two walkers,
// both keep the same pairs in the same order while a crowd jostles, others pass through it and
// bodies join and leave the crowd or the world; with the walkers in the grid, the same pairs.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "engine/physics/detail/crowd_sweep.h"

namespace {

using engine::physics_detail::CrowdSweep;

struct NoWalkerPairs : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
    return !(CrowdSweep::Walker(*static_cast<btCollisionObject*>(a->m_clientObject)) &&
             CrowdSweep::Walker(*static_cast<btCollisionObject*>(b->m_clientObject)));
  }
};

// One collision world over the given broadphase, with its objects.
struct Scene {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  std::unique_ptr<btBroadphaseInterface> broadphase;
  NoWalkerPairs filter;
  std::unique_ptr<btCollisionWorld> world;
  btCapsuleShape capsule{0.4f, 1.0f};
  btBoxShape crate{btVector3(1, 1, 1)};
  std::vector<std::unique_ptr<btCollisionObject>> objects;

  explicit Scene(std::unique_ptr<btBroadphaseInterface> b) : broadphase(std::move(b)) {
    world = std::make_unique<btCollisionWorld>(&dispatcher, broadphase.get(), &config);
    broadphase->getOverlappingPairCache()->setOverlapFilterCallback(&filter);
  }
  void Add(const btVector3& at, bool walker, bool crateShape) {
    objects.push_back(std::make_unique<btCollisionObject>());
    btCollisionObject& o = *objects.back();
    o.setCollisionShape(crateShape ? static_cast<btCollisionShape*>(&crate) : &capsule);
    o.setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
    CrowdSweep::MarkWalker(o, walker);
    world->addCollisionObject(&o);
  }
  // Out of the world and back in, marked again.
  void Remark(size_t i, bool walker) {
    btCollisionObject& o = *objects[i];
    world->removeCollisionObject(&o);
    CrowdSweep::MarkWalker(o, walker);
    world->addCollisionObject(&o);
  }
  void MoveTo(size_t i, const btVector3& at) { objects[i]->getWorldTransform().setOrigin(at); }
  std::vector<std::pair<int, int>> Pairs() {
    std::vector<std::pair<int, int>> out;
    const btBroadphasePairArray& pairs =
        broadphase->getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i)
      out.push_back({pairs[i].m_pProxy0->m_uniqueId, pairs[i].m_pProxy1->m_uniqueId});
    return out;
  }
};

// A dense crowd, all at one height, some crates among it and a few others at other heights,
// for 300 steps; `compare` is given both scenes after each step and returns the pairs checked.
void Jostle(Scene& bullet, Scene& ours, const std::function<size_t(int)>& compare) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> u(-1, 1);
  std::vector<btVector3> at;
  std::vector<bool> walker;
  for (int i = 0; i < 400; ++i) {
    const bool crate = i % 50 == 7;
    const bool other = i % 25 == 3;
    btVector3 p(u(rng) * 8, crate ? 1.f : other ? 1.4f + u(rng) : 0.98f, u(rng) * 8);
    at.push_back(p);
    walker.push_back(!crate && !other);
    for (Scene* s : {&bullet, &ours}) s->Add(p, walker.back(), crate);
  }
  size_t checked = 0;
  for (int step = 0; step < 300; ++step) {
    for (size_t i = 0; i < at.size(); ++i) {
      if (i % 50 == 7) continue;  // crates stay
      if (i % 25 == 3) {
        // Others cross the crowd quickly, rising and falling.
        at[i] += btVector3(0.3f, u(rng) * 0.2f, 0.17f);
        if (at[i].x() > 9) at[i].setX(-9);
        if (at[i].z() > 9) at[i].setZ(-9);
      } else {
        // Walkers jostle and drift toward the middle.
        at[i] +=
            btVector3(u(rng) * 0.03f - at[i].x() * 0.002f, 0, u(rng) * 0.03f - at[i].z() * 0.002f);
      }
      for (Scene* s : {&bullet, &ours}) s->MoveTo(i, at[i]);
    }
    // Now and then one leaves the crowd (grabbed) or joins it again.
    if (step % 7 == 0) {
      const size_t i = static_cast<size_t>(step * 13) % at.size();
      if (i % 50 != 7 && i % 25 != 3) {
        walker[i] = !walker[i];
        for (Scene* s : {&bullet, &ours}) s->Remark(i, walker[i]);
      }
    }
    // And now and then one of the others leaves and comes back (a claw rebuilt, a coin).
    if (step % 11 == 5) {
      const size_t i = 3 + 25 * static_cast<size_t>(step % 16);
      for (Scene* s : {&bullet, &ours}) s->Remark(i, false);
    }
    for (Scene* s : {&bullet, &ours}) {
      s->world->updateAabbs();
      s->broadphase->calculateOverlappingPairs(&s->dispatcher);
    }
    checked += compare(step);
    if (::testing::Test::HasFatalFailure()) return;
  }
  EXPECT_GT(checked, 300u * 20u) << "the crowd meets the others";
}

const btVector3 kLow(-40, -5, -40), kHigh(40, 5, 40);

TEST(CrowdSweep, KeepsBulletsPairsInBulletsOrder) {
  Scene bullet(std::make_unique<btAxisSweep3>(kLow, kHigh, 2048, nullptr, true));
  Scene ours(std::make_unique<CrowdSweep>(kLow, kHigh, 2048));
  Jostle(bullet, ours, [&](int step) {
    EXPECT_EQ(ours.Pairs(), bullet.Pairs()) << "step " << step;
    return bullet.Pairs().size();
  });
}

// Out of the sweep, the walkers' pairs with the rest are the ones Bullet's sweep keeps, between
// the same numbered objects, though listed in another order.
TEST(CrowdSweep, AGriddedCrowdKeepsBulletsPairs) {
  Scene bullet(std::make_unique<btAxisSweep3>(kLow, kHigh, 2048, nullptr, true));
  auto sweep = std::make_unique<CrowdSweep>(kLow, kHigh, 2048);
  sweep->GridWalkers(true, 400);
  Scene ours(std::move(sweep));
  Jostle(bullet, ours, [&](int step) {
    auto mine = ours.Pairs(), theirs = bullet.Pairs();
    std::sort(mine.begin(), mine.end());
    std::sort(theirs.begin(), theirs.end());
    EXPECT_EQ(mine, theirs) << "step " << step;
    return theirs.size();
  });
}

}  // namespace
