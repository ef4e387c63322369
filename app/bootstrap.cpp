#include "app/bootstrap.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/register_audio_types.h"
#include "engine/content/register_content_types.h"
#include "engine/core/registry.h"
#include "engine/effects/register_effects_types.h"
#include "engine/input/register_input_types.h"
#include "engine/motion/register_motion_types.h"
#include "engine/physics/physics.h"
#include "engine/physics/register_physics_types.h"
#include "engine/save/data_directory.h"
#include "engine/save/save_store.h"
#include "engine/save/tracking.h"
#include "engine/ui/register_ui_types.h"
#include "engine/view/register_view_types.h"
#include "game/core/layers.h"
#include "game/core/levels.h"
#include "game/grappler/magnet_claw.h"
#include "game/registry.h"
#include "game/ui/arrow_controller.h"
#include "game/ui/button_manager.h"
#include "game/upgrades/claw_upgrade_manager.h"
#include "game/waves/pool_manager.h"

namespace app {

void RegisterAllTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::Registry& r = engine::Registry::Global();
  // Each engine folder names its own types; the game's registry names the game's.
  engine::RegisterContentTypes(r);
  engine::RegisterAudioTypes(r);
  engine::RegisterMotionTypes(r);
  engine::RegisterPhysicsTypes(r);
  engine::RegisterUiTypes(r);
  engine::RegisterInputTypes(r);
  engine::RegisterEffectsTypes(r);
  engine::RegisterViewTypes(r);
  game::RegisterGameTypes(r);
  engine::PhysicsWorld::SetDefaultSettings(GamePhysicsSettings());
}

engine::PhysicsSettings GamePhysicsSettings() {
  engine::PhysicsSettings s;
  s.solverIterations = 4;
  s.sweepBroadphase = true;
  // The arena's floor is 52 m across; thrown zombies may fly out past it, and a body outside
  // the box still collides, only less cheaply.
  s.sweepMin = engine::Vec3(-60, -20, -60);
  s.sweepMax = engine::Vec3(60, 40, 60);
  // The walking zombies keep each other at arm's length by a pass in the ground plane rather
  // than by contacts: in a crowd of a thousand their mutual contacts were most of the step, and
  // nothing in the game listens to a zombie touching a zombie.
  s.crowdLayer = game::kZombieLayer;
  // The contact threshold stays as it is: a tighter one bought the crowd nothing measurable
  // and makes touching zombies part and meet again more often, each time a collision report.
  return s;
}

void CheckPlayableBuild(const engine::ContentLibrary& content) {
  if (content.SceneCount() < 2)
    throw engine::ContentError("build.json", "/scenes",
                               "a build needs the loading scene and at least one level; it has " +
                                   std::to_string(content.SceneCount()) + " scene" +
                                   (content.SceneCount() == 1 ? "" : "s"));
  CheckGameLayers(content);
}

