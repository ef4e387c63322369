#pragma once
// The World runs the frame and the lifecycle. One world is current at a time; the static
// facades (Time, Scene, Scenes, Destroy, CreateCopy) act on it.
//
// The frame, in order:
//   1 input sampled  2 start phase  3 physics steps (OnPhysicsStep, world step, contact reports,
//   start phase; at most 5 per frame)  4 OnFrameUpdate  5 routines (next frame, seconds, until)
//   6 tweens  7 animation  8 OnLateFrameUpdate  9 rendering  10 end-of-frame routines
//   11 pending destroys, body removals, a requested level load.
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/scene_object.h"
#include "engine/core/service.h"

namespace engine {

// A number for each type a world is asked about (a service, a kept handle), the same in every
// world: where each world keeps its own one of that type, found without a search. Only the
// numbering is shared; nothing of any world is kept here.
size_t NextTypeSlot();
template <class T>
size_t TypeSlot() {
  static const size_t slot = NextTypeSlot();
  return slot;
}

// Where scenes come from (the content library in a real run; tests may supply their own).
class SceneSource {
 public:
  virtual ~SceneSource() = default;
  virtual int SceneCount() const = 0;
  // Whether BuildScene can build this index; a source may have scenes beyond the level order.
  virtual bool HasScene(int index) const { return index >= 0 && index < SceneCount(); }
  // Builds the scene's root objects, detached and fully wired, in file order.
  virtual std::vector<std::unique_ptr<SceneObject>> BuildScene(int index) = 0;
};

struct TimeState {
  float frameTime = 0;  // scaled, of the frame (or the step inside a physics step)
  float unscaledFrameTime = 0;
  float smoothedFrameTime = 1.f / 60.f;
  float stepTime = 0.02f;
  float scale = 1;
  double now = 0;  // scaled game time
  double physicsTime = 0;
  uint64_t frameCount = 0;
  int targetFrameRate = -1;
  bool inPhysicsStep = false;
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world the static facades use (the most recently constructed one that still lives).
  static World* Current();
  static World& Require();

  // Runs one frame of `realDt` seconds (scaled by the time scale).
  void Frame(float realDt);
  TimeState& time() { return time_; }
  RoutineScheduler& routines() { return routines_; }

  // Objects.
  SceneObject& CreateObject(std::string name, Transform* parent = nullptr);
  // Puts a detached tree into the world (at the root or under parent) and activates it.
  SceneObject& Adopt(std::unique_ptr<SceneObject> tree, Transform* parent = nullptr);
  // Prepare() of the components of a tree's parts that are switched off and not yet created,
  // as a tree that joins the world has them called: also for a detached tree made ready ahead
  // (a pool's spare copies), so that its joining in the middle of play makes nothing.
  static void PrepareSwitchedOff(SceneObject& tree);
  // Clones a tree (a template or a scene object) with its references remapped into the copy.
  SceneObject& CreateCopy(const SceneObject& source, Transform* parent = nullptr,
                          const Vec3* position = nullptr, const Quat* rotation = nullptr);
  void Destroy(SceneObject& object);
  void Destroy(Component& component);
  void KeepAcrossLoads(SceneObject& object);
  const std::vector<std::unique_ptr<SceneObject>>& Roots() const { return roots_; }

  // Scenes.
  void SetSceneSource(SceneSource* source) { scenes_ = source; }
  SceneSource* sceneSource() const { return scenes_; }
  // Takes effect at the end of the frame. Returns false (and logs) for an index out of range.
  bool LoadScene(int index);
  // Loads at once (start-up, tests): as if a frame had just ended with this request.
  void LoadSceneNow(int index);
  int ActiveSceneIndex() const { return activeScene_; }
  int SceneCount() const { return scenes_ ? scenes_->SceneCount() : 0; }

  // Finding.
  template <class T>
  T* FindFirst() const {
    for (const auto& r : roots_)
      if (T* t = FindIn<T>(*r)) return t;
    return nullptr;
  }
  template <class T>
  void FindAll(std::vector<T*>& out) const {
    for (const auto& r : roots_) FindAllIn<T>(*r, out);
  }
  SceneObject* FindWithTag(std::string_view tag) const;
  SceneObject* FindByName(std::string_view name) const;

  // Services.
  template <class T>
  T& GetService() {
    if (T* found = FindService<T>()) return *found;
    auto owned = std::make_unique<T>(*this);
    T& ref = *owned;
    services_.push_back({&typeid(T), std::move(owned)});
    KeepServiceSlot(TypeSlot<T>(), &ref);
    return ref;
  }
  template <class T>
  T* FindService() const {
    // Asked for many times a frame (a zombie's step asks for several): by the type's number,
    // no search.
    const size_t slot = TypeSlot<T>();
    if (slot < serviceSlots_.size() && serviceSlots_[slot])
      return static_cast<T*>(serviceSlots_[slot]);
    // Not made yet, or made under another number for the same type (two records of one type
    // in a program built from several libraries): by the type's record, then by its name.
    const std::type_info& type = typeid(T);
    for (auto& s : services_)
      if (s.type == &type || *s.type == type) {
        KeepServiceSlot(slot, s.service.get());
        return static_cast<T*>(s.service.get());
      }
    return nullptr;
  }
  void NotifyLayerChanged(SceneObject& o);

