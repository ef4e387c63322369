#include "engine/core/world.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/prefetch.h"
#include "engine/core/time.h"

namespace engine {
namespace {
World* g_current = nullptr;

// At most this many physics steps a frame: a frame that fell further behind drops the rest
// instead of spiralling.
constexpr int kMaxStepsPerFrame = 5;
// Rounding slack on the step accumulator, so that a frame exactly one step long runs its step.
constexpr double kStepSlack = 1e-7;
// The newest frame's weight in the running average of frame times.
constexpr float kFrameTimeSmoothing = 0.1f;
// Sweeps of the old scene's roots on a scene load: its hooks may create more roots as it goes,
// and a hook that keeps spawning must not keep the load from finishing.
constexpr int kMaxLoadSweeps = 8;

// ---- copying described fields between two components of one type ----

struct FieldRecord {
  void* value;
  const FieldType* type;
};

class CollectFields : public Fields {
 public:
  explicit CollectFields(std::vector<FieldRecord>& out) : out_(out) {}
  void Visit(const char*, void* value, const FieldType& type) override {
    out_.push_back({value, &type});
  }

 private:
  std::vector<FieldRecord>& out_;
};

class AssignFields : public Fields {
 public:
  explicit AssignFields(const std::vector<FieldRecord>& from) : from_(from) {}
  void Visit(const char*, void* value, const FieldType& type) override {
    if (next_ < from_.size() && from_[next_].type == &type) type.copy(value, from_[next_].value);
    ++next_;
  }

 private:
  const std::vector<FieldRecord>& from_;
  size_t next_ = 0;
};

struct CopyMap {
  std::vector<std::pair<Object*, Object*>> pairs;  // source -> copy, sorted by source
  Object* Find(Object* source) const {
    auto it = std::lower_bound(pairs.begin(), pairs.end(), source,
                               [](const auto& p, Object* k) { return p.first < k; });
    return it != pairs.end() && it->first == source ? it->second : nullptr;
  }
};

bool HoldsReferences(const FieldType& t) {
  switch (t.kind) {
    case FieldKind::Ref:
    case FieldKind::Struct:
      return true;
    case FieldKind::Array:
      return HoldsReferences(*t.element);
    default:
      return false;
  }
}

// Points references that aimed inside the source tree at the matching part of the copy.
class RemapFields : public Fields {
 public:
  explicit RemapFields(const CopyMap& map) : map_(map) {}
  void Visit(const char*, void* value, const FieldType& type) override {
    switch (type.kind) {
      case FieldKind::Ref: {
        auto* ref = static_cast<RefBase*>(value);
        if (Object* target = ref->Target())
          if (Object* mapped = map_.Find(target)) ref->Reset(mapped);
        break;
      }
      case FieldKind::Struct:
        type.describe(value, *this);
        break;
      case FieldKind::Array:
        if (HoldsReferences(*type.element)) {
          size_t n = type.arraySize(value);
          for (size_t i = 0; i < n; ++i) Visit(nullptr, type.arrayAt(value, i), *type.element);
        }
        break;
      default:
        break;
    }
  }

