#pragma once
// The level's recycled objects, the engine's template pool keyed by template name. A dry queue
// never fails: a spare copy made at level start, or else a new inactive copy made on the spot,
// is handed out and joins the pool when it comes back.
#include <cstddef>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/service.h"
#include "engine/core/template_pool.h"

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
  // The running world's level pools, keyed by the template's name: two templates of one name
  // share a queue. Held by the world, so a parked object is never handed to another world.
  // Parked objects are handed out oldest first; the spare copies made ahead, outside the world,
  // for the moments a queue runs dry (a wave's end pays a coin for every ally at once) are
  // handed out where a new copy would be, in the order made, so play is as if each had been made
  // on the spot, but without cloning in the middle of a level. The pool always grows.
  using Pool = engine::TemplatePool<std::string>;
  static Pool& Pools();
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
