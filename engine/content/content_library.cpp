/*
 * Turns the JSON files of a content folder into scene trees, templates and assets. The public
 * calls that load run through Impl::TopLevel, which validates newly read assets once the outermost
 * call has succeeded. Inside, BuildScene, LoadTemplateFile and LoadAssetFile each hand a FileLoad
 * the Impl itself as its FileLinker, so a path met in one file leads back into TemplateAt or
 * AssetAt. Those two cache by normalised path, errors included, while scenes are built afresh on
 * each request. The stack of files being loaded is shared by all three loaders and gives cycle
 * errors their text.
 */
#include "engine/content/content_library.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "engine/content/file_load.h"
#include "engine/content/json_text.h"
#include "engine/content/register_content_types.h"
#include "engine/core/content_paths.h"

namespace engine {

using content::FileLoad;
using content::Json;
using content::PointerJoin;

class ContentLibrary::Impl : public content::FileLinker {
 public:
  explicit Impl(const std::filesystem::path& directory);

  Asset& AssetAt(std::string_view path, const std::string& file,
                 const std::string& pointer) override;
  TemplateRef TemplateAt(std::string_view path, const std::string& file, const std::string& pointer,
                         bool forPlacement) override;

  void ReadBuild();
  std::vector<std::unique_ptr<SceneObject>> BuildScene(const std::string& path);
  static void CheckInScene(const SceneObject& o, const std::string& path,
                           const std::vector<SceneObject*>& roots, FieldProblems& problems);
  void CheckAll();

  // Runs one call of the public API. Assets are validated when the outermost call has loaded
  // everything it reaches, so an asset's Validate may look at the assets it points to.
  template <class F>
  auto TopLevel(F&& f) {
    // Lowers the depth when f throws too. Otherwise one failed load would leave depth_ above zero,
    // and no later call would count as outermost and validate assets.
    struct Leave {
      int& depth;
      ~Leave() { --depth; }
    };
    // A lambda of its own, so that Leave has already lowered depth_ when it is tested below. An
    // outermost call goes 0, 1, 0 and validates; a call made from inside it, say by a scene check,
    // goes 1, 2, 1 and leaves validation to the outer one.
    auto run = [&] {
      Leave leave{++depth_};
      return f();
    };
    // A void result cannot be held in a variable while the assets are validated, hence the two
    // branches.
    if constexpr (std::is_void_v<decltype(f())>) {
      run();
      if (depth_ == 0) ValidateAssets();
    } else {
      // Held until validation has passed: if ValidateAssets throws, a freshly built scene is
      // destroyed here and the caller gets nothing.
      auto result = run();
      if (depth_ == 0) ValidateAssets();
      return result;
    }
  }

  std::filesystem::path directory;
  // The folder with its links resolved. Files are opened below it, and CheckInside measures paths
  // against it.
  std::filesystem::path canonicalDirectory;
  std::vector<std::string> scenes;
  // Scenes outside the level order, by name; their build indices follow the build's scenes.
  std::vector<std::pair<std::string, std::string>> namedScenes;
  std::vector<ContentLibrary::SceneCheck> sceneChecks;
  // Builds a scene and runs the game's checks on it in the order they were added. The checks see
  // plain pointers while the roots stay owned here, so a check that throws destroys the whole
  // scene.
  std::vector<std::unique_ptr<SceneObject>> BuildChecked(int index, const std::string& path) {
    std::vector<std::unique_ptr<SceneObject>> roots = BuildScene(path);
    std::vector<SceneObject*> view;
    for (auto& r : roots) view.push_back(r.get());
    // A check must not add another check: growing the vector during this loop could invalidate the
    // iteration.
    for (const auto& check : sceneChecks) check(index, path, view);
    return roots;
  }
  ProjectSettings defaultProject;
  // Points at the defaults until ReadBuild aims it at an asset owned by assets_; never null.
  const ProjectSettings* project = &defaultProject;
  std::string projectPath;

