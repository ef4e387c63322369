#pragma once
// One description of a type's fields serves loading from content, copying templates (with
// reference remapping) and any inspector:
//
//   void Describe(Fields& f) override { f("coinValue", coinValue); f("settings", settings); }
//
// Supported field types: bool, int, float, std::string, Vec2/3/4, Quat, Color, enums (by name
// when EnumNames<E> is specialised, else by number), Ref<T>, pointers to assets (T* with T
// deriving from Asset), TemplateRef, std::vector of any of these, and records with a Describe.
#include <cstddef>
#include <span>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {

class Asset;
class SceneObject;
class Fields;

// A template: an object tree loaded from content and held outside every scene.
struct TemplateRef {
  SceneObject* root = nullptr;
  std::string path;  // content path it was loaded from, for messages
  explicit operator bool() const { return root != nullptr; }
  bool operator==(const TemplateRef& o) const { return root == o.root; }
};

// Optional names for an enum's values in content: specialise with a static `names` array.
template <class E>
struct EnumNames {
  static constexpr std::span<const char* const> names{};
};

enum class FieldKind {
  Bool,
  Int,
  Float,
  String,
  Vec2,
  Vec3,
  Vec4,
  Quat,
  Color,
  Color32,
  Enum,
  Ref,
  Asset,
  Template,
  Array,
  Struct
};

// Everything generic code needs to know about one C++ field type.
struct FieldType {
  FieldKind kind;
  const char* name;                                    // for error messages
  void (*copy)(void* dst, const void* src) = nullptr;  // plain assignment
  // Enum
  std::span<const char* const> enumNames{};
  // Ref: the target must be a SceneObject (wantsObject) or a component of that object.
  bool wantsObject = false;
  Object* (*refFromObject)(SceneObject&) = nullptr;  // the component of type T on it, or null
  bool (*refAccepts)(Object*) = nullptr;
  // Asset
  bool (*assetAccepts)(Asset*) = nullptr;
  // Stores the asset in the pointer field through the right cast; false (field untouched) if the
  // asset is not of the field's type. A null asset clears the field.
  bool (*assetSet)(void* field, Asset*) = nullptr;
  // Ref to a component, Asset: the C++ type the target must have (for messages).
  const std::type_info* target = nullptr;
  // Array
  const FieldType* element = nullptr;
  size_t (*arraySize)(const void*) = nullptr;
  void (*arrayResize)(void*, size_t) = nullptr;
  void* (*arrayAt)(void*, size_t) = nullptr;
  // Struct
  void (*describe)(void*, Fields&) = nullptr;
};

template <class T>
const FieldType& FieldTypeOf();

// A value that loaded but makes no sense (a negative size, a state that does not exist...).
// `field` is the field's name, or a path below it ("states/2/clip"); empty for the whole record.
struct FieldProblem {
  std::string field;
  std::string reason;
};
using FieldProblems = std::vector<FieldProblem>;

class Fields {
 public:
  virtual ~Fields() = default;
  template <class T>
  void operator()(const char* name, T& value) {
    Visit(name, &value, FieldTypeOf<T>());
  }
  // `value` points at a field of the given type. Array elements are visited with a null name.
  virtual void Visit(const char* name, void* value, const FieldType& type) = 0;
};

namespace detail {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
  using Element = T;
};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};

template <class T>
concept Describable = requires(T& t, Fields& f) {
  t.Describe(f);
};

template <class T>
void CopyAssign(void* dst, const void* src) {
  *static_cast<T*>(dst) = *static_cast<const T*>(src);
}

Object* ObjectAsObject(SceneObject& o);
// Whether `o` is a scene object; defined where SceneObject is complete, since a cast to an
// incomplete type is not portable.
bool IsSceneObject(Object* o);

// The object type is a template parameter only so that its members are looked up where the
// field type is first used, by which time SceneObject is complete.
template <class Target, class O = SceneObject>
Object* ComponentAsObject(O& o) {
  return Ref<Target>::ToObject(o.template Get<Target>());
}

