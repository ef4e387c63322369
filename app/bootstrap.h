#pragma once
// Start-up shared by the executable and the tests: the types content may name, and the save
// store and analytics in the data directory.
#include <string>

#include "engine/content/content_library.h"
#include "engine/physics/physics.h"

namespace app {

// Registers the engine modules' and the game's types, and makes the game's physics settings
// the ones every world starts with. Safe to call more than once.
void RegisterAllTypes();

// The physics the game plays with: the crowd only has to push apart on a flat arena, so the
// solver does fewer passes and a sweep-and-prune over the arena replaces the general tree.
engine::PhysicsSettings GamePhysicsSettings();

// Throws ContentError unless the build can be played: the loading scene and at least one level.
// Anything less would run frames with nothing in them.
void CheckPlayableBuild(const engine::ContentLibrary& content);
// Throws ContentError unless the project's layer table has the layers the game uses: "Enemy",
// "Player" and "Ally" at their fixed numbers, and a "Grabbed" layer.
void CheckGameLayers(const engine::ContentLibrary& content);

// Adds the game's checks of level scenes to `content`: the first two levels carry the
// onboarding, which reaches its hint panels by position and its guide line by tag, so a scene
// without them is a content error (file, /objects/N, reason) when it is built.
void AddGameSceneChecks(engine::ContentLibrary& content);

// Opens the save store and analytics in the data directory (`dataDir`, or the user's).
// Returns an error line for the player, or an empty string.
std::string OpenUserData(const std::string& dataDir);

}  // namespace app
