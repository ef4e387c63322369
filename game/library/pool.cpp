/*
 * Keeps switched-off copies of templates and looks them up by the template's tag. OnCreate
 * publishes the pool through the world's handles, where Singelton finds it; OnStart then empties
 * the store and makes each item's copies. Get prefers a free copy and falls back on MakeCopy.
 */
#include "game/library/pool.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "game/core/world_handles.h"

namespace kit::pool {

void PoolItem::Describe(engine::Fields& f) {
  f("prefab", prefab);
  f("amount", amount);
  f("expandable", expandable);
}

void Pool::Describe(engine::Fields& f) {
  f("items", items);
}

void Pool::Validate(engine::FieldProblems& problems) const {
  for (size_t i = 0; i < items.size(); ++i) {
    std::string at = "items/" + std::to_string(i);
    if (!items[i].prefab) problems.push_back({at + "/prefab", "a pool item needs a template"});
    if (items[i].amount < 0)
      problems.push_back({at + "/amount", "the number of copies cannot be negative"});
  }
}

Pool* Pool::Singelton() {
  engine::World* world = engine::World::Current();
  if (!world) return nullptr;
  return world->GetService<game::WorldHandles>().Get<Pool>();
}

void Pool::OnCreate() {
  // Kept by the world, so the handle empties itself when the pool dies with its level.
  world()->GetService<game::WorldHandles>().Set<Pool>(this);
}

void Pool::OnStart() {
  pooledItems_.Clear();
  for (const PoolItem& item : items)
    for (int i = 0; i < item.amount; ++i) MakeCopy(item);
}

// Switched off before it is kept, because being inactive is what marks a copy as free.
engine::SceneObject& Pool::MakeCopy(const PoolItem& item) {
  engine::SceneObject& copy = engine::CreateCopy(item.prefab);
  copy.SetActive(false);
  pooledItems_.Keep(item.prefab.root->tag, copy);
  return copy;
}

engine::SceneObject* Pool::Get(const std::string& tag) {
  if (engine::SceneObject* free = pooledItems_.TakeFree(tag)) return free;
  for (const PoolItem& item : items) {
    // When several items share a tag, those that cannot grow are passed over and the first
    // expandable one supplies the copy.
    if (item.prefab && item.prefab.root->tag == tag && item.expandable) return &MakeCopy(item);
  }
  return nullptr;
}

}  // namespace kit::pool