 private:
  // Passes through three states: no root while the objects are being built, a root without
  // `finished` while its fields are resolved, then finished. Once `error` is set it outranks the
  // others, and each later request throws it again.
  struct TemplateEntry {
    std::unique_ptr<SceneObject> root;
    bool finished = false;
    std::optional<ContentError> error;
  };
  // The asset is created before its fields are read, so a set pointer does not mean that it is
  // complete or validated.
  struct AssetEntry {
    std::unique_ptr<Asset> asset;
    std::optional<ContentError> error;
  };

  // The normal form of a path written at (file, pointer); refuses paths that leave the folder.
  std::string NormalPath(std::string_view path, const std::string& file,
                         const std::string& pointer) const;
  // Refuses a normal path whose file is missing or lies outside the folder through a link.
  void CheckFile(const std::string& normal, const std::string& file,
                 const std::string& pointer) const;
  std::string CheckPath(std::string_view path, const std::string& file,
                        const std::string& pointer) const {
    std::string normal = NormalPath(path, file, pointer);
    CheckFile(normal, file, pointer);
    return normal;
  }
  // The parsed file, once its path is known to stay inside the folder.
  Json ReadJson(const std::string& path);
  void LoadTemplateFile(const std::string& path, TemplateEntry& entry);
  void LoadAssetFile(const std::string& path, AssetEntry& entry);
  void ValidateAssets();
  std::string Chain(const std::string& path) const;

  // Files being loaded, outermost first: a placement that comes back to one is a cycle.
  std::vector<std::string> loading_;
  // Both caches are keyed by normalised path and nothing is erased from them, so references handed
  // out, and the pointers in unvalidated_, hold as long as the Impl does.
  std::unordered_map<std::string, std::unique_ptr<TemplateEntry>> templates_;
  std::unordered_map<std::string, std::unique_ptr<AssetEntry>> assets_;
  // Assets whose fields are read but whose Validate has not run yet. If a call fails while
  // loading, they wait here for the next outermost call that succeeds.
  std::vector<AssetEntry*> unvalidated_;
  int depth_ = 0;
  // A file CheckAll has parsed to tell what it is, handed to the load that follows so no file is
  // parsed twice.
  std::optional<std::pair<std::string, Json>> parsed_;
};

// The plain test comes first to give a missing folder its own message; canonical() would fail on
// it as well, with a system error text.
ContentLibrary::Impl::Impl(const std::filesystem::path& dir) : directory(dir) {
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec))
    throw ContentError(dir.string(), "", "no such content folder");
  canonicalDirectory = std::filesystem::canonical(dir, ec);
  if (ec) throw ContentError(dir.string(), "", "cannot open the content folder: " + ec.message());
}

// An error is placed where the path is written (file, pointer), not at the path's target, since
// that is the line the content's author has to change.
std::string ContentLibrary::Impl::NormalPath(std::string_view path, const std::string& file,
                                             const std::string& pointer) const {
  std::string normal;
  std::string problem = content::NormalisePath(path, normal);
  if (!problem.empty()) throw ContentError(file, pointer, problem);
  return normal;
}

void ContentLibrary::Impl::CheckFile(const std::string& normal, const std::string& file,
                                     const std::string& pointer) const {
  // Comes before the existence test, so a path leading outside is refused for that reason and the
  // message tells nothing about what lies there.
  std::string problem = content::CheckInside(canonicalDirectory, normal);
  if (!problem.empty()) throw ContentError(file, pointer, problem);
  std::error_code ec;
  std::filesystem::path full = canonicalDirectory / normal;
  if (!std::filesystem::is_regular_file(full, ec))
    throw ContentError(file, pointer,
                       "cannot find \"" + normal + "\" in the content folder" +
                           (std::filesystem::exists(full, ec) ? " (it is not a file)" : ""));
}

