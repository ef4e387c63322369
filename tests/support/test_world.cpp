/*
 * Drives a world frame by frame for tests, with no real clock. Both constructors first reset the
 * process-wide engine state, so one test's leftovers do not reach the next, and only then create
 * the world. Pointer calls go straight to the world's input service, and time moves only when a
 * step method runs a frame.
 */
#include "tests/support/test_world.h"

#include "app/bootstrap.h"
#include "engine/effects/haptic_feedback.h"
#include "engine/input/input.h"
#include "engine/save/save_store.h"
#include "engine/ui/ui_service.h"

namespace test {

std::filesystem::path RepoContent() {
  return std::filesystem::path(CLAWWARD_SOURCE_DIR) / "content";
}

void TestWorld::Prepare() {
  app::RegisterAllTypes();
  engine::Random::Seed(1);
  engine::SaveStore::Install(nullptr);
  engine::Tracking::Reset();
  engine::Haptics::ClearPlays();
  engine::Log::StartCapture();
  engine::Layers::Reset();
}

TestWorld::TestWorld() {
  Prepare();
  world_ = std::make_unique<engine::World>();
}

TestWorld::TestWorld(const std::filesystem::path& contentDir) {
  Prepare();
  // Joining onto the source root keeps a relative folder independent of the directory the test is
  // run from.
  std::filesystem::path dir = contentDir.is_absolute()
                                  ? contentDir
                                  : std::filesystem::path(CLAWWARD_SOURCE_DIR) / contentDir;
  content_ = std::make_unique<engine::ContentLibrary>(dir);
  world_ = std::make_unique<engine::World>();
  world_->SetSceneSource(content_.get());
}

TestWorld::~TestWorld() {
  // The world goes first, while the content it was pointed at still exists and the log is still
  // being captured.
  world_.reset();
  engine::Log::StopCapture();
}

void TestWorld::Step(int frames) {
  for (int i = 0; i < frames; ++i) world_->Frame(1.f / 60.f);
}

void TestWorld::StepSeconds(float seconds) {
  // The loop below allows a microsecond for rounding: 0.5 s is 30 frames, and a sum just short of
  // 0.5 must not add a 31st. Game time has to advance, or the loop does not end.
  double until = world_->time().now + seconds;
  while (world_->time().now + 1e-6 < until) Step();
}

void TestWorld::PointerDown(engine::Vec2 at) {
  world_->GetService<engine::InputState>().PointerDown(at);
}
void TestWorld::PointerMove(engine::Vec2 at) {
  world_->GetService<engine::InputState>().PointerMove(at);
}
void TestWorld::PointerUp(engine::Vec2 at) {
  world_->GetService<engine::InputState>().PointerUp(at);
}
void TestWorld::Tap(engine::Vec2 at) {
  PointerDown(at);
  PointerUp(at);
}

engine::Vec2 TestWorld::ScreenCentre() const {
  return world_->GetService<engine::UiService>().ScreenSize() * 0.5f;
}

size_t TestWorld::HapticPlays() const {
  return engine::Haptics::Plays().size();
}

}  // namespace test
