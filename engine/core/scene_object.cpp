/*
 * Carries out the pose maths, reparenting and on/off switching of the scene graph. World poses are
 * not cached: each query climbs the parent chain and combines local values, while world setters
 * convert into the parent's space and store local ones. Setters draw a fresh number from one
 * shared counter, which lets outside caches notice movement. Ownership sits in the parent's child
 * list or the world's root list, and reparenting moves it between them. Hooks are left to the
 * World; in a detached tree the switches only record their flags.
 */
#include "engine/core/scene_object.h"

#include <cxxabi.h>
#include <algorithm>

#include "engine/core/world.h"

namespace engine {
namespace {
// Shared by every transform, so a new stamp is larger than all earlier ones. It is a plain
// integer, so transforms must not be changed from two threads at once.
uint64_t g_transformStamp = 0;
}

std::string DemangledName(const char* mangled) {
  int status = 0;
  // The demangler allocates the result with malloc, hence the free below. On failure it returns
  // null and the mangled name is used instead.
  char* name = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string out = status == 0 && name ? name : mangled;
  std::free(name);
  // Keeps what follows the last "::", so "engine::Transform" becomes "Transform".
  auto colon = out.rfind("::");
  return colon == std::string::npos ? out : out.substr(colon + 2);
}

namespace detail {
Object* ObjectAsObject(SceneObject& o) {
  return &o;
}
bool IsSceneObject(Object* o) {
  return dynamic_cast<SceneObject*>(o) != nullptr;
}
}  // namespace detail

// ---- Transform ----

void Transform::Touch() {
  stamp_ = ++g_transformStamp;
}

// Takes the newest stamp on the way to the root. With 5 here and 9 on the parent it gives 9;
// touching either one next yields 10, so the result changes whichever of them moved.
uint64_t Transform::HierarchyStamp() const {
  uint64_t s = stamp_;
  for (SceneObject* p = object_->parent_; p; p = p->parent_) s = std::max(s, p->transform_.stamp_);
  return s;
}

void Transform::SetLocalPosition(const Vec3& p) {
  localPosition_ = p;
  Touch();
}
void Transform::SetLocalRotation(const Quat& q) {
  // Exactly glm::normalize, without its division where the length comes out as exactly one
  // (as it does for most turns made from angles): scaling by 1 / 1 changes no bit. The length
  // is taken once (normalize would take it again): a crowd's posing turns thousands a frame.
  float length = glm::length(q);
  if (length == 1.f) {
    localRotation_ = q;
  } else if (length <= 0.f) {
    // A zero quaternion has no direction to normalize, so it becomes the identity turn (w comes
    // first).
    localRotation_ = Quat(1, 0, 0, 0);
  } else {
    float inverse = 1.f / length;
    localRotation_ = Quat(q.w * inverse, q.x * inverse, q.y * inverse, q.z * inverse);
  }
  Touch();
}
void Transform::SetUnitLocalRotation(Quat q) {
  localRotation_ = q;
  Touch();
}
void Transform::SetLocalScale(const Vec3& s) {
  localScale_ = s;
  Touch();
}

Mat4 Transform::LocalMatrix() const {
  Mat4 m = glm::mat4_cast(localRotation_);
  // Scaling the rotation's columns applies scale first, then rotation, then the translation in the
  // last column.
  m[0] *= localScale_.x;
  m[1] *= localScale_.y;
  m[2] *= localScale_.z;
  m[3] = Vec4(localPosition_, 1);
  return m;
}

Mat4 Transform::LocalToWorld() const {
  Mat4 m = LocalMatrix();
  // Each ancestor multiplies from the left, giving root * ... * parent * local.
  for (SceneObject* p = object_->parent_; p; p = p->parent_) m = p->transform_.LocalMatrix() * m;
  return m;
}

Mat4 Transform::WorldToLocal() const {
  return glm::inverse(LocalToWorld());
}

Vec3 Transform::Position() const {
  if (!object_->parent_) return localPosition_;
  // An object's own turn and scale do not move its origin, so the parent's matrix is enough.
  return Vec3(object_->parent_->transform_.LocalToWorld() * Vec4(localPosition_, 1));
}

Quat Transform::Rotation() const {
  Quat q = localRotation_;
  for (SceneObject* p = object_->parent_; p; p = p->parent_) q = p->transform_.localRotation_ * q;
  return q;
}

Vec3 Transform::LossyScale() const {
  Vec3 s = localScale_;
  // Multiplies axis by axis and ignores turns, so it is inexact for a turned child under uneven
  // scale. Under a parent scaled (2, 1, 1), a child turned 90 degrees about z still reports (2, 1,
  // 1), although its y axis is the one stretched.
  for (SceneObject* p = object_->parent_; p; p = p->parent_) s *= p->transform_.localScale_;
  return s;
}

void Transform::SetPosition(const Vec3& p) {
  if (!object_->parent_) {
    SetLocalPosition(p);
  } else {
    SetLocalPosition(Vec3(object_->parent_->transform_.WorldToLocal() * Vec4(p, 1)));
  }
}

void Transform::SetRotation(const Quat& q) {
  if (!object_->parent_) {
    SetLocalRotation(q);
  } else {
    // World turn = parent turn * local turn, so the parent's inverse goes on the left.
    SetLocalRotation(glm::inverse(object_->parent_->transform_.Rotation()) * q);
  }
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
  SetPosition(p);
  SetRotation(q);
}

void Transform::LookAt(const Vec3& worldPoint, const Vec3& up) {
  Vec3 d = worldPoint - Position();
  // Closer than about a millionth of a unit there is no usable direction, so the rotation is left
  // alone.
  if (glm::dot(d, d) < 1e-12f) return;
  SetRotation(LookRotation(d, up));
}

Vec3 Transform::TransformPoint(const Vec3& p) const {
  return Vec3(LocalToWorld() * Vec4(p, 1));
}
Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
  return Vec3(WorldToLocal() * Vec4(p, 1));
}
// Undoes rotation only; unlike InverseTransformPoint, it ignores position and scale.
Vec3 Transform::InverseTransformDirection(const Vec3& d) const {
  return glm::inverse(Rotation()) * d;
}

