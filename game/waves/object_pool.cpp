#include "game/waves/object_pool.h"

#include <algorithm>

namespace game {

namespace {

// The queues as one of the world's services.
class ObjectPoolQueues : public engine::Service {
 public:
  explicit ObjectPoolQueues(engine::World&) {}
  ObjectPool::Queues queues;
};

}  // namespace

ObjectPool::Queues& ObjectPool::Pools() {
  return engine::World::Require().GetService<ObjectPoolQueues>().queues;
}

void ObjectPool::Enqueue(const engine::TemplateRef& prefab, engine::SceneObject& obj) {
  if (!prefab) return;
  Queue& queue = Pools()[prefab.root->name];
  engine::Ref<engine::SceneObject> ref(obj);
  // Returned twice (by its own timer and by a caller, say): one entry, or it would be handed
  // out to two callers at once.
  if (queue.contains(ref)) return;
  queue.push_back(ref);
}

void ObjectPool::Reserve(const engine::TemplateRef& prefab, size_t count) {
  if (prefab && count > 0) Pools()[prefab.root->name].reserve(count);
}

engine::SceneObject* ObjectPool::Dequeue(const engine::TemplateRef& prefab) {
  if (!prefab) return nullptr;
  engine::SceneObject* obj = nullptr;
  Queues& pools = Pools();
  auto it = pools.find(prefab.root->name);
  if (it != pools.end()) {
    // A parked object can only be gone if something destroyed it behind the pool's back.
    while (!obj && !it->second.empty()) {
      obj = it->second.front().Get();
      it->second.pop_front();
    }
  }
  if (!obj) obj = &CreateInactiveCopy(prefab);
  MarkPoolable(*obj, prefab);
  return obj;
}

engine::SceneObject& ObjectPool::CreateInactiveCopy(const engine::TemplateRef& prefab,
                                                    engine::Transform* parent) {
  std::unique_ptr<engine::SceneObject> copy = engine::CopyTree(*prefab.root);
  copy->SetActive(false);
  return engine::World::Require().Adopt(std::move(copy), parent);
}

IPoolable& ObjectPool::MarkPoolable(engine::SceneObject& obj, const engine::TemplateRef& prefab) {
  IPoolable* poolable = obj.Get<IPoolable>();
  if (!poolable) poolable = &obj.Add<Poolable>();
  poolable->SetPoolReferancePrefab(prefab);
  return *poolable;
}

}  // namespace game
