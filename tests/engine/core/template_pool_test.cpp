#include "engine/core/template_pool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::SceneObject;
using engine::TemplatePool;

namespace {

// A template held outside the world, as content holds it, and the world its copies join.
struct PoolFixture : testing::Test {
  std::unique_ptr<SceneObject> zombie = SceneObject::CreateDetached("Zombie");
  engine::World world;
  SceneObject& parking = world.CreateObject("Parking");
};

TEST_F(PoolFixture, ParkedGoOutOldestFirstThenReadyInOrderMadeThenNewCopies) {
  TemplatePool<std::string> pool;
  std::vector<SceneObject*> parked;
  for (int i = 0; i < 3; ++i) {
    parked.push_back(&world.CreateObject("Parked" + std::to_string(i)));
    pool.Park("Zombie", *parked.back());
  }
  int made = 0;
  pool.MakeReady("Zombie", *zombie, 2,
                 [&](SceneObject& copy) { copy.name = "Ready" + std::to_string(made++); });
  EXPECT_EQ(world.FindByName("Ready0"), nullptr) << "ready copies wait outside the world";
  EXPECT_EQ(pool.ParkedCount("Zombie"), 3u);
  EXPECT_EQ(pool.ReadyCount("Zombie"), 2u);

  std::vector<std::string> order;
  for (int i = 0; i < 6; ++i) {
    SceneObject* o = pool.Take("Zombie", *zombie, world, &parking.transform());
    ASSERT_NE(o, nullptr);
    order.push_back(o->name);
    if (i >= 3) {
      EXPECT_FALSE(o->ActiveSelf()) << o->name << ": the caller activates it";
      EXPECT_EQ(o->parent(), &parking) << o->name;
    }
  }
  EXPECT_EQ(order, (std::vector<std::string>{"Parked0", "Parked1", "Parked2", "Ready0", "Ready1",
                                             "Zombie"}));
  EXPECT_EQ(pool.ReadyCount("Zombie"), 0u);
}

// What a spare copy's parts make at their first showing (an animation's binding, an effect's
// room) they make as the copy is made ready, outside the world, and not again as it joins; a
// copy made new when none is ready makes it as it joins.
TEST_F(PoolFixture, ReadyCopiesArePreparedAsTheyAreMadeAndNotAgainAsTheyJoin) {
  static int prepared;
  prepared = 0;
  struct Preparing : engine::Component {
    void Prepare() { ++prepared; }
  };
  zombie->Add<Preparing>();
  auto arm = SceneObject::CreateDetached("Arm");
  arm->Add<Preparing>();
  zombie->AddChild(std::move(arm));
  TemplatePool<std::string> pool;
  pool.MakeReady("Zombie", *zombie, 2);
  EXPECT_EQ(prepared, 4) << "both parts of both copies, before they join";
  for (int i = 0; i < 2; ++i) {
    SceneObject* copy = pool.Take("Zombie", *zombie, world, &parking.transform());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(prepared, 4) << "copy " << i << " joined without preparing again";
    copy->SetActive(true);
  }
  ASSERT_NE(pool.Take("Zombie", *zombie, world, &parking.transform()), nullptr);
  EXPECT_EQ(prepared, 6) << "a new copy's parts, as it joins switched off";
}

TEST_F(PoolFixture, APoolThatDoesNotGrowSaysSoOnceItsReadyCopiesAreOut) {
  TemplatePool<std::string> pool(/*grows=*/false);
  pool.MakeReady("Zombie", *zombie, 1);
  EXPECT_NE(pool.Take("Zombie", *zombie, world), nullptr);
  EXPECT_EQ(pool.Take("Zombie", *zombie, world), nullptr);
  EXPECT_EQ(pool.MakeCopy("Zombie", *zombie, world), nullptr);
}

TEST_F(PoolFixture, KeysAreKeptApartAndParkingTwiceQueuesOnce) {
  TemplatePool<std::string> pool;
  SceneObject& a = world.CreateObject("A");
  pool.Park("Zombie", a);
  pool.Park("Zombie", a);
  EXPECT_EQ(pool.ParkedCount("Zombie"), 1u);
  EXPECT_EQ(pool.TakeParked("Ball"), nullptr);
  EXPECT_EQ(pool.TakeParked("Zombie"), &a);
  EXPECT_EQ(pool.TakeParked("Zombie"), nullptr);
}

TEST_F(PoolFixture, ACopyDestroyedWhileParkedIsPassedOver) {
  TemplatePool<std::string> pool;
  SceneObject& gone = world.CreateObject("Gone");
  SceneObject& kept = world.CreateObject("Kept");
  pool.Park("Zombie", gone);
  pool.Park("Zombie", kept);
  world.Destroy(gone);
  world.Frame(1.0f / 60);
  EXPECT_EQ(pool.TakeParked("Zombie"), &kept);
}

TEST_F(PoolFixture, NothingCountsAsAKeyUntilRoomOrCopiesAreMadeForIt) {
  TemplatePool<std::string> pool;
  pool.Reserve("Zombie", 0);
  pool.MakeReady("Zombie", *zombie, 0);
  EXPECT_TRUE(pool.empty());
  pool.Reserve("Zombie", 4);
  pool.MakeReady("Ball", *zombie, 1);
  EXPECT_EQ(pool.KeyCount(), 2u);
  pool.Clear();
  EXPECT_TRUE(pool.empty());
  EXPECT_EQ(pool.ReadyCount("Ball"), 0u);
}

TEST_F(PoolFixture, AKeepingPoolHandsOutTheFirstMadeThatPassesItsFreeTest) {
  using Pool = TemplatePool<std::string>;
  Pool pool(Pool::Reuse::Kept, &Pool::SwitchedOffInTheScene, /*grows=*/true);
  SceneObject* first = pool.Take("Zombie", *zombie, world);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(pool.Take("Zombie", *zombie, world), first) << "switched off, so still free";
  first->SetActive(true);
  SceneObject* second = pool.Take("Zombie", *zombie, world);
  ASSERT_NE(second, first);
  EXPECT_EQ(pool.KeptCount("Zombie"), 2u);
  // Both free again: the first made goes out first.
  first->SetActive(false);
  EXPECT_EQ(pool.Take("Zombie", *zombie, world), first);
  first->SetActive(true);
  EXPECT_EQ(pool.Take("Zombie", *zombie, world), second);
  // Switched off in the scene: under a switched-off parent counts.
  SceneObject& shelf = world.CreateObject("Shelf");
  first->transform().SetParent(&shelf.transform());
  second->SetActive(true);
  shelf.SetActive(false);
  EXPECT_EQ(pool.TakeFree("Zombie"), first);

  // Its own free test, and no growing: nothing free, nothing made.
  Pool strict(
      Pool::Reuse::Kept, [](const SceneObject& o) { return o.name == "Free"; }, false);
  SceneObject& busy = world.CreateObject("Busy");
  strict.Keep("Zombie", busy);
  EXPECT_EQ(strict.Take("Zombie", *zombie, world), nullptr);
  busy.name = "Free";
  EXPECT_EQ(strict.Take("Zombie", *zombie, world), &busy);
  EXPECT_EQ(strict.KeptCount(), 1u);
}

TEST_F(PoolFixture, WithoutAFreeTestAKeptCopyIsFreeOnceParkedBackAndUntilHandedOut) {
  using Pool = TemplatePool<const SceneObject*>;
  Pool pool(Pool::Reuse::Kept, nullptr, /*grows=*/true);
  SceneObject* first = pool.Take(zombie.get(), *zombie, world);
  SceneObject* second = pool.Take(zombie.get(), *zombie, world);
  ASSERT_NE(first, second) << "switched off is not enough: neither was parked";
  SceneObject& stranger = world.CreateObject("Stranger");
  EXPECT_FALSE(pool.ParkKept(stranger));
  EXPECT_FALSE(pool.Keeps(stranger));
  EXPECT_TRUE(pool.ParkKept(*second));
  EXPECT_TRUE(pool.ParkKept(*first));
  EXPECT_EQ(pool.ParkedKeptCount(), 2u);
  EXPECT_EQ(pool.TakeFree(zombie.get()), first) << "first made, not first parked";
  EXPECT_EQ(pool.TakeFree(zombie.get()), second);
  EXPECT_EQ(pool.TakeFree(zombie.get()), nullptr);
  EXPECT_EQ(pool.ParkedKeptCount(), 0u);

  pool.ParkKept(*first);
  world.Destroy(*first);
  world.Frame(1.0f / 60);
  EXPECT_EQ(pool.TakeFree(zombie.get()), nullptr) << "gone with its scene";
  pool.ForgetGone();
  EXPECT_EQ(pool.KeptCount(), 1u);
}

}  // namespace

