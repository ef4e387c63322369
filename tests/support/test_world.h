#pragma once
// The headless test world: every engine type registered, a memory-only save store, analytics
// and haptics recorded, the log captured, random numbers seeded. Build a scene in code or load
// content, step frames, press the pointer, and read what happened.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/content_library.h"
#include "engine/core/engine.h"
#include "engine/save/tracking.h"

namespace test {

class TestWorld {
 public:
  // A world with no content (scenes built in code).
  TestWorld();
  // A world on a content folder (relative paths are taken from the repository's root).
  explicit TestWorld(const std::filesystem::path& contentDir);
  ~TestWorld();

  engine::World& world() { return *world_; }
  engine::ContentLibrary& content() { return *content_; }

  // Runs frames of 1/60 s.
  void Step(int frames = 1);
  // Runs frames until `seconds` of game time have passed (at the current time scale).
  void StepSeconds(float seconds);
  // Runs frames until the predicate holds; false when `maxFrames` ran out first.
  template <class F>
  bool StepUntil(F predicate, int maxFrames = 36000) {
    for (int i = 0; i < maxFrames; ++i) {
      if (predicate()) return true;
      Step();
    }
    return predicate();
  }

  // Pointer input in screen pixels (the screen is 1080 x 1920 unless changed).
  void PointerDown(engine::Vec2 at);
  void PointerMove(engine::Vec2 at);
  void PointerUp(engine::Vec2 at);
  // Down and up before the next frame: pressed and released in one frame.
  void Tap(engine::Vec2 at);
  engine::Vec2 ScreenCentre() const;

  const std::vector<std::string>& LogLines() const { return engine::Log::Captured(); }
  const std::vector<engine::TrackedCall>& Analytics() const { return engine::Tracking::Recorded(); }
  size_t HapticPlays() const;

 private:
  void Prepare();
  std::unique_ptr<engine::ContentLibrary> content_;
  std::unique_ptr<engine::World> world_;
};

// The repository's content folder.
std::filesystem::path RepoContent();

}  // namespace test
