#pragma once
// LiveList: the components of one kind that a world has switched on, kept by the components
// themselves (they add themselves when enabled), so that a per-frame question such as "the
// main camera" or "the UI roots" never means searching every object of a crowded scene.
// Entries stay listed after they switch off; readers skip what is gone, inactive or disabled,
// and the list drops destroyed entries as it goes. The order is the scene's hierarchy order,
// re-established whenever something new joins.
#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/core/service.h"

namespace engine {

class World;

// a comes before b in the depth-first order of the world's objects (parents before children).
bool BeforeInHierarchy(const World& world, const SceneObject& a, const SceneObject& b);

template <class T>
class LiveList : public Service {
 public:
  // Room for a phone screen's UI of a few hundred elements from the start: panels first shown in
  // the middle of play add their elements without growing the list.
  explicit LiveList(World& world) : world_(world) { items_.reserve(kRoom); }

  // Adds once; a second add of a listed item does nothing.
  void Add(T& item) {
    for (const Ref<T>& r : items_)
      if (r.Get() == &item) return;
    items_.push_back(Ref<T>(item));
    sorted_ = false;
  }
  // Marks the order as possibly stale (an item moved in the hierarchy).
  void Resort() { sorted_ = false; }

  // The listed items still alive, in hierarchy order, that `keep` accepts.
  template <class Keep>
  void Collect(std::vector<T*>& out, Keep keep) {
    out.clear();
    Tidy();
    for (const Ref<T>& r : items_)
      if (T* t = r.Get(); keep(*t)) out.push_back(t);
  }
  // The first of them, or null.
  template <class Keep>
  T* First(Keep keep) {
    Tidy();
    for (const Ref<T>& r : items_)
      if (T* t = r.Get(); keep(*t)) return t;
    return nullptr;
  }

 private:
  void Tidy() {
    std::erase_if(items_, [](const Ref<T>& r) { return !r.Get(); });
    if (sorted_) return;
    // An insertion sort: stable like std::stable_sort, with no buffer from the heap, and quick
    // on a list that is in order but for the few items added since it last was.
    for (size_t i = 1; i < items_.size(); ++i)
      for (size_t j = i;
           j > 0 && BeforeInHierarchy(world_, items_[j]->object(), items_[j - 1]->object()); --j)
        std::swap(items_[j], items_[j - 1]);
    sorted_ = true;
  }

  static constexpr size_t kRoom = 512;
  const World& world_;
  std::vector<Ref<T>> items_;
  bool sorted_ = true;
};

}  // namespace engine