  // Lifecycle entry points used by SceneObject and Component.
  void ActivateTree(SceneObject& root);
  void DeactivateTree(SceneObject& root);
  void EnableComponent(Component& c);
  void DisableComponent(Component& c);

  size_t ObjectCount() const;

  // Changes whenever what the searches above can find may have changed: an object switched on
  // or off, joining, leaving or moving in the hierarchy, a component added, removed, enabled or
  // disabled. A search's answer kept with the stamp holds while the stamp does (tags, read by
  // FindWithTag, are set before an object joins).
  uint64_t StructureStamp() const { return structureStamp_; }
  void TouchStructure() { ++structureStamp_; }

 private:
  friend class Transform;
  friend class SceneObject;
  struct ServiceEntry {
    const std::type_info* type;
    std::unique_ptr<Service> service;
  };
  struct HookList {
    std::vector<Component*> items;  // null = removed, compacted at end of frame
    size_t live = 0;
  };

  template <class T>
  static T* FindIn(SceneObject& o) {
    if (!o.activeInHierarchy_) return nullptr;
    if (T* t = o.Get<T>()) return t;
    for (auto& c : o.children_)
      if (T* t = FindIn<T>(*c)) return t;
    return nullptr;
  }
  template <class T>
  static void FindAllIn(SceneObject& o, std::vector<T*>& out) {
    if (!o.activeInHierarchy_) return;
    o.GetAll<T>(out);
    for (auto& c : o.children_) FindAllIn<T>(*c, out);
  }

  // By index: a service may first be asked for (and so created) while the others are called.
  template <class F>
  void ForEachService(F&& f) {
    for (size_t i = 0; i < services_.size(); ++i) f(*services_[i].service);
  }
  void KeepServiceSlot(size_t slot, Service* service) const {
    if (slot >= serviceSlots_.size()) serviceSlots_.resize(slot + 1, nullptr);
    serviceSlots_[slot] = service;
  }
  void StartPhase();
  void RunHook(FrameHook hook);
  void EndOfFrame();
  void ProcessDestroys();
  void DestroyNow(SceneObject& object);
  void RemoveDestroyed();
  void RetireTree(SceneObject& o);
  void DestroyComponentNow(Component& c);
  void DestroyHooks(SceneObject& o);
  void CompactHookLists();
  void AttachTree(SceneObject& o);
  // The hook lists have room for every component the world holds, switched on or not, so that
  // switching on what was parked (a pool's copies) in the middle of play finds it made.
  void CountHooks(const Component& c, bool joins);
  void MakeHookRoom();
  void PerformSceneLoad(int index);

  TimeState time_;
  RoutineScheduler routines_;
  std::vector<ServiceEntry> services_;
  mutable std::vector<Service*> serviceSlots_;  // by TypeSlot; null where that type has none
  std::vector<std::unique_ptr<SceneObject>> roots_;
  HookList hookLists_[kFrameHookCount];
  size_t hookRoom_[kFrameHookCount] = {};  // components held that have each hook
  std::vector<Ref<Component>> startQueue_;
  std::vector<RefBase> pendingDestroys_;
  // Objects destroyed and waiting to leave their parent's list: taken out together, one pass
  // per list, so that emptying a pool of thousands costs no more per object than one.
  std::vector<SceneObject*> removals_;
  std::vector<std::unique_ptr<SceneObject>> removed_;
  SceneSource* scenes_ = nullptr;
  int activeScene_ = -1;
  uint64_t structureStamp_ = 0;
  int pendingScene_ = -1;
  double physicsAccumulator_ = 0;
  World* previous_ = nullptr;
};

// A detached copy of a tree: described fields copied, references that pointed inside the source
// pointed at the matching part of the copy, references elsewhere kept. No hooks run.
std::unique_ptr<SceneObject> CopyTree(const SceneObject& source);

// Makes a world the current one for as long as it lives, then gives the place back: a second
// world driven beside the first (a replay beside a game, two worlds in one test) loads its
// scenes and runs its hooks as itself, as its frames already do.
class CurrentWorld {
 public:
  explicit CurrentWorld(World& world);
  ~CurrentWorld();
  CurrentWorld(const CurrentWorld&) = delete;
  CurrentWorld& operator=(const CurrentWorld&) = delete;

 private:
  World* outer_;
};

// Static facades over the current world, in the words the game uses.
class Scene {
 public:
  template <class T>
  static T* FindFirst() {
    return World::Require().FindFirst<T>();
  }
  static SceneObject* FindWithTag(std::string_view tag) {
    return World::Require().FindWithTag(tag);
  }
};

class Scenes {
 public:
  static void Load(int index) { World::Require().LoadScene(index); }
  static int ActiveIndex() { return World::Require().ActiveSceneIndex(); }
  static int Count() { return World::Require().SceneCount(); }
};

inline void Destroy(SceneObject& o) {
  World::Require().Destroy(o);
}
inline void Destroy(Component& c) {
  World::Require().Destroy(c);
}
inline void KeepAcrossLoads(SceneObject& o) {
  World::Require().KeepAcrossLoads(o);
}
SceneObject& CreateCopy(const TemplateRef& tmpl, Transform* parent = nullptr);
SceneObject& CreateCopy(const TemplateRef& tmpl, const Vec3& position, const Quat& rotation,
                        Transform* parent = nullptr);
SceneObject& CreateCopy(const SceneObject& source, Transform* parent = nullptr);

}  // namespace engine
