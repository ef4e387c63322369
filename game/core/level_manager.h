#pragma once
// Level progression: lives in the loading scene (build index 0) for the whole run, remembers the
// level number, stores it under "level" and loads level scenes. Level N is build index N; after
// the last scene of the build the game goes back to level 1.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace game {

class LevelManager : public engine::Component {
 public:
  static constexpr const char* kLevelKey = "level";

  // The running world's one level manager, or null before its loading scene has made one.
  static LevelManager* Instance();
  int level() const { return _level; }

  float loadingWaitTime = 3.0f;  // seconds in the loading scene before the saved level loads

  // Plays level N from the start of this run instead of the saved one, without storing it
  // (the command line's --level). 0 or less means no override.
  static void SetLevelOverride(int levelNumber);
  static int LevelOverride();

  void OnCreate() override;
  void OnStart() override;
  // A second level manager removes its whole object and leaves the first in place.
  void Singelton();
  // The level that follows the one in play: level 1 again after the last scene of the build.
  int NextLevel() const;
  // Stores NextLevel() as the level to play (a won level is kept before NEXT LEVEL is pressed).
  void StoreNextLevel() const;
  // Stores the next level number after asking for its scene; the load happens at frame end.
  void LoadNextLevel();
  // Replays the level in play; nothing is stored.
  void LoadCurrentLevel();
  // Progress was reset: level 1 from now on, the --level choice of this run forgotten too.
  void StartOver();
  engine::Routine LoadLastLevel(float waitTime);

  int SceneCount() const { return _sceneCount; }

  void Describe(engine::Fields& f) override;
  void Validate(engine::FieldProblems& problems) const override;
  static void Operations(engine::OperationList& ops);

 private:
  // A level number that names a level scene of this build (1 .. last), warning once when the
  // stored number had to be moved.
  int PlayableLevel(int levelNumber) const;

  int _level = 1;
  int _sceneCount = 0;
};

}  // namespace game
