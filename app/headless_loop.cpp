#include "app/headless_loop.h"

#include <algorithm>
#include <cstdio>

#include "app/autoplayer.h"
#include "app/replay.h"
#include "app/run_report.h"
#include "app/scripted_player.h"
#include "engine/motion/animation_controller.h"
#include "game/core/game_manager.h"

namespace app {

AutoplayOptions AutoplayOptionsOf(const Options& options) {
  AutoplayOptions a;
  a.upgrades = !options.autoplayNoUpgrades;
  a.campaign = options.campaign;
  return a;
}

const char* GameOutcome() {
  return game::OutcomeName(game::GameManager::GameState());
}

int RunHeadless(const Options& options, engine::World& world, const RunHooks& hooks) {
  // Nothing is drawn: poses that are only there to be seen are not written.
  world.GetService<engine::AnimationService>().SetDrawing(false);
  if (hooks.replay) {
    while (!hooks.replay->Done()) {
      float dt = hooks.replay->FeedNextFrame(world);
      world.Frame(dt);
      if (hooks.report) hooks.report->AfterFrame();
    }
    std::printf("%s\n", GameOutcome());
    return 0;
  }
  auto run = [&](auto& player) {
    // Ten minutes of play is more than any level needs; a run without --frames stops there
    // (a campaign: ten minutes a level of the build).
    int frames = options.frames >= 0 ? options.frames
                 : options.campaign  ? 36000 * std::max(1, world.SceneCount() - 1)
                                     : 36000;
    for (int i = 0; i < frames; ++i) {
      if (hooks.recorder) hooks.recorder->Observe();
      player.BeforeFrame();
      world.Frame(1.f / 60.f);
      if (hooks.report) hooks.report->AfterFrame();
      if (player.Finished()) break;
    }
    std::printf("%s\n", player.Outcome());
  };
  if (options.autoplay) {
    Autoplayer player(world, AutoplayOptionsOf(options));
    run(player);
  } else {
    ScriptedPlayer player(world, options);
    run(player);
  }
  return 0;
}

}  // namespace app
