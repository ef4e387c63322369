/*
 * Reads JSON values into C++ fields, steered by each field's FieldType. ReadFields lets a
 * description visit its fields through a FieldReader, which hands every key it finds to ReadValue;
 * that in turn calls ReadFields or itself for structs and arrays. What can't be settled while
 * reading is queued with the field's address and its JSON pointer: object references, components
 * to validate and, in object files, assets and templates. ResolveRefs, ResolveFiles and
 * ValidateComponents later work through those queues. An error at any stage leaves through Fail as
 * an exception, so the first one ends the load.
 */
#include "engine/content/file_load.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>

#include "engine/core/component_type.h"

namespace engine::content {

// Escapes the key in a single pass, so the tilde of a fresh escape is not escaped again: "a/b~c"
// under "/x" becomes "/x/a~1b~0c". Without this a slash in a key would read as two steps.
std::string PointerJoin(const std::string& base, std::string_view key) {
  std::string out = base;
  out += '/';
  for (char c : key) {
    if (c == '~') {
      out += "~0";
    } else if (c == '/') {
      out += "~1";
    } else {
      out += c;
    }
  }
  return out;
}

std::string PointerJoin(const std::string& base, size_t index) {
  return base + "/" + std::to_string(index);
}

std::string JsonKind(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "a boolean";
    case Json::value_t::string:
      return "a string";
    case Json::value_t::array:
      return "an array";
    case Json::value_t::object:
      return "an object";
    case Json::value_t::number_float:
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return "a number";
    default:
      return "an unusual value";
  }
}

// A null type gives the word "expected", which still fits the messages built around it, as in "has
// no expected component".
std::string TypeName(const std::type_info* type) {
  return type ? DemangledName(type->name()) : std::string("expected");
}

namespace {

// Serves one ReadFields call: the description drives Visit, then RefuseUnknown compares the
// object's keys with the names seen. It holds references to the object and the pointer, so it must
// not outlive that call.
class FieldReader : public Fields {
 public:
  FieldReader(FileLoad& load, const Json& object, const std::string& pointer)
      : load_(load), object_(object), pointer_(pointer) {}

  void Visit(const char* name, void* value, const FieldType& type) override {
    // A field without a name is skipped and not recorded, so it can't be set from a file.
    if (!name) return;
    // Recorded before the lookup so that the list is complete even for absent keys. Only the
    // character pointer is kept, so the name must stay valid until RefuseUnknown has run.
    known_.push_back(name);
    auto it = object_.find(name);
    // An absent key is no error; the field keeps the value it had before the read.
    if (it == object_.end()) return;
    load_.ReadValue(*it, value, type, PointerJoin(pointer_, name));
  }

  // Must run after the description, or every key outside `reserved` would look unknown. A bad
  // value in a known field is therefore reported before an unknown key, even one that stands
  // earlier in the file.
  void RefuseUnknown(std::initializer_list<std::string_view> reserved) const {
    for (auto it = object_.begin(); it != object_.end(); ++it) {
      const std::string& key = it.key();
      if (std::find(reserved.begin(), reserved.end(), key) != reserved.end()) continue;
      if (std::find_if(known_.begin(), known_.end(), [&](const char* k) { return key == k; }) !=
          known_.end())
        continue;
      std::string reason = "unknown field \"" + key + "\"";
      if (known_.empty()) {
        reason += " (this has no fields)";
      } else {
        reason += " (fields: ";
        for (size_t i = 0; i < known_.size(); ++i) reason += std::string(i ? ", " : "") + known_[i];
        reason += ")";
      }
      // Throws, so only the first unknown key in file order is reported.
      load_.Fail(PointerJoin(pointer_, key), reason);
    }
  }

 private:
  FileLoad& load_;
  const Json& object_;
  const std::string& pointer_;
  std::vector<const char*> known_;  // every field the description visits, present or not
};

// Accepts both cases and leaves `out` alone when the character is no hex digit.
bool HexDigit(char c, int& out) {
  if (c >= '0' && c <= '9') {
    out = c - '0';
  } else if (c >= 'a' && c <= 'f') {
    out = c - 'a' + 10;
  } else if (c >= 'A' && c <= 'F') {
    out = c - 'A' + 10;
  } else {
    return false;
  }
  return true;
}

}  // namespace

