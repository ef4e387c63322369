// Object trees from content: scene entries, template files and placed templates with overrides.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/content/file_load.h"
#include "engine/core/layers.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"

namespace engine::content {
namespace {

// Builds a detached SceneObject tree from a JSON object entry. BuildObject hands the entry to
// BuildObjectAt, which starts from an empty object or a copy of a template, applies the entry's
// keys, recurses into children and applies overrides last. Problems are reported through
// FileLoad::Fail with a JSON pointer to the value at fault, and the code after such a call relies
// on Fail not returning.
constexpr const char* kObjectKeys =
    "name, tag, layer, active, position, rotation, scale, components, children, template, "
    "overrides";
// Only text for the unknown-key message. What is accepted is decided by the branches in
// ApplyOverride and ApplyObjectKey, so a new key has to go in both places.
constexpr const char* kOverrideKeys =
    "path, component, enabled, fields, name, tag, layer, active, position, rotation, scale";

// The result refers into the JSON value itself, so it must not outlive the parsed document.
const std::string& String(FileLoad& load, const Json& j, const std::string& pointer) {
  if (!j.is_string()) load.Fail(pointer, "expected a string, found " + JsonKind(j));
  return j.get_ref<const std::string&>();
}

bool Bool(FileLoad& load, const Json& j, const std::string& pointer) {
  if (!j.is_boolean()) load.Fail(pointer, "expected true or false, found " + JsonKind(j));
  return j.get<bool>();
}

int Layer(FileLoad& load, const Json& j, const std::string& pointer) {
  if (j.is_string()) {
    const std::string& name = j.get_ref<const std::string&>();
    int layer = Layers::ByName(name);
    if (layer < 0) load.Fail(pointer, "no layer is named \"" + name + "\"");
    return layer;
  }
  if (!j.is_number()) load.Fail(pointer, "expected a layer number or name, found " + JsonKind(j));
  // Read as a double so that 3.0 passes as layer 3 while 2.5 fails, since its floor is 2. The
  // range is tested before the cast because converting an out-of-range double to int is undefined.
  double d = j.get<double>();
  if (d != std::floor(d) || d < 0 || d >= Layers::kCount)
    load.Fail(pointer, "a layer is a whole number in 0..31, found " + j.dump());
  return static_cast<int>(d);
}

Vec3 ReadVec3(FileLoad& load, const Json& j, const std::string& pointer) {
  Vec3 v;
  load.ReadValue(j, &v, FieldTypeOf<Vec3>(), pointer);
  return v;
}

// The keys an object entry and an override share. False if `key` is not one of them.
bool ApplyObjectKey(FileLoad& load, SceneObject& o, const std::string& key, const Json& value,
                    const std::string& pointer) {
  if (key == "name") {
    o.name = String(load, value, pointer);
  } else if (key == "tag") {
    o.tag = String(load, value, pointer);
  } else if (key == "layer") {
    o.SetLayer(Layer(load, value, pointer));
  } else if (key == "active") {
    o.SetActive(Bool(load, value, pointer));
  } else if (key == "position") {
    o.transform().SetLocalPosition(ReadVec3(load, value, pointer));
  } else if (key == "rotation") {
    o.transform().SetLocalEulerAngles(ReadVec3(load, value, pointer));
  } else if (key == "scale") {
    o.transform().SetLocalScale(ReadVec3(load, value, pointer));
  } else {
    // Not an error at this level: BuildObjectAt goes on to try its own keys, and ApplyOverride
    // reports the key with its own list.
    return false;
  }
  return true;
}

// Returns the registry's own entry rather than a copy, which lets ApplyOverride compare types by
// address.
const ComponentType& FindType(FileLoad& load, const Json& j, const std::string& pointer) {
  const std::string& name = String(load, j, pointer);
  const ComponentType* type = Registry::Global().FindComponent(name);
  if (!type) load.Fail(pointer, "unknown component type \"" + name + "\"");
  return *type;
}

void BuildComponent(FileLoad& load, SceneObject& o, const Json& entry, const std::string& pointer) {
  if (!entry.is_object()) load.Fail(pointer, "expected a component, found " + JsonKind(entry));
  auto typeKey = entry.find("type");
  if (typeKey == entry.end()) load.Fail(pointer, "a component needs a \"type\"");
  const ComponentType& type = FindType(load, *typeKey, PointerJoin(pointer, "type"));
  // ComponentTypeOf leaves create null for an abstract class or one without a default constructor.
  if (!type.create)
    load.Fail(PointerJoin(pointer, "type"), "\"" + type.name + "\" cannot be made from content");
  std::unique_ptr<Component> made = type.create();
  Component& c = o.AddComponent(std::move(made), type);  // detached: no hooks run
  if (auto e = entry.find("enabled"); e != entry.end())
    c.SetEnabled(Bool(load, *e, PointerJoin(pointer, "enabled")));
  // The two listed keys are handled here and not by the component's Describe.
  load.ReadFields(entry, pointer, [&](Fields& f) { c.Describe(f); }, {"type", "enabled"});
  // Only queued, because references named in the fields may still be pending at this point.
  load.ValidateLater(c, pointer);
}

// Works in two passes: first the target object and component are found, then the remaining keys
// are applied. The list of overridden components is shared by all overrides of one placement.
void ApplyOverride(FileLoad& load, SceneObject& root, const Json& entry, const std::string& pointer,
                   std::vector<std::pair<const Component*, std::string>>& overridden) {
  if (!entry.is_object()) load.Fail(pointer, "expected an override, found " + JsonKind(entry));
  // Without a "path" the override applies to the root of the placed tree.
  SceneObject* target = &root;
  if (auto p = entry.find("path"); p != entry.end()) {
    const std::string& path = String(load, *p, PointerJoin(pointer, "path"));
    Transform* t = root.transform().Find(path);
    if (!t)
      load.Fail(PointerJoin(pointer, "path"), "the template has no object at \"" + path + "\"");
    target = &t->object();
  }
  Component* component = nullptr;
  if (auto c = entry.find("component"); c != entry.end()) {
    std::string at = PointerJoin(pointer, "component");
    const ComponentType& type = FindType(load, *c, at);
    // Takes the first component whose type is exactly this one. A derived type does not match, and
    // of two components of the same type only the first is reached.
    for (size_t i = 0; i < target->ComponentCount() && !component; ++i)
      if (&target->ComponentAt(i).Type() == &type) component = &target->ComponentAt(i);
    if (!component) load.Fail(at, "\"" + target->name + "\" has no " + type.name + " component");
    // Two overrides of one component would write its lists twice while references into the
    // first are still pending; one entry per component keeps the file unambiguous too.
    for (const auto& [done, where] : overridden)
      if (done == component)
        load.Fail(at, "this component is already overridden at " + where + "; merge the two");
    // Entries without a component are not recorded, so several may set keys of the same object,
    // and the later one wins.
    overridden.push_back({component, pointer});
  }
  // Because the component is already known, "enabled" and "fields" work wherever "component"
  // stands in the entry.
  for (auto it = entry.begin(); it != entry.end(); ++it) {
    const std::string& key = it.key();
    std::string at = PointerJoin(pointer, key);
    if (key == "path" || key == "component") continue;
    if (key == "enabled" || key == "fields") {
      if (!component) load.Fail(at, "\"" + key + "\" needs a \"component\" to apply to");
      if (key == "enabled") {
        component->SetEnabled(Bool(load, it.value(), at));
      } else {
        load.ReadFields(it.value(), at, [&](Fields& f) { component->Describe(f); });
        load.ValidateLater(*component, at);
      }
      continue;
    }
    // Object keys change the target object even when the entry also names a component.
    if (!ApplyObjectKey(load, *target, key, it.value(), at))
      load.Fail(at, "unknown key \"" + key + "\" (an override has: " + kOverrideKeys + ")");
  }
}

// Levels of objects in the tree under `o`, itself included. Only for trees built under the depth
// bound, so the recursion stays shallow.
int TreeDepth(const SceneObject& o) {
  // A leaf keeps 0 here and returns 1; a root with a child and a grandchild gives 3.
  int deepest = 0;
  const Transform& t = o.transform();
  for (size_t i = 0; i < t.ChildCount(); ++i)
    deepest = std::max(deepest, TreeDepth(t.Child(i).object()));
  return deepest + 1;
}

std::string TooDeep() {
  return "nested too deeply, at most " + std::to_string(kMaxObjectDepth) + " levels of objects";
}

// `pointer` is this entry's pointer, and the one buffer every level of children appends its step
// to and takes it off again: copying it down the recursion cost memory in the square of the depth.
std::unique_ptr<SceneObject> BuildObjectAt(FileLoad& load, const Json& entry, std::string& pointer,
                                           int depth) {
  // Tested before anything is built, so deeply nested content cannot run the recursion past the
  // bound.
  if (depth > kMaxObjectDepth) load.Fail(pointer, TooDeep());
  if (!entry.is_object()) load.Fail(pointer, "expected an object, found " + JsonKind(entry));
  std::unique_ptr<SceneObject> o;
  auto placed = entry.find("template");
  if (placed != entry.end()) {
    std::string at = PointerJoin(pointer, "template");
    TemplateRef t = load.linker().TemplateAt(String(load, *placed, at), load.file(), at, true);
    // The template's root takes this entry's own level, hence the minus one: at depth 3, a
    // template 4 levels deep reaches level 2 + 4 = 6.
    if (depth - 1 + TreeDepth(*t.root) > kMaxObjectDepth)
      load.Fail(at, TooDeep() + " (this template is " + std::to_string(TreeDepth(*t.root)) +
                        " levels deep)");
    // The entry's keys and overrides change this copy, so the template stays as loaded for other
    // placements.
    o = CopyTree(*t.root);
  } else {
    o = SceneObject::CreateDetached("Object");
  }
  // Held back until the loop ends, so overrides see the finished object wherever their key stands.
  // A path can then reach children this entry adds, and an override of the root's name beats the
  // entry's own "name".
  const Json* overrides = nullptr;
  for (auto it = entry.begin(); it != entry.end(); ++it) {
    const std::string& key = it.key();
    const Json& value = it.value();
    if (key == "template") continue;
    if (key == "children") {
      if (!value.is_array())
        load.Fail(PointerJoin(pointer, key), "expected an array, found " + JsonKind(value));
      // Each child must leave the buffer at this length. With "/a/0" the mark is 4; child 2 sees
      // "/a/0/children/2", and the resize cuts it back to "/a/0".
      const size_t mark = pointer.size();
      for (size_t i = 0; i < value.size(); ++i) {
        pointer += "/children/";
        pointer += std::to_string(i);
        // For a placed template these children join the ones copied from it.
        o->AddChild(BuildObjectAt(load, value[i], pointer, depth + 1));
        pointer.resize(mark);
      }
      continue;
    }
    std::string at = PointerJoin(pointer, key);
    if (ApplyObjectKey(load, *o, key, value, at)) continue;
    if (key == "components") {
      if (!value.is_array()) load.Fail(at, "expected an array, found " + JsonKind(value));
      for (size_t i = 0; i < value.size(); ++i)
        BuildComponent(load, *o, value[i], PointerJoin(at, i));
    } else if (key == "overrides") {
      if (placed == entry.end()) load.Fail(at, "only a placed template takes overrides");
      if (!value.is_array()) load.Fail(at, "expected an array, found " + JsonKind(value));
      overrides = &value;
    } else {
      load.Fail(at, "unknown key \"" + key + "\" (an object has: " + kObjectKeys + ")");
    }
  }
  if (overrides) {
    std::string at = PointerJoin(pointer, "overrides");
    std::vector<std::pair<const Component*, std::string>> overridden;
    for (size_t i = 0; i < overrides->size(); ++i)
      ApplyOverride(load, *o, (*overrides)[i], PointerJoin(at, i), overridden);
  }
  return o;
}

}  // namespace

std::unique_ptr<SceneObject> BuildObject(FileLoad& load, const Json& entry,
                                         const std::string& pointer) {
  // A private copy, since BuildObjectAt edits the buffer in place. Depth starts at 1 because the
  // root counts as a level.
  std::string path = pointer;
  return BuildObjectAt(load, entry, path, 1);
}

}  // namespace engine::content