Json ContentLibrary::Impl::ReadJson(const std::string& path) {
  // Serves the document CheckAll has just parsed, but once only: it is moved out and the slot
  // emptied, so a later read of the same path goes to the disk again.
  if (parsed_ && parsed_->first == path) {
    Json doc = std::move(parsed_->second);
    parsed_.reset();
    return doc;
  }
  // Before anything is opened: a link out of the folder must not even be read.
  std::string problem = content::CheckInside(canonicalDirectory, path);
  if (!problem.empty()) throw ContentError(path, "", problem);
  return content::ParseContentJson(path, content::ReadContentText(canonicalDirectory / path, path));
}

// Spells out a cycle from the first time `path` was entered. With a, b, c loading and b asked for
// again, it gives "b -> c -> b"; a path that is not on the stack gives just itself.
std::string ContentLibrary::Impl::Chain(const std::string& path) const {
  auto first = std::find(loading_.begin(), loading_.end(), path);
  std::string chain;
  for (auto it = first; it != loading_.end(); ++it) chain += *it + " -> ";
  return chain + path;
}

namespace {
// Keeps the list of files being loaded right when a load ends by an error.
class LoadingScope {
 public:
  // Scopes must nest strictly, because the destructor pops the last entry without looking at which
  // path it is.
  LoadingScope(std::vector<std::string>& stack, const std::string& path) : stack_(stack) {
    stack_.push_back(path);
  }
  ~LoadingScope() { stack_.pop_back(); }
  LoadingScope(const LoadingScope&) = delete;
  LoadingScope& operator=(const LoadingScope&) = delete;

 private:
  std::vector<std::string>& stack_;
};
}  // namespace

// `forPlacement` asks for a complete tree, so only a finished template will do. A mere reference
// may also have a root whose fields are still being resolved, which lets a template hold a field
// that points to itself while placing it inside itself is a cycle.
TemplateRef ContentLibrary::Impl::TemplateAt(std::string_view rawPath, const std::string& file,
                                             const std::string& pointer, bool forPlacement) {
  // Only the first use of a path touches the file system: big scenes place one template often.
  std::string path = NormalPath(rawPath, file, pointer);
  auto it = templates_.find(path);
  if (it != templates_.end()) {
    TemplateEntry& e = *it->second;
    // A broken template is loaded once; whoever asks later gets the first error, which names the
    // place of the actual fault.
    if (e.error) throw *e.error;
    if (e.finished || (!forPlacement && e.root)) return {e.root.get(), path};
    throw ContentError(file, pointer, "template cycle: " + Chain(path));
  }
  // Catches files that are on the stack without being in templates_, such as a scene that places
  // its own path.
  if (std::find(loading_.begin(), loading_.end(), path) != loading_.end())
    throw ContentError(file, pointer, "template cycle: " + Chain(path));
  // Done before the entry exists, so a missing file is not remembered as an error and each place
  // that names it is reported with its own pointer.
  CheckFile(path, file, pointer);
  auto owned = std::make_unique<TemplateEntry>();
  TemplateEntry& entry = *owned;
  // Entered before loading, so that a request for the same path from inside the load finds this
  // entry instead of starting over without end. The reference `entry` stays valid while nested
  // loads add more templates.
  templates_.emplace(path, std::move(owned));
  try {
    LoadTemplateFile(path, entry);
  } catch (const ContentError& e) {
    entry.error = e;  // memory stays: things loaded meanwhile may point into it
    throw;
  }
  return {entry.root.get(), path};
}

void ContentLibrary::Impl::LoadTemplateFile(const std::string& path, TemplateEntry& entry) {
  LoadingScope scope(loading_, path);
  Json doc = ReadJson(path);
  FileLoad load(path, FileLoad::Kind::Objects, *this);
  // These two tests only serve the message: a scene or an asset used as a template is named as
  // such before BuildObject sees it.
  if (doc.is_object() && doc.contains("objects"))
    load.Fail("", "this is a scene; a template file holds one object");
  if (doc.is_object() && doc.contains("type") && doc["type"].is_string())
    load.Fail("", "this is an asset; a template file holds one object");
  std::unique_ptr<SceneObject> root = content::BuildObject(load, doc, "");
  load.ResolveRefs({root.get()});
  entry.root = std::move(root);  // findable from here, so fields may point back at it
  load.ResolveFiles();
  load.ValidateComponents();
  // Set last, so that a placement reached from ResolveFiles is still refused. If a.json has a
  // field pointing to b.json and b.json places a.json, the error reads "template cycle: a.json ->
  // b.json -> a.json".
  entry.finished = true;
}

