#pragma once
// Start-up shared by the executable and the tests: the types content may name, and the save
// store and analytics in the data directory.
#include <string>

namespace app {

// Registers the engine modules' and the game's types. Safe to call more than once.
void RegisterAllTypes();

// Opens the save store and analytics in the data directory (`dataDir`, or the user's).
// Returns an error line for the player, or an empty string.
std::string OpenUserData(const std::string& dataDir);

}  // namespace app