template <class T>
FieldType MakeFieldType() {
  FieldType t{FieldKind::Int, "?"};
  t.copy = &CopyAssign<T>;
  if constexpr (std::is_same_v<T, bool>) {
    t.kind = FieldKind::Bool, t.name = "bool";
  } else if constexpr (std::is_same_v<T, int>) {
    t.kind = FieldKind::Int, t.name = "int";
  } else if constexpr (std::is_same_v<T, float>) {
    t.kind = FieldKind::Float, t.name = "float";
  } else if constexpr (std::is_same_v<T, std::string>) {
    t.kind = FieldKind::String, t.name = "string";
  } else if constexpr (std::is_same_v<T, Vec2>) {
    t.kind = FieldKind::Vec2, t.name = "vector of 2 numbers";
  } else if constexpr (std::is_same_v<T, Vec3>) {
    t.kind = FieldKind::Vec3, t.name = "vector of 3 numbers";
  } else if constexpr (std::is_same_v<T, Vec4>) {
    t.kind = FieldKind::Vec4, t.name = "vector of 4 numbers";
  } else if constexpr (std::is_same_v<T, Quat>) {
    t.kind = FieldKind::Quat, t.name = "rotation (3 Euler degrees)";
  } else if constexpr (std::is_same_v<T, Color>) {
    t.kind = FieldKind::Color, t.name = "colour (3 or 4 numbers in 0..1, or #rrggbb[aa])";
  } else if constexpr (std::is_same_v<T, Color32>) {
    t.kind = FieldKind::Color32, t.name = "byte colour ({\"r\", \"g\", \"b\", \"a\"} in 0..255)";
  } else if constexpr (std::is_enum_v<T>) {
    static_assert(sizeof(T) == sizeof(int), "enums in content must be int-sized");
    t.kind = FieldKind::Enum, t.name = "enum";
    t.enumNames = EnumNames<T>::names;
  } else if constexpr (IsRef<T>::value) {
    using Target = typename IsRef<T>::Target;
    t.kind = FieldKind::Ref, t.name = "reference";
    if constexpr (std::is_same_v<Target, SceneObject>) {
      t.wantsObject = true;
      t.refFromObject = &ObjectAsObject;
      t.refAccepts = &IsSceneObject;
    } else {
      t.refFromObject = &ComponentAsObject<Target>;
      t.target = &typeid(Target);
      t.refAccepts = [](Object* o) { return dynamic_cast<Target*>(o) != nullptr; };
    }
  } else if constexpr (std::is_pointer_v<T> &&
                       std::is_base_of_v<Asset, std::remove_const_t<std::remove_pointer_t<T>>>) {
    using Target = std::remove_const_t<std::remove_pointer_t<T>>;
    t.kind = FieldKind::Asset, t.name = "asset";
    t.assetAccepts = [](Asset* a) { return dynamic_cast<Target*>(a) != nullptr; };
    t.assetSet = [](void* field, Asset* a) {
      Target* typed = dynamic_cast<Target*>(a);
      if (a && !typed) return false;
      *static_cast<T*>(field) = typed;
      return true;
    };
    t.target = &typeid(Target);
  } else if constexpr (std::is_same_v<T, TemplateRef>) {
    t.kind = FieldKind::Template, t.name = "template";
  } else if constexpr (IsVector<T>::value) {
    using E = typename IsVector<T>::Element;
    t.kind = FieldKind::Array, t.name = "array";
    t.element = &FieldTypeOf<E>();
    t.arraySize = [](const void* v) { return static_cast<const T*>(v)->size(); };
    t.arrayResize = [](void* v, size_t n) { static_cast<T*>(v)->resize(n); };
    t.arrayAt = [](void* v, size_t i) -> void* { return &(*static_cast<T*>(v))[i]; };
  } else if constexpr (Describable<T>) {
    t.kind = FieldKind::Struct, t.name = "record";
    t.describe = [](void* v, Fields& f) { static_cast<T*>(v)->Describe(f); };
  } else {
    static_assert(sizeof(T) == 0, "this type cannot be described as a field");
  }
  return t;
}

}  // namespace detail

template <class T>
const FieldType& FieldTypeOf() {
  static const FieldType type = detail::MakeFieldType<T>();
  return type;
}

}  // namespace engine
