#include "game/waves/object_pool.h"

#include <algorithm>

namespace game {

namespace {

// The queues as one of the world's services.
class ObjectPoolQueues : public engine::Service {
 public:
  explicit ObjectPoolQueues(engine::World&) {}
  ObjectPool::Queues queues;
  ObjectPool::Spares spares;
};

// An inactive copy with room for the components a pooled object gains after it is made (the
// mark of its pool, a zombie's body on its first walk), so gaining them takes no heap in play.
std::unique_ptr<engine::SceneObject> NewCopy(const engine::TemplateRef& prefab) {
  constexpr size_t kGainedComponents = 2;
  std::unique_ptr<engine::SceneObject> copy = engine::CopyTree(*prefab.root);
  copy->ReserveComponents(copy->ComponentCount() + kGainedComponents);
  copy->SetActive(false);
  return copy;
}

}  // namespace

ObjectPool::Queues& ObjectPool::Pools() {
  return engine::World::Require().GetService<ObjectPoolQueues>().queues;
}

ObjectPool::Spares& ObjectPool::SpareCopies() {
  return engine::World::Require().GetService<ObjectPoolQueues>().spares;
}

void ObjectPool::MakeSpares(const engine::TemplateRef& prefab, size_t count) {
  if (!prefab || count == 0) return;
  auto& spares = SpareCopies()[prefab.root->name];
  spares.reserve(spares.size() + count);
  // Taken from the back, so the first made is the first handed out.
  spares.resize(spares.size() + count);
  for (size_t i = spares.size(); i-- > spares.size() - count;) {
    spares[i] = NewCopy(prefab);
    MarkPoolable(*spares[i], prefab);
  }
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
  std::unique_ptr<engine::SceneObject> copy;
  auto spares = SpareCopies().find(prefab.root->name);
  if (spares != SpareCopies().end() && !spares->second.empty()) {
    copy = std::move(spares->second.back());
    spares->second.pop_back();
  } else {
    copy = NewCopy(prefab);
  }
  return engine::World::Require().Adopt(std::move(copy), parent);
}

IPoolable& ObjectPool::MarkPoolable(engine::SceneObject& obj, const engine::TemplateRef& prefab) {
  IPoolable* poolable = obj.Get<IPoolable>();
  if (!poolable) poolable = &obj.Add<Poolable>();
  poolable->SetPoolReferancePrefab(prefab);
  return *poolable;
}

}  // namespace game
