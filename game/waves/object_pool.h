#pragma once
// Recycled objects, one first-in-first-out queue per template name. A dry queue never fails: a
// new inactive copy is made on the spot and joins the pool when it comes back.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/service.h"

namespace game {

// The template a pooled object was copied from, so it can go back to the right queue.
class IPoolable {
 public:
  virtual ~IPoolable() = default;
  virtual const engine::TemplateRef& PoolReferancePrefab() const = 0;
  virtual void SetPoolReferancePrefab(const engine::TemplateRef& prefab) = 0;
};

class Poolable : public engine::Component, public IPoolable {
 public:
  engine::TemplateRef poolReferancePrefab;

  const engine::TemplateRef& PoolReferancePrefab() const override { return poolReferancePrefab; }
  void SetPoolReferancePrefab(const engine::TemplateRef& prefab) override {
    poolReferancePrefab = prefab;
  }
  void Describe(engine::Fields& f) override { f("poolReferancePrefab", poolReferancePrefab); }
};

// A first-in-first-out queue in one ring of storage: a queue that objects pass through all
// level long takes from the heap only when it holds more than ever before (a deque would take
// and give back a block for every few hundred that pass).
template <class T>
class RingQueue {
 public:
  bool empty() const { return count_ == 0; }
  size_t size() const { return count_; }
  void reserve(size_t n) {
    if (n > items_.size()) Regrow(n);
  }
  void push_back(const T& item) {
    if (count_ == items_.size()) Regrow(std::max<size_t>(16, items_.size() * 2));
    items_[(head_ + count_) % items_.size()] = item;
    ++count_;
  }
  T& front() { return items_[head_]; }
  void pop_front() {
    items_[head_] = T();
    head_ = (head_ + 1) % items_.size();
    --count_;
  }
  bool contains(const T& item) const {
    for (size_t i = 0; i < count_; ++i)
      if (items_[(head_ + i) % items_.size()] == item) return true;
    return false;
  }

 private:
  void Regrow(size_t capacity) {
    std::vector<T> grown(capacity);
    for (size_t i = 0; i < count_; ++i) grown[i] = std::move(items_[(head_ + i) % items_.size()]);
    items_.swap(grown);
    head_ = 0;
  }
  std::vector<T> items_;
  size_t head_ = 0, count_ = 0;
};

class ObjectPool {
 public:
  using Queue = RingQueue<engine::Ref<engine::SceneObject>>;
  using Queues = std::unordered_map<std::string, Queue>;
  // The running world's queues, keyed by the template's name: two templates of one name share
  // a queue. Held by the world, so a parked object is never handed to another world.
  static Queues& Pools();
  // Copies made ahead, outside the world, for the moments a queue runs dry (a wave's end pays
  // a coin for every ally at once): handed out where a new copy would be, in the same order, so
  // play is as if each had been made on the spot, but without cloning in the middle of a level.
  using Spares = std::unordered_map<std::string, std::vector<std::unique_ptr<engine::SceneObject>>>;
  static Spares& SpareCopies();
  // Makes this many spare copies of the template ready, beyond its queue.
  static void MakeSpares(const engine::TemplateRef& prefab, size_t count);

  // Makes room in the template's queue for this many parked objects (none: no queue made).
  static void Reserve(const engine::TemplateRef& prefab, size_t count);
  // Appends the object to its template's queue; an object already queued is not added again.
  static void Enqueue(const engine::TemplateRef& prefab, engine::SceneObject& obj);
  // The oldest parked object of the template, or a new inactive copy at the scene root; either
  // way marked with its template. The caller places and activates it.
  static engine::SceneObject* Dequeue(const engine::TemplateRef& prefab);

  // An inactive copy of a template: no hook runs until someone activates it.
  static engine::SceneObject& CreateInactiveCopy(const engine::TemplateRef& prefab,
                                                 engine::Transform* parent = nullptr);
  // The object's IPoolable, a Poolable added when it has none.
  static IPoolable& MarkPoolable(engine::SceneObject& obj, const engine::TemplateRef& prefab);
};

}  // namespace game