Asset& ContentLibrary::Impl::AssetAt(std::string_view rawPath, const std::string& file,
                                     const std::string& pointer) {
  std::string path = NormalPath(rawPath, file, pointer);
  auto it = assets_.find(path);
  if (it != assets_.end()) {
    AssetEntry& e = *it->second;
    // Tested before the asset pointer, because an asset that failed halfway or in validation is
    // still there for those who already point to it.
    if (e.error) throw *e.error;
    // An asset still loading (assets pointing at each other) is handed out as it is: a pointer
    // to it is all the other side keeps.
    if (e.asset) return *e.asset;
    throw ContentError(file, pointer, "asset cycle: " + Chain(path));
  }
  CheckFile(path, file, pointer);
  auto owned = std::make_unique<AssetEntry>();
  AssetEntry& entry = *owned;
  assets_.emplace(path, std::move(owned));
  try {
    LoadAssetFile(path, entry);
  } catch (const ContentError& e) {
    entry.error = e;
    throw;
  }
  return *entry.asset;
}

// The "type" is settled first because it picks the class to create. The entry then gets its asset
// and path before any field is read, so an asset that points back to this one finds an object to
// refer to.
void ContentLibrary::Impl::LoadAssetFile(const std::string& path, AssetEntry& entry) {
  LoadingScope scope(loading_, path);
  Json doc = ReadJson(path);
  FileLoad load(path, FileLoad::Kind::Asset, *this);
  if (!doc.is_object())
    load.Fail("", "expected an asset (an object), found " + content::JsonKind(doc));
  auto type = doc.find("type");
  if (type == doc.end()) load.Fail("", "an asset needs a \"type\"");
  if (!type->is_string())
    load.Fail("/type", "expected a string, found " + content::JsonKind(*type));
  const std::string& name = type->get_ref<const std::string&>();
  const AssetType* assetType = Registry::Global().FindAsset(name);
  if (!assetType) load.Fail("/type", "unknown asset type \"" + name + "\"");
  entry.asset = assetType->create();
  entry.asset->assetPath = path;
  Asset& asset = *entry.asset;
  load.ReadFields(doc, "", [&](Fields& f) { asset.Describe(f); }, {"type"});
  // Added after the fields are read, so when a points to b, b is listed and validated before a.
  // Only assets that point at each other break this order.
  unvalidated_.push_back(&entry);
}

void ContentLibrary::Impl::ValidateAssets() {
  // Takes the whole list over; clear() then gives the moved-from vector a definite empty state for
  // the next loads.
  std::vector<AssetEntry*> pending = std::move(unvalidated_);
  unvalidated_.clear();
  FieldProblems problems;
  for (AssetEntry* e : pending) {
    if (e->error) continue;
    problems.clear();
    e->asset->Validate(problems);
    if (problems.empty()) continue;
    // Only the first problem is reported. Its field becomes a JSON pointer, so "sounds/3/volume"
    // turns into "/sounds/3/volume", and an empty field stands for the whole file.
    const FieldProblem& p = problems.front();
    ContentError error(e->asset->assetPath, p.field.empty() ? "" : "/" + p.field, p.reason);
    // Kept in the entry too, so that later requests for this asset fail with the same error.
    e->error = error;
    throw error;
  }
}