FileLoad::FileLoad(std::string file, Kind kind, FileLinker& linker)
    : file_(std::move(file)), kind_(kind), linker_(linker) {}

// Never returns, so the code after a failed check can take the checked condition for granted.
void FileLoad::Fail(const std::string& pointer, const std::string& reason) const {
  throw ContentError(file_, pointer, reason);
}

void FailProblem(const FileLoad& load, const std::string& pointer, const FieldProblem& problem) {
  std::string where = pointer;
  // Appended as it stands, without PointerJoin's escaping, so a slash inside the field name starts
  // a further step. An empty name leaves the pointer at the component itself.
  if (!problem.field.empty()) where += "/" + problem.field;
  load.Fail(where, problem.reason);
}

void FileLoad::ReadFields(const Json& object, const std::string& pointer,
                          const std::function<void(Fields&)>& describe,
                          std::initializer_list<std::string_view> reserved) {
  if (!object.is_object()) Fail(pointer, "expected an object, found " + JsonKind(object));
  FieldReader reader(*this, object, pointer);
  describe(reader);
  reader.RefuseUnknown(reserved);
}

// `expected` only words the message. Callers get a finite value, which their floor and range tests
// rely on.
double FileLoad::Number(const Json& j, const std::string& pointer, const char* expected) const {
  if (!j.is_number()) Fail(pointer, std::string("expected ") + expected + ", found " + JsonKind(j));
  double d = j.get<double>();
  if (!std::isfinite(d)) Fail(pointer, "the number is too large");
  return d;
}

// Writes through `out` as n consecutive floats, so a caller passing the address of x needs the
// vector's members to lie in a row. Elements are stored as they are read: a failure at index 1
// leaves index 0 already changed.
void FileLoad::ReadVector(const Json& j, float* out, size_t n, const std::string& pointer,
                          const char* expected) {
  if (!j.is_array() || j.size() != n)
    Fail(pointer, std::string("expected ") + expected + ", found " +
                      (j.is_array() ? "an array of " + std::to_string(j.size()) : JsonKind(j)));
  for (size_t i = 0; i < n; ++i) {
    double d = Number(j[i], PointerJoin(pointer, i), "a number");
    // Tested before the cast because converting a double outside float's range is undefined.
    if (std::fabs(d) > std::numeric_limits<float>::max())
      Fail(PointerJoin(pointer, i), "the number is too large");
    out[i] = static_cast<float>(d);
  }
}

void FileLoad::ReadColor(const Json& j, Color& out, const std::string& pointer) {
  if (j.is_string()) {
    const std::string& s = j.get_ref<const std::string&>();
    // Alpha starts at 1, so the six-digit form gives an opaque colour.
    float v[4] = {1, 1, 1, 1};
    bool ok = s.size() == 7 || s.size() == 9;
    ok = ok && s[0] == '#';
    // Takes two digits per channel: i = 1, 3, 5, 7 fills v[0] to v[3]. "#ff8000" gives 255/255,
    // 128/255 and 0/255, so about 1, 0.5 and 0. The length test above guarantees that s[i + 1]
    // exists.
    for (size_t i = 1; ok && i < s.size(); i += 2) {
      int hi = 0, lo = 0;
      ok = HexDigit(s[i], hi) && HexDigit(s[i + 1], lo);
      v[i / 2] = static_cast<float>(hi * 16 + lo) / 255.f;
    }
    if (!ok) Fail(pointer, "expected a colour \"#rrggbb\" or \"#rrggbbaa\", found \"" + s + "\"");
    out = {v[0], v[1], v[2], v[3]};
    return;
  }
  if (!j.is_array() || (j.size() != 3 && j.size() != 4))
    Fail(pointer, "expected a colour ([r, g, b], [r, g, b, a] or \"#rrggbb\"), found " +
                      (j.is_array() ? "an array of " + std::to_string(j.size()) : JsonKind(j)));
  // With three elements the loop never reaches v[3], which leaves alpha at 1.
  float v[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < j.size(); ++i) {
    double d = Number(j[i], PointerJoin(pointer, i), "a number");
    if (d < 0 || d > 1) Fail(PointerJoin(pointer, i), "colour channels are in 0..1");
    v[i] = static_cast<float>(d);
  }
  out = {v[0], v[1], v[2], v[3]};
}