 private:
  const CopyMap& map_;
};

}  // namespace

// Builds a detached copy of `src`; records every source -> copy pair.
static std::unique_ptr<SceneObject> CloneTree(const SceneObject& src, CopyMap& map,
                                              std::vector<Component*>& made) {
  auto copy = std::make_unique<SceneObject>(src.name);
  copy->tag = src.tag;
  copy->SetLayer(src.layer());
  copy->SetActive(src.ActiveSelf());
  const Transform& st = src.transform();
  copy->transform().SetLocalPosition(st.LocalPosition());
  copy->transform().SetLocalRotation(st.LocalRotation());
  copy->transform().SetLocalScale(st.LocalScale());
  map.pairs.push_back({const_cast<SceneObject*>(&src), copy.get()});

  static thread_local std::vector<FieldRecord> records;
  for (size_t i = 0; i < src.ComponentCount(); ++i) {
    Component& sc = src.ComponentAt(i);
    const ComponentType& type = sc.Type();
    if (!type.create) {
      Log::Error("cannot copy component ", type.name, " of ", src.name, ": it has no factory");
      continue;
    }
    std::unique_ptr<Component> nc = type.create();
    nc->SetEnabled(sc.enabled());
    records.clear();
    CollectFields collect(records);
    sc.Describe(collect);
    AssignFields assign(records);
    nc->Describe(assign);
    map.pairs.push_back({&sc, nc.get()});
    made.push_back(nc.get());
    copy->AddComponent(std::move(nc), type);
  }
  for (size_t i = 0; i < st.ChildCount(); ++i)
    copy->AddChild(CloneTree(st.Child(i).object(), map, made));
  return copy;
}

World::World() : previous_(g_current) {
  g_current = this;
  // A frame's destroys: a big catch drops a body for each zombie on the claw at once.
  pendingDestroys_.reserve(256);
  // The objects at the root, a level's crowd among them as its zombies are set down from their
  // pool: room for a big one.
  roots_.reserve(1024);
}

World::~World() {
  // By index: disable hooks may still create objects at the root.
  for (size_t i = 0; i < roots_.size(); ++i)
    if (roots_[i]->activeInHierarchy_) DeactivateTree(*roots_[i]);
  roots_.clear();
  serviceSlots_.clear();
  services_.clear();
  g_current = previous_;
}

CurrentWorld::CurrentWorld(World& world) : outer_(g_current) {
  g_current = &world;
}

CurrentWorld::~CurrentWorld() {
  g_current = outer_;
}

size_t NextTypeSlot() {
  static size_t next = 0;
  return next++;
}

World* World::Current() {
  return g_current;
}

World& World::Require() {
  if (!g_current) {
    Log::Error("no world is running");
    std::abort();
  }
  return *g_current;
}

// ---- lifecycle ----

// Hooks of a child may move children of `parent` (a child that detaches itself to the root is
// common). Returns the index the walk over `parent`'s children continues after, so that no
// sibling is skipped; visiting one twice is harmless, as both walks stop at objects already done.
static size_t PlaceAfterVisit(const SceneObject& parent, const SceneObject& child, size_t i) {
  const Transform& t = parent.transform();
  if (i < t.ChildCount() && &t.Child(i).object() == &child) return i;
  for (size_t j = 0; j < t.ChildCount(); ++j)
    if (&t.Child(j).object() == &child) return j;
  return i - 1;  // it left: the next sibling now holds its place (wraps to 0 from the front)
}

void World::AttachTree(SceneObject& o) {
  o.world_ = this;
  for (auto& c : o.components_) CountHooks(*c, true);
  for (auto& c : o.children_) AttachTree(*c);
}

void World::CountHooks(const Component& c, bool joins) {
  for (int h = 0; h < kFrameHookCount; ++h) {
    if (!(c.type_->hooks & HookBit(static_cast<FrameHook>(h)))) continue;
    if (joins) {
      ++hookRoom_[h];
    } else if (hookRoom_[h] > 0) {
      --hookRoom_[h];
    }
  }
}

void World::PrepareSwitchedOff(SceneObject& o) {
  if (!o.activeInHierarchy_) {
    for (auto& c : o.components_)
      if (c->type_->prepare && !c->created_ && !c->prepared_) {
        c->prepared_ = true;
        c->type_->prepare(*c);
      }
  }
  for (auto& child : o.children_) PrepareSwitchedOff(*child);
}

void World::MakeHookRoom() {
  for (int h = 0; h < kFrameHookCount; ++h) {
    // A component switched off and on again within a frame holds two places until the frame's
    // end, hence the margin.
    size_t room = hookRoom_[h];
    std::vector<Component*>& items = hookLists_[h].items;
    if (items.capacity() < room + room / 2) items.reserve(2 * room);
  }
}

void World::ActivateTree(SceneObject& o) {
  if (!o.activeSelf_ || o.activeInHierarchy_ || o.destroyQueued_) return;
  TouchStructure();
  o.activeInHierarchy_ = true;
  for (size_t i = 0; i < o.components_.size(); ++i) {
    if (!o.activeInHierarchy_) return;  // a hook switched it off again
    Component& c = *o.components_[i];
    if (!c.created_) {
      c.created_ = true;
      c.OnCreate();
    }
    if (c.enabled_ && !c.live_ && o.activeInHierarchy_ && !c.destroyQueued_) EnableComponent(c);
  }
  for (size_t i = 0; i < o.children_.size(); ++i) {
    if (!o.activeInHierarchy_) return;
    SceneObject& child = *o.children_[i];
    ActivateTree(child);
    i = PlaceAfterVisit(o, child, i);
  }
}

void World::DeactivateTree(SceneObject& o) {
  if (!o.activeInHierarchy_) return;
  TouchStructure();
  o.activeInHierarchy_ = false;
  for (size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    if (c.live_) DisableComponent(c);
    if (!c.routines_.empty()) routines_.StopAll(c);
  }
  for (size_t i = 0; i < o.children_.size(); ++i) {
    SceneObject& child = *o.children_[i];
    DeactivateTree(child);
    i = PlaceAfterVisit(o, child, i);
  }
}

void World::EnableComponent(Component& c) {
  TouchStructure();
  c.live_ = true;
  unsigned hooks = c.type_->hooks;
  for (int h = 0; h < kFrameHookCount; ++h) {
    if (!(hooks & HookBit(static_cast<FrameHook>(h)))) continue;
    c.hookIndex_[h] = static_cast<uint32_t>(hookLists_[h].items.size());
    hookLists_[h].items.push_back(&c);
    ++hookLists_[h].live;
  }
  if (!c.started_ && !c.startQueued_) {
    c.startQueued_ = true;
    startQueue_.push_back(Ref<Component>(&c));
  }
  c.OnEnable();
}

void World::DisableComponent(Component& c) {
  TouchStructure();
  c.live_ = false;
  for (int h = 0; h < kFrameHookCount; ++h) {
    if (c.hookIndex_[h] == UINT32_MAX) continue;
    hookLists_[h].items[c.hookIndex_[h]] = nullptr;
    c.hookIndex_[h] = UINT32_MAX;
    --hookLists_[h].live;
  }
  c.OnDisable();
}

void World::StartPhase() {
  for (size_t i = 0; i < startQueue_.size(); ++i) {
    Component* c = startQueue_[i].Get();
    if (!c) continue;
    c->startQueued_ = false;
    if (c->started_ || !c->live_) continue;
    c->started_ = true;
    c->OnStart();
  }
  startQueue_.clear();
}

void World::RunHook(FrameHook hook) {
  HookList& list = hookLists_[static_cast<int>(hook)];
  size_t n = list.items.size();
  // A crowd's components lie far apart in memory, and each hook first waits on its own: each is
  // asked for a few turns ahead, then its object and the handle slots next to its own (where a
  // copy's parts keep theirs); see PrefetchLines.
  constexpr size_t kComponentAhead = 16, kObjectAhead = 8;
  const bool hint = n >= kPrefetchFrom;
  for (size_t i = 0; i < n; ++i) {
    if (hint && i + kComponentAhead < n)
      if (const Component* ahead = list.items[i + kComponentAhead]) PrefetchLines(ahead, 128);
    if (hint && i + kObjectAhead < n)
      if (const Component* ahead = list.items[i + kObjectAhead]) {
        PrefetchLines(ahead->object_, sizeof(SceneObject));
        Object::PrefetchSlot(ahead->SlotIndex());
      }
    Component* c = list.items[i];
    // One enabled since the last start phase (by a routine, a tween, an animation event) waits
    // for its start before any frame hook.
    if (!c || !c->started_) continue;
    switch (hook) {
      case FrameHook::FrameUpdate:
        c->OnFrameUpdate();
        break;
      case FrameHook::LateFrameUpdate:
        c->OnLateFrameUpdate();
        break;
      case FrameHook::PhysicsStep:
        c->OnPhysicsStep();
        break;
    }
  }
}

void World::CompactHookLists() {
  for (int h = 0; h < kFrameHookCount; ++h) {
    HookList& list = hookLists_[h];
    if (list.live == list.items.size()) continue;
    size_t out = 0;
    for (Component* c : list.items) {
      if (!c) continue;
      c->hookIndex_[h] = static_cast<uint32_t>(out);
      list.items[out++] = c;
    }
    list.items.resize(out);
  }
}

// ---- frame ----

void World::Frame(float realDt) {
  World* outer = g_current;
  g_current = this;
  TimeState& t = time_;
  float dt = realDt * t.scale;
  t.unscaledFrameTime = realDt;
  t.frameTime = dt;
  t.smoothedFrameTime += (dt - t.smoothedFrameTime) * kFrameTimeSmoothing;
  ++t.frameCount;
  t.now += dt;
  routines_.BeginFrame(t.now);

  ForEachService([&](Service& s) { s.SampleInput(); });
  StartPhase();

  physicsAccumulator_ += dt;
  int steps = 0;
  const double step = t.stepTime;
  while (physicsAccumulator_ + kStepSlack >= step && steps < kMaxStepsPerFrame) {
    physicsAccumulator_ -= step;
    ++steps;
    t.inPhysicsStep = true;
    t.frameTime = t.stepTime;
    t.physicsTime += step;
    RunHook(FrameHook::PhysicsStep);
    ForEachService([&](Service& s) { s.PhysicsStep(t.stepTime); });
    ForEachService([&](Service& s) { s.DeliverContacts(); });
    t.inPhysicsStep = false;
    t.frameTime = dt;
    StartPhase();
  }
  // A frame that fell far behind drops the steps it could not afford instead of spiralling.
  if (physicsAccumulator_ >= step) physicsAccumulator_ = std::fmod(physicsAccumulator_, step);

  RunHook(FrameHook::FrameUpdate);
  routines_.ResumeFrame(t.now);
  ForEachService([&](Service& s) { s.AdvanceTweens(dt); });
  ForEachService([&](Service& s) { s.AdvanceAnimation(dt); });
  RunHook(FrameHook::LateFrameUpdate);
  ForEachService([&](Service& s) { s.Render(); });
  routines_.ResumeEndOfFrame();
  EndOfFrame();
  g_current = outer ? outer : this;
}

void World::EndOfFrame() {
  ProcessDestroys();
  ForEachService([&](Service& s) { s.EndOfFrame(); });
  if (pendingScene_ >= 0) {
    int index = pendingScene_;
    pendingScene_ = -1;
    PerformSceneLoad(index);
    ProcessDestroys();
  }
  CompactHookLists();
}

// ---- objects ----

SceneObject& World::CreateObject(std::string name, Transform* parent) {
  return Adopt(SceneObject::CreateDetached(std::move(name)), parent);
}

SceneObject& World::Adopt(std::unique_ptr<SceneObject> tree, Transform* parent) {
  SceneObject& o = *tree;
  TouchStructure();
  AttachTree(o);
  MakeHookRoom();
  if (parent) {
    parent->object().AddChild(std::move(tree));
  } else {
    roots_.push_back(std::move(tree));
  }
  bool parentActive = !parent || parent->object().activeInHierarchy_;
  if (o.activeSelf_ && parentActive) ActivateTree(o);
  PrepareSwitchedOff(o);
  return o;
}

std::unique_ptr<SceneObject> CopyTree(const SceneObject& source) {
  CopyMap map;
  std::vector<Component*> made;
  std::unique_ptr<SceneObject> copy = CloneTree(source, map, made);
  std::sort(map.pairs.begin(), map.pairs.end());
  RemapFields remap(map);
  for (Component* c : made) c->Describe(remap);
  return copy;
}

SceneObject& World::CreateCopy(const SceneObject& source, Transform* parent, const Vec3* position,
                               const Quat* rotation) {
  std::unique_ptr<SceneObject> copy = CopyTree(source);
  SceneObject& o = *copy;
  // Place it before it joins the world, so creation hooks see the final pose.
  if (parent) {
    if (position) o.transform().SetLocalPosition(Vec3(parent->WorldToLocal() * Vec4(*position, 1)));
    if (rotation) o.transform().SetLocalRotation(glm::inverse(parent->Rotation()) * *rotation);
  } else {
    if (position) o.transform().SetLocalPosition(*position);
    if (rotation) o.transform().SetLocalRotation(*rotation);
  }
  return Adopt(std::move(copy), parent);
}

void World::Destroy(SceneObject& o) {
  if (o.destroyQueued_ || o.world_ != this) return;
  o.destroyQueued_ = true;
  pendingDestroys_.push_back(RefBase(&o));
}

void World::Destroy(Component& c) {
  if (c.destroyQueued_ || !c.object_ || c.object_->world_ != this) return;
  c.destroyQueued_ = true;
  pendingDestroys_.push_back(RefBase(&c));
}

void World::KeepAcrossLoads(SceneObject& o) {
  SceneObject* root = &o;
  while (root->parent_) root = root->parent_;
  root->keepAcrossLoads_ = true;
}

void World::ProcessDestroys() {
  for (size_t i = 0; i < pendingDestroys_.size(); ++i) {
    Object* target = pendingDestroys_[i].Target();
    if (!target) continue;
    if (auto* o = dynamic_cast<SceneObject*>(target)) {
      DestroyNow(*o);
    } else if (auto* c = dynamic_cast<Component*>(target)) {
      DestroyComponentNow(*c);
    }
  }
  pendingDestroys_.clear();
  RemoveDestroyed();
}

void World::DestroyHooks(SceneObject& o) {
  for (size_t i = 0; i < o.children_.size(); ++i) {
    SceneObject& child = *o.children_[i];
    DestroyHooks(child);
    i = PlaceAfterVisit(o, child, i);
  }
  for (size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    if (!c.routines_.empty()) routines_.StopAll(c);
    if (c.created_) {
      c.created_ = false;
      c.OnDestroy();
    }
  }
}

void World::DestroyNow(SceneObject& o) {
  if (o.removePending_) return;
  TouchStructure();
  o.destroyQueued_ = true;
  if (o.activeInHierarchy_) DeactivateTree(o);
  DestroyHooks(o);
  o.removePending_ = true;
  removals_.push_back(&o);
  // Gone for every later hook of this pass, as if freed at once; the memory goes in the sweep.
  RetireTree(o);
}

void World::RetireTree(SceneObject& o) {
  for (auto& c : o.components_) {
    CountHooks(*c, false);
    c->Retire();
  }
  for (auto& child : o.children_) RetireTree(*child);
  o.Retire();
}

void World::RemoveDestroyed() {
  // Nothing frees an object between its destruction and this sweep, so the pointers hold even if
  // later hooks moved the objects elsewhere; each leaves the list it is in now.
  auto sweep = [this](std::vector<std::unique_ptr<SceneObject>>& list) {
    size_t out = 0;
    for (auto& item : list) {
      if (item->removePending_) {
        removed_.push_back(std::move(item));
      } else {
        list[out++] = std::move(item);
      }
    }
    list.resize(out);
  };
  while (!removals_.empty()) {
    bool sweepRoots = false;
    for (SceneObject* o : removals_) {
      if (o->parent_) {
        o->parent_->sweepChildren_ = true;
      } else {
        sweepRoots = true;
      }
    }
    for (SceneObject* o : removals_) {
      SceneObject* p = o->parent_;
      if (p && p->sweepChildren_) {
        p->sweepChildren_ = false;
        sweep(p->children_);
      }
    }
    if (sweepRoots) sweep(roots_);
    removals_.clear();
    // Freed only now that every list is swept: a removed object may hold others still listed.
    // Destructors run no hooks, so nothing is added while this clears.
    removed_.clear();
  }
}

void World::DestroyComponentNow(Component& c) {
  TouchStructure();
  CountHooks(c, false);
  if (c.live_) DisableComponent(c);
  if (c.created_) {
    c.created_ = false;
    c.OnDestroy();
  }
  // After the hooks: its object is still active, so they may have started routines.
  if (!c.routines_.empty()) routines_.StopAll(c);
  auto& list = c.object_->components_;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; });
  if (it != list.end()) list.erase(it);
}