// Fills the scene lists and the project settings from build.json. Only "scenes" is required. Must
// run inside TopLevel, or the project asset would be left unvalidated.
void ContentLibrary::Impl::ReadBuild() {
  const std::string build = "build.json";
  std::error_code ec;
  if (!std::filesystem::is_regular_file(canonicalDirectory / build, ec))
    throw ContentError(build, "", "the content folder has no build.json");
  Json doc = ReadJson(build);
  if (!doc.is_object())
    throw ContentError(build, "", "expected an object, found " + content::JsonKind(doc));
  if (!doc.contains("scenes")) throw ContentError(build, "", "build.json needs \"scenes\"");
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const std::string& key = it.key();
    const Json& v = it.value();
    std::string at = PointerJoin("", key);
    if (key == "scenes") {
      if (!v.is_array())
        throw ContentError(build, at, "expected an array of paths, found " + content::JsonKind(v));
      // Each path is stored in normalised form, which CheckAll relies on when it compares these
      // lists with the files it finds.
      for (size_t i = 0; i < v.size(); ++i) {
        std::string si = PointerJoin(at, i);
        if (!v[i].is_string())
          throw ContentError(build, si, "expected a path, found " + content::JsonKind(v[i]));
        // Checked now: a missing level should stop the game at start-up, not at level 7.
        scenes.push_back(CheckPath(v[i].get_ref<const std::string&>(), build, si));
      }
    } else if (key == "namedScenes") {
      if (!v.is_object())
        throw ContentError(build, at,
                           "expected an object of names and paths, found " + content::JsonKind(v));
      for (auto n = v.begin(); n != v.end(); ++n) {
        std::string ni = PointerJoin(at, n.key());
        if (!n.value().is_string())
          throw ContentError(build, ni, "expected a path, found " + content::JsonKind(n.value()));
        namedScenes.emplace_back(n.key(),
                                 CheckPath(n.value().get_ref<const std::string&>(), build, ni));
      }
    } else if (key == "project") {
      if (!v.is_string())
        throw ContentError(build, at, "expected a path, found " + content::JsonKind(v));
      Asset& a = AssetAt(v.get_ref<const std::string&>(), build, at);
      // The file's own "type" decides which class was created, so any kind of asset can turn up
      // here.
      auto* settings = dynamic_cast<ProjectSettings*>(&a);
      if (!settings)
        throw ContentError(
            build, at,
            "expected a ProjectSettings asset, found " + DemangledName(typeid(a).name()));
      project = settings;
      projectPath = v.get_ref<const std::string&>();
    } else {
      // Refusing unknown keys makes a misspelt "namedScene" an error instead of scenes that are
      // silently absent.
      throw ContentError(
          build, at, "unknown key \"" + key + "\" (build.json has: scenes, namedScenes, project)");
    }
  }
}

// Nothing is cached here: each call reads the file and builds new trees, though the templates and
// assets they use come from the caches. On an error the roots built so far are destroyed.
std::vector<std::unique_ptr<SceneObject>> ContentLibrary::Impl::BuildScene(
    const std::string& path) {
  LoadingScope scope(loading_, path);
  Json doc = ReadJson(path);
  FileLoad load(path, FileLoad::Kind::Objects, *this);
  if (!doc.is_object())
    load.Fail("", "expected a scene ({\"objects\": [...]}), found " + content::JsonKind(doc));
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "objects")
      load.Fail(PointerJoin("", it.key()),
                "unknown key \"" + it.key() + "\" (a scene has: objects)");
  std::vector<std::unique_ptr<SceneObject>> roots;
  auto objects = doc.find("objects");
  // A scene without "objects" is valid and empty, so {} gives no roots.
  if (objects == doc.end()) return roots;
  if (!objects->is_array())
    load.Fail("/objects", "expected an array, found " + content::JsonKind(*objects));
  for (size_t i = 0; i < objects->size(); ++i)
    roots.push_back(content::BuildObject(load, (*objects)[i], PointerJoin("/objects", i)));
  std::vector<SceneObject*> view;
  for (auto& r : roots) view.push_back(r.get());
  // Waits until all the roots exist, since an object may refer to one that stands later in the
  // file.
  load.ResolveRefs(view);
  load.ResolveFiles();
  load.ValidateComponents();
  // Checks across the scene, placed templates included; a problem names the placed object.
  FieldProblems problems;
  for (size_t i = 0; i < view.size(); ++i) {
    // Starts with `problems` empty each round, as the first problem ends the loop. The pointer
    // names the root, such as /objects/2, and the reason names the object below it.
    CheckInScene(*view[i], view[i]->name, view, problems);
    if (!problems.empty()) FailProblem(load, PointerJoin("/objects", i), problems.front());
  }
  return roots;
}

