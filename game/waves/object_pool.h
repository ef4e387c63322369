#pragma once
// Recycled objects, one first-in-first-out queue per template name. A dry queue never fails: a
// new inactive copy is made on the spot and joins the pool when it comes back.
#include <deque>
#include <string>
#include <unordered_map>

#include "engine/core/engine.h"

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

class ObjectPool {
 public:
  using Queue = std::deque<engine::Ref<engine::SceneObject>>;
  // Keyed by the template's name: two templates of one name share a queue.
  static inline std::unordered_map<std::string, Queue> pools;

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