// The queue a pool keeps its parked objects in: first in, first out, across the wrap of its
// ring and across growing past the room it was given, with its room kept once it has it.
TEST(RingQueue, KeepsItsOrderAcrossTheWrapAndAsItGrows) {
  engine::RingQueue<int> q;
  q.reserve(4);
  int next = 0, expected = 0;
  // Three in, two out, over and over: the front walks round the ring of four many times.
  for (int round = 0; round < 10; ++round) {
    for (int i = 0; i < 3 && q.size() < 4; ++i) q.push_back(next++);
    for (int i = 0; i < 2; ++i) {
      ASSERT_EQ(q.front(), expected++);
      q.pop_front();
    }
  }
  // Past its room while wrapped: it grows and keeps the order.
  while (q.size() < 9) q.push_back(next++);
  EXPECT_TRUE(q.contains(expected));
  EXPECT_TRUE(q.contains(next - 1));
  EXPECT_FALSE(q.contains(next));
  EXPECT_FALSE(q.contains(expected - 1));
  while (!q.empty()) {
    ASSERT_EQ(q.front(), expected++);
    q.pop_front();
  }
  EXPECT_EQ(expected, next);
}

// Emptied, the queue starts again from nothing, and reads from its front across the wrap.
TEST(RingQueue, ClearsAndReadsFromItsFrontAcrossTheWrap) {
  engine::RingQueue<int> q;
  q.reserve(4);
  for (int i = 0; i < 3; ++i) q.push_back(i);
  q.pop_front();
  q.pop_front();
  for (int i = 3; i < 6; ++i) q.push_back(i);  // 2 3 4 5, the last two round the wrap
  ASSERT_EQ(q.size(), 4u);
  for (size_t i = 0; i < q.size(); ++i) EXPECT_EQ(q[i], static_cast<int>(i) + 2) << i;
  q.clear();
  EXPECT_TRUE(q.empty());
  EXPECT_FALSE(q.contains(3));
  q.push_back(7);
  q.push_back(8);
  EXPECT_EQ(q.front(), 7);
  EXPECT_EQ(q[1], 8);
}