// ---- scenes ----

bool World::LoadScene(int index) {
  if (!scenes_ || !scenes_->HasScene(index)) {
    Log::Error("scene index ", index, " is out of range (the build has ", SceneCount(), " scenes)");
    return false;
  }
  pendingScene_ = index;
  return true;
}

void World::LoadSceneNow(int index) {
  if (!LoadScene(index)) return;
  pendingScene_ = -1;
  PerformSceneLoad(index);
  ProcessDestroys();
}

void World::PerformSceneLoad(int index) {
  std::vector<SceneObject*> doomed;
  // Again for what the old scene's hooks create at the root as it goes: none of it belongs to
  // the new scene.
  for (int pass = 0; pass < kMaxLoadSweeps; ++pass) {
    doomed.clear();
    for (auto& r : roots_)
      if (!r->keepAcrossLoads_ && !r->removePending_) doomed.push_back(r.get());
    if (doomed.empty()) break;
    for (SceneObject* o : doomed) DestroyNow(*o);
  }
  RemoveDestroyed();
  std::vector<std::unique_ptr<SceneObject>> built = scenes_->BuildScene(index);
  activeScene_ = index;
  std::vector<SceneObject*> added;
  TouchStructure();
  for (auto& tree : built) {
    AttachTree(*tree);
    added.push_back(tree.get());
    roots_.push_back(std::move(tree));
  }
  MakeHookRoom();
  for (SceneObject* o : added)
    if (o->activeSelf_ && !o->destroyQueued_) ActivateTree(*o);
  for (SceneObject* o : added) PrepareSwitchedOff(*o);
}