// Walks the object and its children depth first and stops at the first problem. `path` grows with
// the names on the way down: a field "speed" on the child Arm of Player, with the reason "too
// high", becomes "Player/Arm speed: too high".
void ContentLibrary::Impl::CheckInScene(const SceneObject& o, const std::string& path,
                                        const std::vector<SceneObject*>& roots,
                                        FieldProblems& problems) {
  for (size_t c = 0; c < o.ComponentCount(); ++c) {
    o.ComponentAt(c).ValidateInScene(roots, problems);
    if (!problems.empty()) {
      // The field belongs to the component, which may come from a template: name it in words.
      FieldProblem& p = problems.front();
      std::string field = p.field.empty() ? "" : " " + p.field;
      p.reason = path + field + ": " + p.reason;
      // Now told in the reason. Left in place, it would describe a component's field as if it
      // belonged to the placed object in the scene file.
      p.field.clear();
      return;
    }
  }
  for (size_t k = 0; k < o.transform().ChildCount(); ++k) {
    const SceneObject& child = o.transform().Child(k).object();
    CheckInScene(child, path + "/" + child.name, roots, problems);
    if (!problems.empty()) return;
  }
}

// Builds the build's scenes with the game's checks, then loads each remaining .json file by its
// shape. It stops at the first error.
void ContentLibrary::Impl::CheckAll() {
  for (size_t i = 0; i < scenes.size(); ++i) BuildChecked(static_cast<int>(i), scenes[i]);
  // Named scenes open with the same checks as the levels, at the build indices they play at.
  for (size_t i = 0; i < namedScenes.size(); ++i)
    BuildChecked(static_cast<int>(scenes.size() + i), namedScenes[i].second);
  std::vector<std::string> files;
  std::error_code ec;
  auto options = std::filesystem::directory_options::skip_permission_denied;
  for (auto it = std::filesystem::recursive_directory_iterator(canonicalDirectory, options, ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const std::filesystem::path& p = it->path();
    // Skips names that begin with a dot, and does not descend into such folders.
    if (p.filename().string().starts_with(".")) {
      if (it->is_directory(ec)) it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file(ec) || p.extension() != ".json") continue;
    // Relative with forward slashes, the form of the stored scene paths, so the comparisons below
    // can match.
    files.push_back(p.lexically_relative(canonicalDirectory).generic_string());
  }
  // Directory order is unspecified; sorting makes the first error reported the same on each run.
  std::sort(files.begin(), files.end());
  for (const std::string& f : files) {
    if (f == "build.json") continue;
    if (std::find(scenes.begin(), scenes.end(), f) != scenes.end()) continue;
    if (std::any_of(namedScenes.begin(), namedScenes.end(),
                    [&](const auto& named) { return named.second == f; }))
      continue;
    Json doc = ReadJson(f);
    if (!doc.is_object())
      throw ContentError(f, "",
                         "expected a scene, a template or an asset (a JSON object), found " +
                             content::JsonKind(doc));
    // "objects" wins over "type", so a file with both is built as a scene, which then refuses
    // "type" as an unknown key. A file with neither is taken for a template.
    const bool scene = doc.contains("objects"), asset = doc.contains("type");
    parsed_.emplace(f, std::move(doc));
    struct Forget {
      std::optional<std::pair<std::string, Json>>& parsed;
      ~Forget() { parsed.reset(); }  // also when the file was loaded before through another
    } forget{parsed_};
    if (scene) {
      // Built only to find errors and dropped at once. The game's scene checks do not run, as this
      // file has no build index to give them.
      BuildScene(f);
    } else if (asset) {
      AssetAt(f, f, "");
    } else {
      TemplateAt(f, f, "", true);
    }
  }
}

// ---- the public face ----

ContentLibrary::ContentLibrary(const std::filesystem::path& directory)
    : impl_(std::make_unique<Impl>(directory)) {
  // The types must be registered before ReadBuild, which may load the project asset and looks its
  // type up in the registry. Apply comes after TopLevel, so only validated settings take effect.
  RegisterContentTypes(Registry::Global());
  impl_->TopLevel([&] { impl_->ReadBuild(); });
  impl_->project->Apply();
}

// Defined here because destroying the unique_ptr needs the complete Impl, which the header only
// declares.
ContentLibrary::~ContentLibrary() = default;

const ProjectSettings& ContentLibrary::Project() const {
  return *impl_->project;
}

const std::string& ContentLibrary::ProjectPath() const {
  return impl_->projectPath;
}

int ContentLibrary::SceneCount() const {
  return static_cast<int>(impl_->scenes.size());
}

// Counts the named scenes in: with three levels and two named scenes, 0 to 4 exist.
bool ContentLibrary::HasScene(int index) const {
  return index >= 0 && index < SceneCount() + static_cast<int>(impl_->namedScenes.size());
}

// An index out of range gives a reference to a static empty string, so the result can be used
// without a check. With three levels, index 4 is namedScenes[1].
const std::string& ContentLibrary::ScenePath(int index) const {
  static const std::string none;
  if (!HasScene(index)) return none;
  return index < SceneCount() ? impl_->scenes[index]
                              : impl_->namedScenes[index - SceneCount()].second;
}

int ContentLibrary::NamedSceneIndex(std::string_view name) const {
  for (size_t i = 0; i < impl_->namedScenes.size(); ++i)
    if (impl_->namedScenes[i].first == name) return SceneCount() + static_cast<int>(i);
  return -1;
}

std::vector<std::string> ContentLibrary::SceneNames() const {
  std::vector<std::string> names;
  for (const auto& named : impl_->namedScenes) names.push_back(named.first);
  return names;
}

// The count in the message covers the level order only, though named scenes can be built by index
// too.
std::vector<std::unique_ptr<SceneObject>> ContentLibrary::BuildScene(int index) {
  if (!HasScene(index))
    throw ContentError("build.json", "/scenes",
                       "there is no scene " + std::to_string(index) + " (the build has " +
                           std::to_string(SceneCount()) + ")");
  const std::string& path = ScenePath(index);
  return impl_->TopLevel([&] { return impl_->BuildChecked(index, path); });
}

// Applies to build scenes built from now on; a scene built earlier is not checked again.
void ContentLibrary::AddSceneCheck(SceneCheck check) {
  impl_->sceneChecks.push_back(std::move(check));
}

TemplateRef ContentLibrary::LoadTemplate(std::string_view path) {
  // No file refers to this path, so the path itself stands as the source in an error, with an
  // empty pointer.
  std::string origin(path);
  return impl_->TopLevel([&] { return impl_->TemplateAt(path, origin, "", true); });
}

Asset& ContentLibrary::LoadAnyAsset(std::string_view path) {
  std::string origin(path);
  // Goes through a pointer because TopLevel returns by `auto`, which drops references and would
  // try to copy the Asset.
  return *impl_->TopLevel([&]() -> Asset* { return &impl_->AssetAt(path, origin, ""); });
}

void ContentLibrary::FailAssetType(std::string_view path, const Asset& found,
                                   const std::string& wanted) const {
  // typeid on a polymorphic reference gives the object's actual class, so the message names what
  // was found and not just Asset.
  throw ContentError(std::string(path), "",
                     "expected " + wanted + " asset, found " + DemangledName(typeid(found).name()));
}

void ContentLibrary::CheckAll() {
  // One outermost call for the whole folder, so assets are validated after every file has loaded,
  // and a loading error anywhere is reported before a validation error.
  impl_->TopLevel([&] { impl_->CheckAll(); });
}

}  // namespace engine
