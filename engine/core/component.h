#pragma once
// Component: the unit of game behaviour. It belongs to one SceneObject and gets the hooks of
// the lifecycle and the frame from the World; see World for the exact order.
#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <vector>

#include "engine/core/component_type.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/slot_list.h"

namespace engine {

class SceneObject;
class Transform;
class World;
class Collider;
struct Collision;

class Component : public Object {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  ~Component() override;

  SceneObject& object() const { return *object_; }
  Transform& transform() const;
  World* world() const;
  const ComponentType& Type() const { return *type_; }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled and on an object that is active in the hierarchy.
  bool IsActiveAndEnabled() const;

  template <class T>
  T* Get() const;

  // Routines belong to this component: they end when its object stops being active.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  // Content description of this component's fields.
  virtual void Describe(Fields&) {}
  // Called by the content loader after the fields are loaded; report values that make no sense.
  virtual void Validate(FieldProblems&) const {}
  // Called by the content loader once the file's references are resolved: check what depends
  // on the objects they point at.
  virtual void ValidateReferences(FieldProblems&) const {}
  // Called by the content loader once a whole scene is built, template placements included:
  // check what depends on other objects of the scene (an effect that must be in its pools).
  virtual void ValidateInScene(const std::vector<SceneObject*>& /*sceneRoots*/,
                               FieldProblems&) const {}

  // Hooks, in lifecycle order. Override only what you need.
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  virtual void OnPhysicsStep() {}
  virtual void OnFrameUpdate() {}
  virtual void OnLateFrameUpdate() {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class SceneObject;
  friend class World;
  friend class RoutineScheduler;
  template <class T>
  friend ComponentType& ComponentTypeOf();

  SceneObject* object_ = nullptr;
  const ComponentType* type_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool prepared_ = false;  // its Prepare() ran (at most once, before its creation)
  bool live_ = false;      // OnEnable ran and OnDisable has not yet
  bool started_ = false;
  bool startQueued_ = false;
  bool destroyQueued_ = false;
  // Place in the world's list of each frame hook; UINT32_MAX when not listed.
  uint32_t hookIndex_[kFrameHookCount] = {UINT32_MAX, UINT32_MAX, UINT32_MAX};
  SlotList routines_;  // scheduler slots owned by this component
};

template <class T>
ComponentType& ComponentTypeOf() {
  static ComponentType type = [] {
    ComponentType t;
    t.name = DemangledName(typeid(T).name());
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
      t.create = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
    }
    if (!std::is_same_v<decltype(&T::OnFrameUpdate), void (Component::*)()>)
      t.hooks |= HookBit(FrameHook::FrameUpdate);
    if (!std::is_same_v<decltype(&T::OnLateFrameUpdate), void (Component::*)()>)
      t.hooks |= HookBit(FrameHook::LateFrameUpdate);
    if (!std::is_same_v<decltype(&T::OnPhysicsStep), void (Component::*)()>)
      t.hooks |= HookBit(FrameHook::PhysicsStep);
    // A type with a Prepare() has it called for each of its components in a tree that joins the
    // world switched off (a scene's hidden panel, a pool's parked copy), before any of its
    // hooks: what its first enabling would make (lists, room), it makes there, so that the
    // first showing in the middle of play asks nothing of the heap.
    if constexpr (requires(T & c) { c.Prepare(); }) {
      t.prepare = [](Component& c) { static_cast<T&>(c).Prepare(); };
    }
    if constexpr (requires(OperationList & l) { T::Operations(l); }) {
      OperationList list;
      T::Operations(list);
      t.operations = std::move(list.Ops());
    }
    return t;
  }();
  return type;
}

// dynamic_cast<T*> for components, remembered per dynamic type: finding a component by type is
// done every frame by much of the game (and by the UI layout for every element), and a
// dynamic_cast that misses compares type names character by character. For a given complete
// type the answer, and where the T part sits in the object, never change.
template <class T>
T* ComponentCast(Component* c) {
  if (!c) return nullptr;
  // Room for every component type the game has (about eighty) with space to spare: a full
  // table sends each type it lacks through a probe of every slot and then dynamic_cast.
  constexpr size_t kSlots = 256;
  constexpr std::ptrdiff_t kNotA = PTRDIFF_MIN;
  static const std::type_info* types[kSlots] = {};
  static std::ptrdiff_t offsets[kSlots];
  const std::type_info* type = &typeid(*c);
  size_t at =
      static_cast<size_t>((reinterpret_cast<uintptr_t>(type) * 0x9E3779B97F4A7C15ull) >> 56);
  for (size_t probe = 0; probe < kSlots; ++probe, at = (at + 1) % kSlots) {
    if (types[at] == type)
      return offsets[at] == kNotA ? nullptr
                                  : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + offsets[at]);
    if (types[at]) continue;
    T* t = dynamic_cast<T*>(c);
    offsets[at] = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : kNotA;
    types[at] = type;
    return t;
  }
  return dynamic_cast<T*>(c);  // more types asked for than slots: the plain way
}

}  // namespace engine
