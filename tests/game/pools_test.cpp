/*
 * Checks how PoolManager fills, hands out and takes back pooled objects. Creating a manager parks
 * inactive copies of its templates in queues that live in ObjectPool::Pools() and not in the
 * manager, so a second manager meets the queues of the first. A template is made outside the
 * world, the manager is built from it, and the tests then dequeue and enqueue while watching the
 * queue count, the active flag and the parent.
 */
#include <gtest/gtest.h>

#include "game/waves/auto_enqueue.h"
#include "game/waves/object_pool.h"
#include "game/waves/pool_manager.h"
#include "level_fixture.h"

using engine::SceneObject;
using engine::TemplateRef;
using game::ObjectPool;
using game::PoolManager;
using gametest::LevelWorld;

namespace {

// Templates made in code, held outside the world as content holds them.
struct Templates {
  // The references point at the objects and not at the vector's slots, so they survive when the
  // vector grows. The objects must live as long as any reference made from them.
  std::vector<std::unique_ptr<SceneObject>> roots;
  TemplateRef Make(const std::string& name) {
    roots.push_back(SceneObject::CreateDetached(name));
    return TemplateRef{roots.back().get(), "templates/" + name + ".json"};
  }
};

class Pools : public testing::Test {
 protected:
  PoolManager& MakePool(std::vector<TemplateRef> list, int count, const char* name = "Pool") {
    SceneObject& o = lw.world.CreateObject(name);
    // The object stays inactive until list and count are set, since activation fills the queues
    // from them.
    o.SetActive(false);
    auto& pool = o.Add<PoolManager>();
    pool.ObjectsToPool = std::move(list);
    pool.spawnCount = count;
    o.SetActive(true);  // the creation hook fills the queues
    return pool;
  }
  size_t Queued(const TemplateRef& t) const {
    // Queues are looked up by the template root's name, so two templates with one name share a
    // count here.
    return ObjectPool::Pools().ParkedCount(t.root->name);
  }
  LevelWorld lw;
  Templates templates;
};

TEST_F(Pools, LevelStartParksInactiveCopiesOfEveryTemplate) {
  TemplateRef zombie = templates.Make("Zombie"), ball = templates.Make("Ball");
  PoolManager& pool = MakePool({zombie, ball}, 3);
  EXPECT_EQ(ObjectPool::Pools().KeyCount(), 2u);
  EXPECT_EQ(Queued(zombie), 3u);
  EXPECT_EQ(Queued(ball), 3u);
  ASSERT_EQ(pool.transform().ChildCount(), 6u);
  for (size_t i = 0; i < 6; ++i) {
    SceneObject& parked = pool.transform().Child(i).object();
    EXPECT_FALSE(parked.ActiveSelf());
    ASSERT_NE(parked.Get<game::IPoolable>(), nullptr);
    // Copies are parked template by template in list order: children 0 to 2 are zombies and 3 to 5
    // are balls.
    EXPECT_EQ(parked.Get<game::IPoolable>()->PoolReferancePrefab(), i < 3 ? zombie : ball);
  }
}

TEST_F(Pools, ADryQueueMakesAnInactiveCopyThatJoinsThePoolWhenReturned) {
  TemplateRef zombie = templates.Make("Zombie");
  PoolManager& pool = MakePool({zombie}, 3);
  std::vector<SceneObject*> parked;
  // The parked order is noted before anything is taken, to compare with the order of handing out.
  for (size_t i = 0; i < 3; ++i) parked.push_back(&pool.transform().Child(i).object());

  std::vector<SceneObject*> taken;
  // Four requests against three parked copies: the fourth must be made on the spot.
  for (int i = 0; i < 4; ++i) taken.push_back(pool.DequeueObject(zombie));
  EXPECT_EQ(std::vector<SceneObject*>(taken.begin(), taken.begin() + 3), parked) << "oldest first";
  SceneObject* fresh = taken[3];
  ASSERT_NE(fresh, nullptr);
  EXPECT_FALSE(fresh->ActiveSelf()) << "the caller activates it";
  EXPECT_EQ(fresh->parent(), nullptr);
  EXPECT_EQ(fresh->name, "Zombie");
  EXPECT_EQ(fresh->Get<game::IPoolable>()->PoolReferancePrefab(), zombie);

  for (SceneObject* o : taken) {
    o->SetActive(true);
    pool.EnqueueObject(*o);
  }
  EXPECT_EQ(Queued(zombie), 4u);
  EXPECT_EQ(fresh->parent(), &pool.object());
  EXPECT_FALSE(fresh->ActiveSelf());
}

TEST_F(Pools, AnUnlistedTemplateIsRefusedEvenWithAListedName) {
  TemplateRef zombie = templates.Make("Zombie");
  // The same name but a different root object, so a match on the name alone would hand out the
  // wrong template.
  TemplateRef lookalike = templates.Make("Zombie");
  PoolManager& pool = MakePool({zombie}, 1);
  EXPECT_EQ(pool.DequeueObject(lookalike), nullptr);
  EXPECT_TRUE(engine::Log::Contains("Zombie does not exist in "));
  EXPECT_EQ(Queued(zombie), 1u);
}

TEST_F(Pools, AnObjectReturnedTwiceIsQueuedOnce) {
  TemplateRef effect = templates.Make("Effect");
  PoolManager& pool = MakePool({effect}, 1);
  SceneObject* o = pool.DequeueObject(effect);
  o->SetActive(true);
  pool.EnqueueObject(*o);
  // If the second return were queued, two later callers could be given the same object.
  pool.EnqueueObject(*o);
  EXPECT_EQ(Queued(effect), 1u);
}

TEST_F(Pools, AnObjectWithoutItsTemplateIsParkedButNeverHandedOut) {
  TemplateRef zombie = templates.Make("Zombie");
  // A count of 0 lists the template but parks nothing, so any queue seen at the end would come
  // from the stray.
  PoolManager& pool = MakePool({zombie}, 0);
  SceneObject& stray = lw.world.CreateObject("Stray");
  pool.EnqueueObject(stray);
  EXPECT_FALSE(stray.ActiveSelf());
  EXPECT_EQ(stray.parent(), &pool.object());
  EXPECT_TRUE(ObjectPool::Pools().empty());
}

TEST_F(Pools, AutoEnqueueReturnsAfterItsWaitUnlessReturnedFirst) {
  TemplateRef effect = templates.Make("Effect");
  // Added to the template, so each copied object carries its own timer.
  templates.roots.back()->Add<game::AutoEnqueue>().waitTime = 0.5f;
  PoolManager& pool = MakePool({effect}, 2);

  SceneObject* early = pool.DequeueObject(effect);
  SceneObject* late = pool.DequeueObject(effect);
  early->SetActive(true);
  late->SetActive(true);
  // At 0.25 s the early object goes back by hand; the late one's 0.5 s wait ends inside the next
  // run, which reaches 0.65 s.
  lw.Run(0.25f);
  pool.EnqueueObject(*early);
  EXPECT_EQ(Queued(effect), 1u);
  lw.Run(0.4f);
  EXPECT_FALSE(late->ActiveSelf());
  EXPECT_EQ(Queued(effect), 2u) << "the early one's timer ended with its deactivation";
  // The early object was queued before the late one, so it comes out first.
  EXPECT_EQ(pool.DequeueObject(effect), early);
}

TEST_F(Pools, ANewPoolManagerStartsFromEmptyQueues) {
  TemplateRef zombie = templates.Make("Zombie");
  PoolManager& first = MakePool({zombie}, 2, "Old level");
  // The old manager is switched off but not destroyed. Its two copies must be gone from the queue
  // all the same, leaving 1 and not 3.
  first.object().SetActive(false);
  PoolManager& second = MakePool({zombie}, 1, "New level");
  EXPECT_EQ(Queued(zombie), 1u);
  EXPECT_EQ(second.DequeueObject(zombie)->parent(), &second.object());
}

TEST_F(Pools, ContentValidationNamesNullTemplatesAndNegativeCounts) {
  // Validate needs no world, so the manager can stand alone here.
  PoolManager pool;
  pool.ObjectsToPool = {templates.Make("Zombie"), TemplateRef{}};
  pool.spawnCount = -1;
  engine::FieldProblems problems;
  pool.Validate(problems);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0].field, "ObjectsToPool/1");
  EXPECT_EQ(problems[1].field, "spawnCount");
}

}  // namespace
