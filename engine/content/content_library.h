#pragma once
// The game's content folder (see content/README.md for the file formats): the build's scenes,
// templates and data assets, loaded on first use and kept for the whole run.
//
//   engine::ContentLibrary content("content");      // reads build.json, applies the layers
//   world.SetSceneSource(&content);
//   world.LoadSceneNow(0);
//   TemplateRef zombie = content.LoadTemplate("templates/zombie.json");
//   const auto& move = content.LoadAsset<EnemyControlSettings>("assets/zombie_move.json");
//
// Every call that reads content throws ContentError (file, JSON pointer, reason) on bad content;
// a scene that fails to build adds nothing to the world. Paths are relative to the content
// folder with forward slashes; absolute paths and paths that leave the folder are refused.
// Templates and assets belong to the library: it must outlive every world built from it.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/content_error.h"
#include "engine/core/asset.h"
#include "engine/core/component_type.h"
#include "engine/core/layers.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"

namespace engine {

class ContentLibrary : public SceneSource {
 public:
  // Opens a content folder: reads build.json ("scenes", optional "namedScenes" and "project"),
  // checks that the scene files exist, loads the project settings and makes their layers the
  // process's layers.
  explicit ContentLibrary(const std::filesystem::path& directory);
  ~ContentLibrary() override;
  ContentLibrary(const ContentLibrary&) = delete;
  ContentLibrary& operator=(const ContentLibrary&) = delete;

  const ProjectSettings& Project() const;  // defaults when build.json names none
  const std::string& ProjectPath() const;  // as build.json names it; empty when it names none

  // Scenes, by build index. BuildScene makes fresh detached trees each time (no hooks run);
  // World::LoadScene puts them into the world. SceneCount() is the level order only; the named
  // scenes of build.json ("namedScenes", e.g. a practice scene) take the indices after it, so
  // nothing that walks the levels ever reaches them.
  int SceneCount() const override;
  bool HasScene(int index) const override;
  const std::string& ScenePath(int index) const;
  // The build index of a named scene, or -1.
  int NamedSceneIndex(std::string_view name) const;
  std::vector<std::string> SceneNames() const;
  std::vector<std::unique_ptr<SceneObject>> BuildScene(int index) override;

  // A check the game adds for scenes of a given build index (what a level needs that a scene
  // file alone cannot say); it throws ContentError. Runs whenever a build scene is built.
  using SceneCheck = std::function<void(int buildIndex, const std::string& path,
                                        const std::vector<SceneObject*>& roots)>;
  void AddSceneCheck(SceneCheck check);

  // Loaded once; later calls return the same template or asset.
  TemplateRef LoadTemplate(std::string_view path);
  Asset& LoadAnyAsset(std::string_view path);
  template <class T>
  T& LoadAsset(std::string_view path) {
    Asset& a = LoadAnyAsset(path);
    if (T* t = dynamic_cast<T*>(&a)) return *t;
    FailAssetType(path, a, DemangledName(typeid(T).name()));
  }

  // Loads every scene of the build, then every other .json file in the folder (as a scene, a
  // template or an asset by its shape); throws the first error.
  void CheckAll();

 private:
  [[noreturn]] void FailAssetType(std::string_view path, const Asset& found,
                                  const std::string& wanted) const;
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