Transform* Transform::Parent() const {
  return object_->parent_ ? &object_->parent_->transform_ : nullptr;
}

size_t Transform::ChildCount() const {
  return object_->children_.size();
}
void Transform::ReserveChildren(size_t count) {
  object_->children_.reserve(count);
}
Transform& Transform::Child(size_t i) const {
  return object_->children_.at(i)->transform_;
}

// A root reports 0, whatever its place in the world's root list.
int Transform::SiblingIndex() const {
  SceneObject* p = object_->parent_;
  if (!p) return 0;
  for (size_t i = 0; i < p->children_.size(); ++i)
    if (p->children_[i].get() == object_) return static_cast<int>(i);
  return 0;
}

// Takes the first child with a matching name at each level and never backtracks: if only the
// second of two "Arm" children has a "Claw", "Arm/Claw" gives null. Inactive children count, and
// an empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
  const SceneObject* at = object_;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    const SceneObject* next = nullptr;
    for (const auto& c : at->children_)
      if (c->name == head) {
        next = c.get();
        break;
      }
    if (!next) return nullptr;
    at = next;
  }
  return const_cast<Transform*>(&at->transform_);
}

// A transform counts as a child of itself; SetParent relies on that to refuse parenting an object
// to itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const SceneObject* o = object_; o; o = o->parent_)
    if (&o->transform_ == &ancestor) return true;
  return false;
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
  SceneObject& self = *object_;
  SceneObject* newParent = parent ? parent->object_ : nullptr;
  if (newParent == self.parent_) return;
  if (newParent && newParent->transform_.IsChildOf(self.transform_)) return;  // no cycles
  // The world pose must be read while the old parent chain is still in place.
  Vec3 pos = Position();
  Quat rot = Rotation();
  Vec3 scale = LossyScale();
  World* world = self.world_;
  std::unique_ptr<SceneObject> owned;
  if (self.parent_) {
    owned = self.parent_->TakeChild(self);
  } else if (world) {
    auto& roots = world->roots_;
    auto it = std::find_if(roots.begin(), roots.end(), [&](auto& r) { return r.get() == &self; });
    owned = std::move(*it);
    roots.erase(it);
  } else {
    return;  // a detached root is owned by whoever made it
  }
  // Remembered from before the move, because hooks run only if the active state differs under the
  // new parent.
  bool wasActive = self.activeInHierarchy_;
  if (world) world->TouchStructure();
  if (newParent) {
    newParent->children_.push_back(std::move(owned));
    self.parent_ = newParent;
  } else {
    world->roots_.push_back(std::move(owned));
    self.parent_ = nullptr;
  }
  if (keepWorld) {
    Vec3 parentScale = newParent ? newParent->transform_.LossyScale() : Vec3(1);
    SetPosition(pos);
    SetRotation(rot);
    // A world scale of 4 under a parent of scale 2 becomes a local scale of 2.
    SetLocalScale(scale / parentScale);
  }
  // Needed when keepWorld is false, as no setter has run: the new stamp tells caches of this
  // object and its descendants that their world pose may differ.
  Touch();
  if (world) {
    // Done last, so hooks see the final parent and pose.
    bool nowActive = self.activeSelf_ && (!newParent || newParent->activeInHierarchy_);
    if (wasActive && !nowActive) world->DeactivateTree(self);
    if (!wasActive && nowActive) world->ActivateTree(self);
  }
}