// ---- finding ----

static SceneObject* FindTagIn(SceneObject& o, std::string_view tag) {
  if (!o.ActiveInHierarchy()) return nullptr;
  if (o.tag == tag) return &o;
  for (size_t i = 0; i < o.transform().ChildCount(); ++i)
    if (SceneObject* f = FindTagIn(o.transform().Child(i).object(), tag)) return f;
  return nullptr;
}

SceneObject* World::FindWithTag(std::string_view tag) const {
  for (auto& r : roots_)
    if (SceneObject* f = FindTagIn(*r, tag)) return f;
  return nullptr;
}

static SceneObject* FindNameIn(SceneObject& o, std::string_view name) {
  if (!o.ActiveInHierarchy()) return nullptr;
  if (o.name == name) return &o;
  for (size_t i = 0; i < o.transform().ChildCount(); ++i)
    if (SceneObject* f = FindNameIn(o.transform().Child(i).object(), name)) return f;
  return nullptr;
}

SceneObject* World::FindByName(std::string_view name) const {
  for (auto& r : roots_)
    if (SceneObject* f = FindNameIn(*r, name)) return f;
  return nullptr;
}

static size_t CountTree(const SceneObject& o) {
  size_t n = 1;
  for (size_t i = 0; i < o.transform().ChildCount(); ++i)
    n += CountTree(o.transform().Child(i).object());
  return n;
}

