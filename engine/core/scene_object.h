#pragma once
// SceneObject and its Transform: the scene graph. An object owns its children and components;
// the World owns root objects (templates are owned by the content library and never active).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class SceneObject;
class World;

class Transform {
 public:
  SceneObject& object() const { return *object_; }

  Vec3 LocalPosition() const { return localPosition_; }
  Quat LocalRotation() const { return localRotation_; }
  Vec3 LocalScale() const { return localScale_; }
  void SetLocalPosition(const Vec3& p);
  void SetLocalRotation(const Quat& q);
  void SetLocalScale(const Vec3& s);
  // For a turn already of unit length to float precision (an animation's baked pose): stored as
  // given, its length not taken again. Taken by value, in registers: a turn just computed and
  // passed through memory in two halves is read back whole only after a stall.
  void SetUnitLocalRotation(Quat q);
  Vec3 LocalEulerAngles() const { return ToEulerDegrees(localRotation_); }
  void SetLocalEulerAngles(const Vec3& deg) { SetLocalRotation(EulerDegrees(deg)); }

  // World space.
  Vec3 Position() const;
  Quat Rotation() const;
  void SetPosition(const Vec3& p);
  void SetRotation(const Quat& q);
  void SetPositionAndRotation(const Vec3& p, const Quat& q);
  Vec3 EulerAngles() const { return ToEulerDegrees(Rotation()); }
  void SetEulerAngles(const Vec3& deg) { SetRotation(EulerDegrees(deg)); }
  Vec3 LossyScale() const;
  Vec3 Forward() const { return Rotation() * Vec3(0, 0, 1); }
  Vec3 Right() const { return Rotation() * Vec3(1, 0, 0); }
  Vec3 Up() const { return Rotation() * Vec3(0, 1, 0); }
  void LookAt(const Vec3& worldPoint, const Vec3& up = Vec3(0, 1, 0));
  void Translate(const Vec3& worldDelta) { SetPosition(Position() + worldDelta); }

  Mat4 LocalMatrix() const;
  Mat4 LocalToWorld() const;
  Mat4 WorldToLocal() const;
  Vec3 TransformPoint(const Vec3& p) const;
  Vec3 InverseTransformPoint(const Vec3& p) const;
  Vec3 TransformDirection(const Vec3& d) const { return Rotation() * d; }
  Vec3 InverseTransformDirection(const Vec3& d) const;

  // Hierarchy. Child index = place in the list.
  Transform* Parent() const;
  // keepWorld keeps the world pose; otherwise the local values stay as they are.
  void SetParent(Transform* parent, bool keepWorld = true);
  size_t ChildCount() const;
  // Makes room for this many children, so that parenting up to them asks for no memory.
  void ReserveChildren(size_t count);
  Transform& Child(size_t i) const;
  int SiblingIndex() const;
  // A descendant by a path of names ("Arm/Claw"), or null.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& ancestor) const;

  // Changes whenever this transform or one above it moves (for caches such as physics).
  uint64_t HierarchyStamp() const;
  // Changes whenever this transform itself moves; one above it may move without changing it.
  uint64_t OwnStamp() const { return stamp_; }

 private:
  friend class SceneObject;
  void Touch();

  SceneObject* object_ = nullptr;
  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1, 1, 1};
  uint64_t stamp_ = 0;
};

class SceneObject : public Object {
 public:
  explicit SceneObject(std::string name = "Object");
  ~SceneObject() override;
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  // A free-standing object tree (a template, or one being built before it joins a world).
  static std::unique_ptr<SceneObject> CreateDetached(std::string name);

  std::string name;
  std::string tag;

  int layer() const { return layer_; }
  void SetLayer(int layer);

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  SceneObject* parent() const { return parent_; }
  World* world() const { return world_; }
  // Templates and detached trees are in no world and never active.
  bool InWorld() const { return world_ != nullptr; }

  // First component that is, or derives from, T (interfaces included).
  template <class T>
  T* Get() const {
    for (const auto& c : components_)
      if (auto* t = ComponentCast<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  void GetAll(std::vector<T*>& out) const {
    for (const auto& c : components_)
      if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
  }
  // This object or the nearest descendant, depth first (inactive ones included when asked).
  template <class T>
  T* GetInChildren(bool includeInactive = false) const;
  // This object or the nearest ancestor.
  template <class T>
  T* GetInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
      if (T* t = o->Get<T>()) return t;
    return nullptr;
  }

  // Adds a component. On an active object its creation and enable hooks run inside the call.
  template <class T>
  T& Add() {
    auto c = std::make_unique<T>();
    T& ref = *c;
    AddComponent(std::move(c), ComponentTypeOf<T>());
    return ref;
  }
  Component& AddComponent(std::unique_ptr<Component> c, const ComponentType& type);
  size_t ComponentCount() const { return components_.size(); }
  // Makes room for this many components, so that adding up to them later takes no heap.
  void ReserveComponents(size_t count) { components_.reserve(count); }
  Component& ComponentAt(size_t i) const { return *components_[i]; }

  // Detaches a child (to move it elsewhere); the child keeps its subtree.
  std::unique_ptr<SceneObject> TakeChild(SceneObject& child);
  SceneObject& AddChild(std::unique_ptr<SceneObject> child);

 private:
  friend class Transform;
  friend class World;
  friend class Component;

  Transform transform_;
  SceneObject* parent_ = nullptr;
  World* world_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool keepAcrossLoads_ = false;
  bool destroyQueued_ = false;
  bool removePending_ = false;  // destroyed: its hooks have run, it leaves with the next sweep
  bool sweepChildren_ = false;
};

template <class T>
T* SceneObject::GetInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_ && InWorld()) return nullptr;
  if (T* t = Get<T>()) return t;
  for (const auto& c : children_) {
    if (!includeInactive && !c->activeSelf_) continue;
    if (T* t = c->GetInChildren<T>(includeInactive)) return t;
  }
  return nullptr;
}

template <class T>
T* Component::Get() const {
  return object_->Get<T>();
}

}  // namespace engine