void FileLoad::ReadColor32(const Json& j, Color32& out, const std::string& pointer) {
  // A record of whole bytes; a channel left out keeps the value it had.
  static constexpr const char* kChannels[4] = {"r", "g", "b", "a"};
  uint8_t* channels[4] = {&out.r, &out.g, &out.b, &out.a};
  // The channels go through int copies so that 300 is still 300 at the range check; read straight
  // into a byte it would wrap to 44. Starting from the current bytes is what lets a missing
  // channel keep its value.
  int v[4] = {out.r, out.g, out.b, out.a};
  ReadFields(j, pointer, [&](Fields& f) {
    for (size_t i = 0; i < 4; ++i) f(kChannels[i], v[i]);
  });
  for (size_t i = 0; i < 4; ++i)
    if (v[i] < 0 || v[i] > 255)
      Fail(PointerJoin(pointer, kChannels[i]), "colour bytes are in 0..255");
  // Stored only after all four have passed, so a refused colour leaves `out` unchanged.
  for (size_t i = 0; i < 4; ++i) *channels[i] = static_cast<uint8_t>(v[i]);
}

// A name stands for its position in enumNames, so that list has to follow the enumerators' order
// from 0 without gaps. With three names, the last name and the number 2 store the same value,
// while 3 is refused. Without names, only a number is accepted.
void FileLoad::ReadEnum(const Json& j, void* value, const FieldType& type,
                        const std::string& pointer) {
  const auto& names = type.enumNames;
  int v = 0;
  if (j.is_string()) {
    const std::string& s = j.get_ref<const std::string&>();
    auto it = std::find_if(names.begin(), names.end(), [&](const char* n) { return s == n; });
    if (it == names.end()) {
      if (names.empty()) Fail(pointer, "this value is given as a number");
      std::string reason = "unknown value \"" + s + "\" (one of: ";
      for (size_t i = 0; i < names.size(); ++i) reason += std::string(i ? ", " : "") + names[i];
      Fail(pointer, reason + ")");
    }
    v = static_cast<int>(it - names.begin());
  } else {
    double d = Number(j, pointer, names.empty() ? "a number" : "a name or a number");
    if (d != std::floor(d)) Fail(pointer, "expected a whole number, found " + j.dump());
    if (!names.empty() && (d < 0 || d >= static_cast<double>(names.size())))
      Fail(pointer, "no value has the number " + j.dump());
    // Matters for enums without names, which have no list to bound them; the cast below needs a
    // value that fits an int.
    if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
      Fail(pointer, "the number is out of range");
    v = static_cast<int>(d);
  }
  // The enum's own type is unknown here, so the int is copied in as raw bytes. The field must
  // therefore be as large as an int.
  std::memcpy(value, &v, sizeof v);
}

// Returns the path string inside {"key": "path"}, as a reference into `j` that lasts only as long
// as the document. Any second key is refused too. Callers deal with null before they come here,
// which is why the messages offer it.
const Json& FileLoad::OnlyKey(const Json& j, const char* key, const FieldType& type,
                              const std::string& pointer) const {
  std::string shape = std::string("{\"") + key + "\": \"path\"}";
  if (!j.is_object())
    Fail(pointer,
         "expected " + shape + " or null for this " + type.name + ", found " + JsonKind(j));
  auto it = j.find(key);
  if (it == j.end() || j.size() != 1)
    Fail(pointer, "expected " + shape + " or null for this " + type.name);
  if (!it->is_string()) Fail(PointerJoin(pointer, key), "expected a path, found " + JsonKind(*it));
  return *it;
}

