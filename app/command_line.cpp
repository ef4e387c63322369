// The flags, their help texts and the checks between them, in one place so that --help and the
// README's table have one source.
#include "app/command_line.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace app {
namespace {

// A whole number from `lo` to `hi`. Said in words when it is not one: the stock checks print
// their bounds as 300-digit floating-point numbers.
CLI::Validator WholeNumber(long long lo, long long hi, const std::string& wanted) {
  return CLI::Validator(
      [lo, hi, wanted](std::string& text) -> std::string {
        long long v = 0;
        const char* end = text.data() + text.size();
        auto [stop, ec] = std::from_chars(text.data(), end, v);
        if (ec == std::errc::result_out_of_range ||
            (ec == std::errc() && stop == end && (v < lo || v > hi)))
          return text + " is out of range; give " + wanted;
        if (ec != std::errc() || stop != end)
          return "\"" + text + "\" is not a whole number; give " + wanted;
        return {};
      },
      "", "");
}

// Makes the folder a picture goes into; the reason when it cannot be made.
std::string MakeFolder(const std::filesystem::path& dir) {
  if (dir.empty()) return {};
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (!std::filesystem::is_directory(dir)) return ec ? ec.message() : "not a folder";
  return {};
}

}  // namespace

int ParseCommandLine(int argc, char** argv, Options& o) {
  CLI::App cli{"Claw Ward: guard the landmark, grab the zombies, heal them into allies."};
  cli.add_option("--content", o.contentDir,
                 "Content folder (default: the installed one, or content next to the binary or "
                 "in the working folder)");
  cli.add_option("--data-dir", o.dataDir, "Folder of the save file and analytics");
  cli.add_option("--config-dir", o.configDir, "Folder of the settings file");
  cli.add_flag("--mute", o.mute, "No sound for this run");
  cli.add_option("--record-audio", o.recordAudio,
                 "Write the mixed sound of the run to this WAV file (debugging)");
  cli.add_option("--seed", o.seed, "Seed of the random numbers")
      ->capture_default_str()
      ->check(WholeNumber(0, 4294967295LL, "a seed from 0 to 4294967295"));
  cli.add_flag("--headless", o.headless, "Run without a window or drawing");
  cli.add_flag("--offscreen", o.offscreen, "Draw without a window");
  cli.add_flag("--check-content", o.checkContent, "Validate all content and exit");
  cli.add_option("--frames", o.frames, "Stop after this many frames")
      ->check(WholeNumber(0, 2147483647LL, "a number of frames, 0 or more"));
  cli.add_option("--level", o.level, "Start at this level (the saved level is kept)")
      // Only a whole number here: which levels there are is known once the content has loaded,
      // and the range named then is the same for 0 as for one past the last.
      ->check(WholeNumber(-2147483648LL, 2147483647LL, "a level number"));
  cli.add_option("--scene", o.scene,
                 "Play a named scene outside the level order (practice) instead of a level")
      ->type_name("NAME")
      ->excludes("--level");
  cli.add_option("--screenshot", o.screenshot, "Write a PNG of the last frame")->type_name("PATH");
  cli.add_option("--screenshot-every", o.screenshotEvery,
                 "Write a PNG every N frames into the folder DIR (made when missing)")
      ->expected(1)
      ->type_name("N DIR")
      ->check(WholeNumber(1, 2147483647LL, "a number of frames, 1 or more, and then a folder"));
  cli.add_option("--screenshot-dir", o.screenshotDir, "Folder for --screenshot-every")
      ->type_name("DIR");
  cli.add_option("--width", o.width, "Window width in pixels")
      ->check(WholeNumber(64, 16384, "a width from 64 to 16384 pixels"));
  cli.add_option("--height", o.height, "Window height in pixels")
      ->check(WholeNumber(64, 16384, "a height from 64 to 16384 pixels"));
  cli.add_flag("--fullscreen", o.fullscreen, "Start in full screen");
  cli.add_flag("--autothrow", o.autoThrow,
               "A scripted player walks to the nearest zombie and throws");
  cli.add_flag("--verbose", o.verbose, "Print what the run does and the debug log");
  cli.add_flag("--autoplay", o.autoplay,
               "The autoplayer plays: hunts clusters, delivers, defends, shops, changes claws");
  cli.add_flag("--autoplay-no-upgrades", o.autoplayNoUpgrades,
               "The autoplayer plays without the upgrade and claw change pads");
  cli.add_flag("--campaign", o.campaign,
               "The autoplayer plays on through the next-level button to the last level, from a "
               "new game kept in memory unless --data-dir is given");
  cli.add_option("--record", o.recordPath, "Write the run's input to this replay file");
  cli.add_option("--replay", o.replayPath,
                 "Play this replay file headless (it brings its own seed, level and save)");
  cli.add_option("--state-out", o.stateOut, "Write a JSON snapshot of the game at the end");
  cli.add_option("--report", o.reportPath, "Write the per-level run report (JSON) here");
  // --screenshot-every N DIR: the folder may follow the count directly.
  cli.allow_extras();
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return cli.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return cli.exit(e);
  } catch (const CLI::ParseError& e) {
    // One line, without the library's second line.
    std::fprintf(stderr, "error: %s (see --help)\n", e.what());
    return 2;
  }
  o.levelGiven = cli.count("--level") > 0;
  std::vector<std::string> extras = cli.remaining();
  if (o.screenshotEvery > 0 && o.screenshotDir.empty() && !extras.empty()) {
    o.screenshotDir = extras.front();
    extras.erase(extras.begin());
  }
  if (!extras.empty()) {
    std::fprintf(stderr, "error: unknown argument %s (see --help)\n", extras.front().c_str());
    return 2;
  }
  if (!o.replayPath.empty() && !o.recordPath.empty()) {
    std::fprintf(stderr, "error: --replay and --record cannot be used together\n");
    return 2;
  }
  if (o.autoplayNoUpgrades || o.campaign) o.autoplay = true;
  if (o.autoplay && o.autoThrow) {
    std::fprintf(stderr, "error: --autoplay and --autothrow are two players: choose one\n");
    return 2;
  }
  if (!o.scene.empty() && (!o.replayPath.empty() || !o.recordPath.empty())) {
    std::fprintf(stderr, "error: replays are of levels: --scene cannot be recorded or replayed\n");
    return 2;
  }
  if (!o.replayPath.empty() && !o.headless) {
    std::fprintf(stderr, "error: --replay plays headless: add --headless\n");
    return 2;
  }
  if (!o.recordAudio.empty() && o.headless) {
    // A headless run makes no sound at all: nothing is mixed to record.
    std::fprintf(stderr,
                 "error: --record-audio records what is heard: use --offscreen or the window\n");
    return 2;
  }
  if ((!o.screenshot.empty() || o.screenshotEvery > 0) && o.headless) {
    // Headless nothing is drawn: there is no picture to write.
    std::fprintf(stderr,
                 "error: --screenshot pictures what is drawn: use --offscreen or the window\n");
    return 2;
  }
  if (o.screenshotEvery > 0 && o.screenshotDir.empty()) {
    std::fprintf(stderr, "error: --screenshot-every needs a folder: --screenshot-every N DIR\n");
    return 2;
  }
  // Pictures are asked for up front: a folder that cannot be made is said now, once, rather
  // than at every picture of the run.
  if (o.screenshotEvery > 0) {
    if (std::string why = MakeFolder(o.screenshotDir); !why.empty()) {
      std::fprintf(stderr, "error: --screenshot-every: cannot make the folder %s (%s)\n",
                   o.screenshotDir.c_str(), why.c_str());
      return 2;
    }
  }
  if (!o.screenshot.empty()) {
    std::filesystem::path folder = std::filesystem::path(o.screenshot).parent_path();
    if (std::string why = MakeFolder(folder); !why.empty()) {
      std::fprintf(stderr, "error: --screenshot: cannot make the folder %s (%s)\n",
                   folder.string().c_str(), why.c_str());
      return 2;
    }
  }
  return -1;
}

}  // namespace app
