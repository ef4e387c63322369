#pragma once
// The one pool of the runtime: copies of templates kept switched off and handed out again,
// keyed by whatever the caller asks by (a template's name, its tag, the template itself). Pools
// differ in how a copy comes back. Parked: its user hands it back, and the oldest parked goes
// out first. Kept: every copy stays listed, and the first made under the key that is free goes
// out again, free meaning parked back with the pool (ParkKept) or passing the pool's free test.
// Either way a key may hold copies made ready ahead (outside the world until handed out, so making
// them runs no hook), handed out in the order they were made; a pool that grows makes a new copy
// when a key has none of those, one that does not says so with a null. The game's pools are
// settings of this one.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/ring_queue.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace engine {

template <class Key, class Hash = std::hash<Key>>
class TemplatePool {
 public:
  // What readies a copy as the pool makes it, before it is parked or handed out: nothing.
  struct NoPreparation {
    void operator()(SceneObject&) const {}
  };

  // Whether a kept copy may go out again; none: when it was parked back with the pool.
  using FreeTest = bool (*)(const SceneObject&);
  static bool SwitchedOffInTheScene(const SceneObject& copy) { return !copy.ActiveInHierarchy(); }
  enum class Reuse { Parked, Kept };

  explicit TemplatePool(bool grows = true) : grows_(grows) {}
  TemplatePool(Reuse reuse, FreeTest isFree, bool grows)
      : grows_(grows), reuse_(reuse), isFree_(isFree) {}

  bool Grows() const { return grows_; }
  // Forgets every key, its parked, ready (those are destroyed) and kept copies.
  void Clear() {
    keys_.clear();
    kept_.clear();
  }
  bool empty() const { return keys_.empty(); }
  // How many keys the pool holds copies or room for.
  size_t KeyCount() const { return keys_.size(); }
  size_t ParkedCount(const Key& key) const {
    auto it = keys_.find(key);
    return it == keys_.end() ? 0 : it->second.parked.size();
  }
  size_t ReadyCount(const Key& key) const {
    auto it = keys_.find(key);
    return it == keys_.end() ? 0 : it->second.ready.size();
  }

  // How many copies are listed under the key, and in all (a pool that keeps its copies).
  size_t KeptCount(const Key& key) const {
    return static_cast<size_t>(
        std::count_if(kept_.begin(), kept_.end(), [&](const KeptCopy& c) { return c.key == key; }));
  }
  size_t KeptCount() const { return kept_.size(); }
  // How many kept copies are parked back with the pool.
  size_t ParkedKeptCount() const {
    return static_cast<size_t>(
        std::count_if(kept_.begin(), kept_.end(), [](const KeptCopy& c) { return c.parked; }));
  }
  // Lists a copy the caller made under the key, to go out again once it is free.
  void Keep(const Key& key, SceneObject& object, bool parked = false) {
    kept_.push_back({key, Ref<SceneObject>(object), parked});
  }
  // Forgets the kept copies that went with their scene, so the list keeps to the live ones.
  void ForgetGone() {
    std::erase_if(kept_, [](const KeptCopy& c) { return !c.object; });
  }
  bool Keeps(const SceneObject& object) const {
    return std::any_of(kept_.begin(), kept_.end(),
                       [&](const KeptCopy& c) { return c.object.Get() == &object; });
  }
  // Marks a kept copy parked back with the pool (the caller switches it off); false when the
  // pool does not keep it.
  bool ParkKept(const SceneObject& object) {
    for (KeptCopy& c : kept_) {
      if (c.object.Get() != &object) continue;
      c.parked = true;
      return true;
    }
    return false;
  }
  // The first made of the copies kept under the key that is free, or null; a parked one is no
  // longer parked once handed out.
  SceneObject* TakeFree(const Key& key) {
    for (KeptCopy& c : kept_) {
      SceneObject* copy = c.object.Get();
      if (!copy || !(c.key == key)) continue;
      if (isFree_ ? isFree_(*copy) : c.parked) {
        c.parked = false;
        return copy;
      }
    }
    return nullptr;
  }