size_t World::ObjectCount() const {
  size_t n = 0;
  for (auto& r : roots_) n += CountTree(*r);
  return n;
}

void World::NotifyLayerChanged(SceneObject& o) {
  ForEachService([&](Service& s) { s.OnLayerChanged(o); });
}

// ---- facades ----

SceneObject& CreateCopy(const TemplateRef& tmpl, Transform* parent) {
  return World::Require().CreateCopy(*tmpl.root, parent);
}
SceneObject& CreateCopy(const TemplateRef& tmpl, const Vec3& position, const Quat& rotation,
                        Transform* parent) {
  return World::Require().CreateCopy(*tmpl.root, parent, &position, &rotation);
}
SceneObject& CreateCopy(const SceneObject& source, Transform* parent) {
  return World::Require().CreateCopy(source, parent);
}

float Time::FrameTime() {
  return World::Require().time().frameTime;
}
float Time::UnscaledFrameTime() {
  return World::Require().time().unscaledFrameTime;
}
float Time::SmoothedFrameTime() {
  return World::Require().time().smoothedFrameTime;
}
float Time::StepTime() {
  return World::Require().time().stepTime;
}
float Time::Scale() {
  return World::Require().time().scale;
}
void Time::SetScale(float scale) {
  World::Require().time().scale = scale < 0 ? 0 : scale;
}
double Time::Now() {
  return World::Require().time().now;
}
uint64_t Time::FrameCount() {
  return World::Require().time().frameCount;
}
int Time::TargetFrameRate() {
  return World::Require().time().targetFrameRate;
}
void Time::SetTargetFrameRate(int fps) {
  World::Require().time().targetFrameRate = fps;
}

}  // namespace engine
