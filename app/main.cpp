// clawward: the game's executable. Reads the command line, opens the content and the player's
// data, then runs the window, offscreen or headless loop.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>

#include "app/bootstrap.h"
#include "app/headless_loop.h"
#include "app/level_start.h"
#include "app/options.h"
#include "app/scripted_player.h"
#include "app/window_loop.h"
#include "engine/content/content_library.h"
#include "engine/core/engine.h"
#include "engine/ui/pictures.h"
#include "engine/ui/ui_service.h"

namespace {

int ParseCommandLine(int argc, char** argv, app::Options& o) {
  CLI::App cli{"Claw Ward: guard the landmark, grab the zombies, heal them into allies."};
  cli.add_option("--content", o.contentDir, "Content folder")->capture_default_str();
  cli.add_option("--data-dir", o.dataDir, "Folder of the save file and analytics");
  cli.add_option("--seed", o.seed, "Seed of the random numbers")->capture_default_str();
  cli.add_flag("--headless", o.headless, "Run without a window or drawing");
  cli.add_flag("--offscreen", o.offscreen, "Draw without a window");
  cli.add_flag("--check-content", o.checkContent, "Validate all content and exit");
  cli.add_option("--frames", o.frames, "Stop after this many frames")
      ->check(CLI::NonNegativeNumber);
  cli.add_option("--level", o.level, "Start at this level (the saved level is kept)")
      ->check(CLI::PositiveNumber);
  cli.add_option("--screenshot", o.screenshot, "Write a PNG of the last frame");
  cli.add_option("--screenshot-every", o.screenshotEvery, "Write a PNG every N frames into DIR")
      ->expected(1)
      ->check(CLI::PositiveNumber);
  cli.add_option("--screenshot-dir", o.screenshotDir, "Folder for --screenshot-every");
  cli.add_option("--width", o.width, "Window width in pixels")->check(CLI::Range(64, 16384));
  cli.add_option("--height", o.height, "Window height in pixels")->check(CLI::Range(64, 16384));
  cli.add_flag("--fullscreen", o.fullscreen, "Start in full screen");
  cli.add_flag("--autothrow", o.autoThrow,
               "A scripted player walks to the nearest zombie and throws");
  cli.add_flag("--verbose", o.verbose, "Print the debug log");
  // --screenshot-every N DIR: the folder may follow the count directly.
  cli.allow_extras();
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    int code = cli.exit(e);
    return code == 0 ? 0 : 2;
  }
  std::vector<std::string> extras = cli.remaining();
  if (o.screenshotEvery > 0 && o.screenshotDir.empty() && !extras.empty()) {
    o.screenshotDir = extras.front();
    extras.erase(extras.begin());
  }
  if (!extras.empty()) {
    std::fprintf(stderr, "error: unknown argument %s (see --help)\n", extras.front().c_str());
    return 2;
  }
  if (o.screenshotEvery > 0 && o.screenshotDir.empty()) {
    std::fprintf(stderr, "error: --screenshot-every needs a folder: --screenshot-every N DIR\n");
    return 2;
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  app::Options options;
  if (int code = ParseCommandLine(argc, argv, options); code >= 0) return code;

  engine::Log::SetVerbose(options.verbose);
  engine::Random::Seed(options.seed);
  app::RegisterAllTypes();

  std::unique_ptr<engine::ContentLibrary> content;
  try {
    engine::Pictures::SetContentRoot(options.contentDir);
    content = std::make_unique<engine::ContentLibrary>(options.contentDir);
    app::CheckPlayableBuild(*content);
    if (options.checkContent) {
      content->CheckAll();
      std::printf("content ok: %d scenes in %s\n", content->SceneCount(),
                  options.contentDir.c_str());
      return 0;
    }
  } catch (const engine::ContentError& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return 2;
  }

  if (std::string error = app::OpenUserData(options.dataDir); !error.empty()) {
    std::fprintf(stderr, "error: %s\n", error.c_str());
    return 2;
  }

  try {
    engine::World world;
    world.SetSceneSource(content.get());
    world.GetService<engine::UiService>().SetScreenSize(
        {static_cast<float>(options.width), static_cast<float>(options.height)});
    app::EnterLevel(world, options.level);
    if (options.headless) return app::RunHeadless(options, world);

    app::WindowOptions window;
    window.width = options.width;
    window.height = options.height;
    window.fullscreen = options.fullscreen;
    window.maxFrames = options.frames >= 0 ? static_cast<uint64_t>(options.frames) : 0;
    window.screenshotPath = options.screenshot;
    window.screenshotEvery = options.screenshotEvery;
    if (!options.screenshotDir.empty()) window.screenshotDir = options.screenshotDir;
    if (options.offscreen) {
      // Offscreen nobody plays: the scripted player taps the start panel (and throws when
      // asked to), and the run ends with the level.
      app::ScriptedPlayer player(world, options);
      int code = app::RunOffscreen(window, world, [&](engine::World&, uint64_t) {
        player.BeforeFrame();
        return !player.Finished();
      });
      std::printf("%s\n", player.Outcome());
      return code;
    }
    if (options.autoThrow) {
      app::ScriptedPlayer player(world, options);
      return app::RunWindowed(window, world, [&](engine::World&, uint64_t) {
        player.BeforeFrame();
        return true;
      });
    }
    return app::RunWindowed(window, world);
  } catch (const engine::ContentError& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return 2;
  }
}
