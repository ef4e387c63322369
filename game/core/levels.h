#pragma once
// The build's scenes as the code knows them, by build index (content/build.json lists them in
// this order). The first two levels carry the onboarding.
namespace game {

inline constexpr int kLoadingScene = 0;
// The level that teaches the game: its first hint shows as play starts, and its first grab is
// reported to the onboarding. Also where the level count starts again after the last level.
inline constexpr int kFirstLevelScene = 1;
// The level that introduces the claw change: its countdown waits for the claw panel to close.
inline constexpr int kClawChangeLevelScene = 2;

// The onboarding levels hold their countdown until the claw panel lets them go, and each unlocks
// one picture (the first level picture 0, the second picture 1).
constexpr bool IsOnboardingScene(int buildIndex) {
  return buildIndex >= kFirstLevelScene && buildIndex <= kClawChangeLevelScene;
}

// A scene played outside the level order (a named scene such as the practice): its build index
// comes after the build's scenes. In a world with no build at all nothing is outside it.
constexpr bool IsOutsideTheLevelOrder(int buildIndex, int sceneCount) {
  return sceneCount > 0 && buildIndex >= sceneCount;
}

}  // namespace game
