#pragma once
// Private to the content library: reading one content file's JSON into described fields, and what
// that file still owes (references by path, other files) once its object trees exist.
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/content_error.h"
#include "engine/core/asset.h"
#include "engine/core/fields.h"
#include "engine/core/scene_object.h"

namespace engine::content {

// Objects keep their keys in file order, so "the first error" is the first one in the file.
using Json = nlohmann::ordered_json;

// JSON pointers (RFC 6901) grown one step at a time.
std::string PointerJoin(const std::string& base, std::string_view key);
std::string PointerJoin(const std::string& base, size_t index);
// "a string", "a number", ... for messages.
std::string JsonKind(const Json& j);
// The readable name of a C++ type (for "has no Hospital component").
std::string TypeName(const std::type_info* type);

// How a file reaches other files; the library implements it with its caches.
class FileLinker {
 public:
  virtual ~FileLinker() = default;
  // `file` and `pointer` are where the path was written, for errors about the path itself.
  virtual Asset& AssetAt(std::string_view path, const std::string& file,
                         const std::string& pointer) = 0;
  // A placement copies the template at once, so it must be complete; a template field only keeps
  // a pointer and may name a template that is still being finished.
  virtual TemplateRef TemplateAt(std::string_view path, const std::string& file,
                                 const std::string& pointer, bool forPlacement) = 0;
};

class FileLoad {
 public:
  enum class Kind { Objects, Asset };
  FileLoad(std::string file, Kind kind, FileLinker& linker);

  const std::string& file() const { return file_; }
  FileLinker& linker() const { return linker_; }
  [[noreturn]] void Fail(const std::string& pointer, const std::string& reason) const;

  // Sets the fields `describe` visits from the keys of `object`; keys in `reserved` belong to the
  // caller, any other key that no field claims is an error.
  void ReadFields(const Json& object, const std::string& pointer,
                  const std::function<void(Fields&)>& describe,
                  std::initializer_list<std::string_view> reserved = {});
  void ReadValue(const Json& j, void* value, const FieldType& type, const std::string& pointer);

  // A component whose Validate and ValidateReferences run once everything it points at is in
  // place.
  void ValidateLater(const Component& c, std::string pointer);

  // Object files, in this order: refs by path once every tree of the file is built, then (after
  // the caller has made the file findable, so cycles through fields can close) assets and
  // templates, then component validation.
  void ResolveRefs(const std::vector<SceneObject*>& roots);
  void ResolveFiles();
  void ValidateComponents();

 private:
  struct PendingRef {
    RefBase* field;
    const FieldType* type;
    std::string path;
    std::string pointer;
  };
  struct PendingFile {
    void* field;
    const FieldType* type;
    std::string path;
    std::string pointer;
  };
  struct PendingValidation {
    const Component* component;
    std::string pointer;
  };

  double Number(const Json& j, const std::string& pointer, const char* expected) const;
  void ReadVector(const Json& j, float* out, size_t n, const std::string& pointer,
                  const char* expected);
  void ReadColor(const Json& j, Color& out, const std::string& pointer);
  void ReadColor32(const Json& j, Color32& out, const std::string& pointer);
  void ReadEnum(const Json& j, void* value, const FieldType& type, const std::string& pointer);
  const Json& OnlyKey(const Json& j, const char* key, const FieldType& type,
                      const std::string& pointer) const;
  void SetAsset(void* field, const FieldType& type, Asset* asset, const std::string& path,
                const std::string& pointer);

  std::string file_;
  Kind kind_;
  FileLinker& linker_;
  std::vector<PendingRef> refs_;
  std::vector<PendingFile> files_;
  std::vector<PendingValidation> validations_;
};

// Problems a Validate reported, as the error of the first one.
[[noreturn]] void FailProblem(const FileLoad& load, const std::string& pointer,
                              const FieldProblem& problem);

// How deep object trees may nest, counting the root and the trees of placed templates. The
// game's deepest is under ten; the bound keeps every walk of a tree (building, copying, the
// world's hooks) far from the end of the stack.
constexpr int kMaxObjectDepth = 64;

// Object trees (scenes and templates): one <object> entry, a root, built detached with no hooks
// run.
std::unique_ptr<SceneObject> BuildObject(FileLoad& load, const Json& entry,
                                         const std::string& pointer);

}  // namespace engine::content