// ---- SceneObject ----

SceneObject::SceneObject(std::string n) : name(std::move(n)) {
  // The transform keeps this address, so the object must stay where it was built.
  transform_.object_ = this;
}

SceneObject::~SceneObject() {
  // Children go before this object's own components; the default member order would destroy
  // components first.
  children_.clear();
  components_.clear();
}

std::unique_ptr<SceneObject> SceneObject::CreateDetached(std::string name) {
  return std::make_unique<SceneObject>(std::move(name));
}

void SceneObject::SetLayer(int layer) {
  // Layers run from 0 to 31; other values are ignored. Children keep their own layer.
  if (layer < 0 || layer > 31 || layer == layer_) return;
  layer_ = layer;
  if (world_) world_->NotifyLayerChanged(*this);
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // One queued for destroy is still there until the frame ends, so it can still be switched off.
  if (!world_ || (destroyQueued_ && active)) return;
  bool parentActive = !parent_ || parent_->activeInHierarchy_;
  // Under an inactive parent only the flag changes; ActivateTree reads it once the parent comes
  // on.
  if (!parentActive) return;
  if (active) {
    world_->ActivateTree(*this);
  } else {
    world_->DeactivateTree(*this);
  }
}

Component& SceneObject::AddComponent(std::unique_ptr<Component> c, const ComponentType& type) {
  Component& ref = *c;
  ref.object_ = this;
  ref.type_ = &type;
  components_.push_back(std::move(c));
  if (world_) {
    world_->TouchStructure();
    // Counted before enabling, so the hook lists have room when the component enters them.
    world_->CountHooks(ref, true);
    world_->MakeHookRoom();
  }
  if (world_ && activeInHierarchy_) {
    // Set before the hook, so that switching the object off and on inside OnCreate does not create
    // the component twice.
    ref.created_ = true;
    ref.OnCreate();
    // OnCreate may have disabled the component, switched off the object, or toggled the component
    // so that it is already live. Enabling it again would list it twice for each frame hook.
    if (ref.enabled_ && activeInHierarchy_ && !ref.live_) world_->EnableComponent(ref);
  }
  return ref;
}

// Only unlinks: the child's world and active flag stay as they were, for the caller to settle.
// Returns null if the object is not a child of this one.
std::unique_ptr<SceneObject> SceneObject::TakeChild(SceneObject& child) {
  auto it =
      std::find_if(children_.begin(), children_.end(), [&](auto& c) { return c.get() == &child; });
  if (it == children_.end()) return nullptr;
  std::unique_ptr<SceneObject> owned = std::move(*it);
  children_.erase(it);
  owned->parent_ = nullptr;
  return owned;
}

// Only links: World::Adopt attaches the tree to the world beforehand and activates it afterwards.
SceneObject& SceneObject::AddChild(std::unique_ptr<SceneObject> child) {
  child->parent_ = this;
  SceneObject& ref = *child;
  children_.push_back(std::move(child));
  return ref;
}

// ---- Component ----

Component::~Component() = default;

Transform& Component::transform() const {
  return object_->transform();
}
World* Component::world() const {
  return object_ ? object_->world_ : nullptr;
}

bool Component::IsActiveAndEnabled() const {
  return enabled_ && object_ && object_->world_ && object_->activeInHierarchy_;
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  World* w = world();
  // Before creation only the flag is stored, and ActivateTree acts on it after OnCreate. A
  // component queued for destroy can still be disabled, but not enabled again.
  if (!w || !object_->activeInHierarchy_ || !created_ || (destroyQueued_ && enabled)) return;
  if (enabled) {
    if (!live_) w->EnableComponent(*this);
  } else {
    if (live_) w->DisableComponent(*this);
  }
}

RoutineHandle Component::StartRoutine(Routine routine) {
  // A routine needs an active object; the component itself may be switched off.
  World* w = world();
  // Routines are created suspended, so one dropped here has not run any of its body.
  if (!w) return {};
  return w->routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
  if (World* w = world()) w->routines().Stop(handle);
}

void Component::StopAllRoutines() {
  if (World* w = world()) w->routines().StopAll(*this);
}

}  // namespace engine