// `value` must point at an object of exactly the type that `type` describes, as each case casts it
// unchecked.
void FileLoad::ReadValue(const Json& j, void* value, const FieldType& type,
                         const std::string& pointer) {
  switch (type.kind) {
    case FieldKind::Bool:
      if (!j.is_boolean()) Fail(pointer, "expected true or false, found " + JsonKind(j));
      *static_cast<bool*>(value) = j.get<bool>();
      return;
    case FieldKind::Int: {
      double d = Number(j, pointer, "a whole number");
      // Judged by value and not by spelling: 3.0 is accepted as 3, 3.5 is refused.
      if (d != std::floor(d)) Fail(pointer, "expected a whole number, found " + j.dump());
      if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
        Fail(pointer, "the number is out of range");
      *static_cast<int*>(value) =
          j.is_number_float() ? static_cast<int>(d) : static_cast<int>(j.get<int64_t>());
      return;
    }
    case FieldKind::Float: {
      double d = Number(j, pointer, "a number");
      if (std::fabs(d) > std::numeric_limits<float>::max())
        Fail(pointer, "the number is too large");
      *static_cast<float*>(value) = static_cast<float>(d);
      return;
    }
    case FieldKind::String:
      if (!j.is_string()) Fail(pointer, "expected a string, found " + JsonKind(j));
      *static_cast<std::string*>(value) = j.get<std::string>();
      return;
    case FieldKind::Vec2:
      ReadVector(j, &static_cast<Vec2*>(value)->x, 2, pointer, "[x, y]");
      return;
    case FieldKind::Vec3:
      ReadVector(j, &static_cast<Vec3*>(value)->x, 3, pointer, "[x, y, z]");
      return;
    case FieldKind::Vec4:
      ReadVector(j, &static_cast<Vec4*>(value)->x, 4, pointer, "[x, y, z, w]");
      return;
    case FieldKind::Quat: {
      Vec3 deg;
      // Rotations are written as three angles in degrees and converted here; a four-element array
      // is refused.
      ReadVector(j, &deg.x, 3, pointer, "Euler degrees [x, y, z]");
      *static_cast<Quat*>(value) = EulerDegrees(deg);
      return;
    }
    case FieldKind::Color:
      ReadColor(j, *static_cast<Color*>(value), pointer);
      return;
    case FieldKind::Color32:
      ReadColor32(j, *static_cast<Color32*>(value), pointer);
      return;
    case FieldKind::Enum:
      ReadEnum(j, value, type, pointer);
      return;
    case FieldKind::Ref: {
      auto* ref = static_cast<RefBase*>(value);
      if (j.is_null()) {
        ref->Reset();
        return;
      }
      const Json& path = OnlyKey(j, "ref", type, pointer);
      // References are looked up by name in the object trees handed to ResolveRefs, and an asset
      // file has none.
      if (kind_ == Kind::Asset)
        Fail(pointer, "an asset cannot refer to objects (only scenes and templates can)");
      if (path.get_ref<const std::string&>().empty())
        Fail(PointerJoin(pointer, "ref"), "the path is empty");
      // The object named may come later in the file, so the path waits for ResolveRefs. The
      // field's address is stored, so the field must not move or be destroyed until then.
      refs_.push_back({ref, &type, path.get<std::string>(), PointerJoin(pointer, "ref")});
      return;
    }
    case FieldKind::Asset: {
      if (j.is_null()) {
        type.assetSet(value, nullptr);
        return;
      }
      const Json& path = OnlyKey(j, "asset", type, pointer);
      std::string at = PointerJoin(pointer, "asset");
      // An object file only notes the path here, so that the other file is fetched in
      // ResolveFiles, once its own trees can be found. An asset file asks the linker at once.
      if (kind_ == Kind::Objects) {
        files_.push_back({value, &type, path.get<std::string>(), at});
      } else {
        const std::string& p = path.get_ref<const std::string&>();
        SetAsset(value, type, &linker_.AssetAt(p, file_, at), p, at);
      }
      return;
    }
    case FieldKind::Template: {
      auto* t = static_cast<TemplateRef*>(value);
      if (j.is_null()) {
        *t = {};
        return;
      }
      const Json& path = OnlyKey(j, "template", type, pointer);
      std::string at = PointerJoin(pointer, "template");
      // The same split as for assets: object files queue the template, asset files fetch it now.
      if (kind_ == Kind::Objects) {
        files_.push_back({value, &type, path.get<std::string>(), at});
      } else {
        *t = linker_.TemplateAt(path.get_ref<const std::string&>(), file_, at, false);
      }
      return;
    }
    case FieldKind::Array: {
      if (!j.is_array()) Fail(pointer, "expected an array, found " + JsonKind(j));
      // Sized once, before any element is read. Reading an element may queue its address for
      // later, and growing the array afterwards could move it and leave the queue pointing at
      // freed memory.
      type.arrayResize(value, j.size());
      for (size_t i = 0; i < j.size(); ++i)
        ReadValue(j[i], type.arrayAt(value, i), *type.element, PointerJoin(pointer, i));
      return;
    }
    case FieldKind::Struct:
      // The description is bound to this value and goes back through ReadFields, so unknown keys
      // are refused at every level of nesting.
      ReadFields(j, pointer, [&](Fields& f) { type.describe(value, f); });
      return;
  }
}

