#include "app/headless_loop.h"

#include <cstdio>

#include "app/scripted_player.h"
#include "engine/motion/animation_controller.h"

namespace app {

int RunHeadless(const Options& options, engine::World& world) {
  // Nothing is drawn: poses that are only there to be seen are not written.
  world.GetService<engine::AnimationService>().SetDrawing(false);
  ScriptedPlayer player(world, options);
  // Ten minutes of play is more than any level needs; a run without --frames stops there.
  const int frames = options.frames >= 0 ? options.frames : 36000;
  for (int i = 0; i < frames; ++i) {
    player.BeforeFrame();
    world.Frame(1.f / 60.f);
    if (player.Finished()) break;
  }
  std::printf("%s\n", player.Outcome());
  return 0;
}

}  // namespace app