  // Makes room for this many parked copies under the key (none: the key is not made).
  void Reserve(const Key& key, size_t count) {
    if (count > 0) keys_[key].parked.reserve(count);
  }
  // Parks the object under the key; one already parked there is not added again, or it would
  // be handed out to two callers at once.
  void Park(const Key& key, SceneObject& object) {
    RingQueue<Ref<SceneObject>>& parked = keys_[key].parked;
    Ref<SceneObject> ref(object);
    if (!parked.contains(ref)) parked.push_back(ref);
  }
  // Makes this many switched-off copies of `source` ready under the key, beyond those parked.
  // `prepare(copy)` readies each as it is made (gives it room, marks it), and its components
  // make ready what their first showing needs.
  template <class Prepare = NoPreparation>
  void MakeReady(const Key& key, const SceneObject& source, size_t count, Prepare&& prepare = {}) {
    if (count == 0) return;
    auto& ready = keys_[key].ready;
    // Taken from the back, so the first made is the first handed out.
    ready.resize(ready.size() + count);
    for (size_t i = ready.size(); i-- > ready.size() - count;) {
      ready[i] = CopyTree(source);
      ready[i]->SetActive(false);
      prepare(*ready[i]);
      // What the copy's components would make as it joins the world, made now.
      World::PrepareSwitchedOff(*ready[i]);
    }
  }

  // The oldest parked copy under the key (the first free kept one, in a pool that keeps its
  // copies), or else a new switched-off one (see MakeCopy), or null from a pool that does not
  // grow and has none ready. The caller places and activates it.
  template <class Prepare = NoPreparation>
  SceneObject* Take(const Key& key, const SceneObject& source, World& world,
                    Transform* parent = nullptr, Prepare&& prepare = {}) {
    SceneObject* reused = reuse_ == Reuse::Parked ? TakeParked(key) : TakeFree(key);
    return reused ? reused : MakeCopy(key, source, world, parent, prepare);
  }
  // The oldest parked copy under the key, or null.
  SceneObject* TakeParked(const Key& key) {
    auto it = keys_.find(key);
    if (it == keys_.end()) return nullptr;
    RingQueue<Ref<SceneObject>>& parked = it->second.parked;
    // A parked copy can only be gone if something destroyed it behind the pool's back.
    while (!parked.empty()) {
      SceneObject* object = parked.front().Get();
      parked.pop_front();
      if (object) return object;
    }
    return nullptr;
  }
  // A switched-off copy joined to the world under `parent`: the first made of those ready under
  // the key, or else a new copy of `source`, readied by `prepare`, when the pool grows (null
  // when it does not). A pool that keeps its copies lists it under the key.
  template <class Prepare = NoPreparation>
  SceneObject* MakeCopy(const Key& key, const SceneObject& source, World& world,
                        Transform* parent = nullptr, Prepare&& prepare = {}) {
    std::unique_ptr<SceneObject> copy;
    auto it = keys_.find(key);
    if (it != keys_.end() && !it->second.ready.empty()) {
      copy = std::move(it->second.ready.back());
      it->second.ready.pop_back();
    } else if (grows_) {
      copy = CopyTree(source);
      prepare(*copy);
    } else {
      return nullptr;
    }
    copy->SetActive(false);
    SceneObject& adopted = world.Adopt(std::move(copy), parent);
    if (reuse_ == Reuse::Kept) Keep(key, adopted);
    return &adopted;
  }

 private:
  struct Copies {
    RingQueue<Ref<SceneObject>> parked;
    std::vector<std::unique_ptr<SceneObject>> ready;
  };
  // One list for every key, in the order made: a key's copies go out in that order, and a
  // pool that meets a new key takes no more from the heap than for any further copy.
  struct KeptCopy {
    Key key;
    Ref<SceneObject> object;
    bool parked = false;
  };
  bool grows_;
  Reuse reuse_ = Reuse::Parked;
  FreeTest isFree_ = nullptr;
  std::unordered_map<Key, Copies, Hash> keys_;
  std::vector<KeptCopy> kept_;
};

}  // namespace engine