// Relies on assetSet to return false when the asset is of the wrong type. The message then names
// the wanted type and the asset's actual one, taken from typeid on the object.
void FileLoad::SetAsset(void* field, const FieldType& type, Asset* asset, const std::string& path,
                        const std::string& pointer) {
  if (!type.assetSet(field, asset))
    Fail(pointer, "expected " + TypeName(type.target) + " asset, but \"" + path + "\" is " +
                      TypeName(&typeid(*asset)));
}

// Keeps the component's address, so the component must stay alive and in place until
// ValidateComponents has run.
void FileLoad::ValidateLater(const Component& c, std::string pointer) {
  validations_.push_back({&c, std::move(pointer)});
}

namespace {
// Paths begin with the root's own name: a child "Door" of the root "House" is stored as
// "House/Door". A parent is entered before its children, and siblings in order.
void IndexTree(SceneObject& o, const std::string& path,
               std::unordered_map<std::string, SceneObject*>& index) {
  index.emplace(path, &o);  // the first of several same-named siblings wins, as in Find
  const Transform& t = o.transform();
  for (size_t i = 0; i < t.ChildCount(); ++i) {
    SceneObject& child = t.Child(i).object();
    IndexTree(child, path + "/" + child.name, index);
  }
}
}  // namespace

void FileLoad::ResolveRefs(const std::vector<SceneObject*>& roots) {
  if (refs_.empty()) return;
  // One index of every path in the file keeps big scenes linear in their size.
  std::unordered_map<std::string, SceneObject*> index;
  // All roots share one index, so a reference may cross from one tree of the file to another. If
  // two roots have the same name, the earlier one wins for any path both contain.
  for (SceneObject* r : roots) IndexTree(*r, r->name, index);
  for (const PendingRef& p : refs_) {
    auto it = index.find(p.path);
    if (it == index.end()) Fail(p.pointer, "no object at \"" + p.path + "\" in this file");
    // The path names an object, but the field may want something on it, such as a component. Null
    // means the object has nothing suitable, and refAccepts then has the last word on what was
    // found.
    Object* target = p.type->refFromObject(*it->second);
    if (!target || !p.type->refAccepts(target))
      Fail(p.pointer, "\"" + p.path + "\" has no " + TypeName(p.type->target) + " component");
    p.field->Reset(target);
  }
  // Reached only when every reference was resolved; a failure throws out of the loop with the
  // queue still filled.
  refs_.clear();
}

void FileLoad::ResolveFiles() {
  // Loading one file may add nothing here (it has its own FileLoad), so plain iteration is safe.
  for (const PendingFile& p : files_) {
    // ReadValue queues just two kinds here, Asset and Template, so whatever is not an asset can be
    // cast to a TemplateRef.
    if (p.type->kind == FieldKind::Asset) {
      SetAsset(p.field, *p.type, &linker_.AssetAt(p.path, file_, p.pointer), p.path, p.pointer);
    } else {
      *static_cast<TemplateRef*>(p.field) = linker_.TemplateAt(p.path, file_, p.pointer, false);
    }
  }
  files_.clear();
}

void FileLoad::ValidateComponents() {
  // One list serves all components, so it is cleared before each; otherwise one component's
  // problems would be blamed on the next.
  FieldProblems problems;
  for (const PendingValidation& v : validations_) {
    problems.clear();
    v.component->Validate(problems);
    // Runs only if Validate found nothing, so a component's own values are reported ahead of
    // trouble with what it refers to. Of several problems, only the first reaches the error.
    if (problems.empty()) v.component->ValidateReferences(problems);
    if (!problems.empty()) FailProblem(*this, v.pointer, problems.front());
  }
  validations_.clear();
}

}  // namespace engine::content