namespace {

// The root (by place in the file) of the first object tagged `tag`, or -1.
const engine::SceneObject* FindTagged(const engine::SceneObject& o, const std::string& tag) {
  if (o.tag == tag) return &o;
  for (size_t i = 0; i < o.transform().ChildCount(); ++i)
    if (const auto* found = FindTagged(o.transform().Child(i).object(), tag)) return found;
  return nullptr;
}

void CheckOnboardingScene(int index, const std::string& path,
                          const std::vector<engine::SceneObject*>& roots) {
  if (!game::IsOnboardingScene(index)) return;
  const std::string hints = game::ButtonManager::kOnboardingTag;
  const std::string line = game::ArrowController::kArrowLineTag;
  const engine::SceneObject* onboarding = nullptr;
  const engine::SceneObject* arrow = nullptr;
  size_t onboardingRoot = 0, arrowRoot = 0;
  for (size_t i = 0; i < roots.size(); ++i) {
    if (!onboarding && (onboarding = FindTagged(*roots[i], hints))) onboardingRoot = i;
    if (!arrow && (arrow = FindTagged(*roots[i], line))) arrowRoot = i;
  }
  if (!onboarding)
    throw engine::ContentError(path, "/objects",
                               "level " + std::to_string(index) +
                                   " teaches the game and needs an object tagged \"" + hints +
                                   "\" holding its hint panels under its child 0");
  const engine::Transform& t = onboarding->transform();
  size_t found = t.ChildCount() == 0 ? 0 : t.Child(0).ChildCount();
  if (found < game::ButtonManager::kHintCount)
    throw engine::ContentError(
        path, "/objects/" + std::to_string(onboardingRoot),
        onboarding->name + ": the onboarding reaches " +
            std::to_string(game::ButtonManager::kHintCount) +
            " hint panels by place under its child 0 (move, grab, hospital, landmark, upgrade, "
            "claw change); it has " +
            std::to_string(found));
  if (!arrow)
    throw engine::ContentError(path, "/objects",
                               "level " + std::to_string(index) +
                                   " needs its guide line, an object tagged \"" + line + "\"");
  const engine::Transform& a = arrow->transform();
  if (a.ChildCount() == 0 || a.Child(0).ChildCount() < 2)
    throw engine::ContentError(path, "/objects/" + std::to_string(arrowRoot),
                               arrow->name +
                                   ": a guide line needs its two control points as the children "
                                   "of its child 0");
}

// The first component of type T in the tree, or null.
template <class T>
T* FindComponent(const engine::SceneObject& o) {
  if (T* c = o.Get<T>()) return c;
  for (size_t i = 0; i < o.transform().ChildCount(); ++i)
    if (T* found = FindComponent<T>(o.transform().Child(i).object())) return found;
  return nullptr;
}

// The Magnet claw takes its ball from the level's pool at every close; a level whose pool
// does not hold it would drop nothing, with only a debug line to say why.
void CheckMagnetBallPooled(int, const std::string& path,
                           const std::vector<engine::SceneObject*>& roots) {
  const game::ClawUpgradeManager* catalogue = nullptr;
  const game::PoolManager* pool = nullptr;
  size_t poolRoot = 0, poolComponent = 0;
  for (size_t i = 0; i < roots.size(); ++i) {
    if (!catalogue) catalogue = FindComponent<game::ClawUpgradeManager>(*roots[i]);
    if (!pool)
      if ((pool = roots[i]->Get<game::PoolManager>())) {
        poolRoot = i;
        for (size_t c = 0; c < roots[i]->ComponentCount(); ++c)
          if (&roots[i]->ComponentAt(c) == pool) poolComponent = c;
      }
  }
  if (!catalogue) return;
  const auto* magnet = dynamic_cast<const game::MagnetClaw*>(catalogue->Claw(2));
  if (!magnet || !magnet->pullerElectricBall) return;
  if (pool && pool->Lists(magnet->pullerElectricBall)) return;
  throw engine::ContentError(path,
                             pool ? "/objects/" + std::to_string(poolRoot) + "/components/" +
                                        std::to_string(poolComponent) + "/ObjectsToPool"
                                  : std::string("/objects"),
                             "the Magnet claw drops " + magnet->pullerElectricBall.path +
                                 " from the level's pool, which does not hold it");
}

}  // namespace

void AddGameSceneChecks(engine::ContentLibrary& content) {
  content.AddSceneCheck(&CheckOnboardingScene);
  content.AddSceneCheck(&CheckMagnetBallPooled);
}

void CheckGameLayers(const engine::ContentLibrary& content) {
  // The game finds its layers by number and by name at run time, where a wrong table would
  // only show as zombies the claw cannot see or a held zombie left among the free ones.
  const std::vector<std::string>& layers = content.Project().layers;
  const std::string file = content.ProjectPath().empty() ? "build.json" : content.ProjectPath();
  const std::string at = content.ProjectPath().empty() ? "/project" : "/layers";
  struct Fixed {
    int number;
    const char* name;
    const char* holds;
  } fixed[] = {{game::kZombieLayer, game::kZombieLayerName, "free zombies"},
               {game::kHeroLayer, "Player", "the hero"},
               {game::kAllyLayer, "Ally", "allies"}};
  for (const Fixed& f : fixed) {
    size_t n = static_cast<size_t>(f.number);
    std::string named = n < layers.size() ? layers[n] : std::string();
    if (named != f.name)
      throw engine::ContentError(
          file, content.ProjectPath().empty() ? at : at + "/" + std::to_string(f.number),
          "layer " + std::to_string(f.number) + " holds " + f.holds + " and must be named \"" +
              f.name + "\"; it is named \"" + named + "\"");
  }
  if (std::find(layers.begin(), layers.end(), game::kGrabbedLayerName) == layers.end())
    throw engine::ContentError(file, at,
                               std::string("no layer is named \"") + game::kGrabbedLayerName +
                                   "\": the zombies the claw holds are moved to it");
}

std::string OpenUserData(const std::string& dataDir) {
  engine::DataDirectoryResult dir = engine::DataDirectory(dataDir);
  if (!dir.ok()) return dir.error;
  engine::SaveStore::Install(std::make_unique<engine::SaveStore>(dir.path));
  engine::Tracking::Open(dir.path);
  return {};
}

}  // namespace app
