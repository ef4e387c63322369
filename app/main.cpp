// clawward: the game's executable. Reads the command line, opens the content and the player's
// data, then runs the window, offscreen or headless loop.
#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "app/autoplayer.h"
#include "app/bootstrap.h"
#include "app/headless_loop.h"
#include "app/level_start.h"
#include "app/options.h"
#include "app/player_setup.h"
#include "app/replay.h"
#include "app/run_report.h"
#include "app/scripted_player.h"
#include "app/state_snapshot.h"
#include "app/window_loop.h"
#include "engine/content/content_library.h"
#include "engine/core/engine.h"
#include "engine/save/save_store.h"
#include "engine/ui/pictures.h"
#include "engine/ui/ui_service.h"
#include "game/ui/button_manager.h"

namespace {

// A whole number from `lo` to `hi`. Said in words when it is not one: the stock checks print
// their bounds as 300-digit floating-point numbers.
CLI::Validator WholeNumber(long long lo, long long hi, const std::string& wanted) {
  // CLI11 takes an empty string from a validator as accepted and other text as the error. The
  // bounds and the wording are captured by value, because the validator lives on in its option
  // after this call has returned.
  return CLI::Validator(
      [lo, hi, wanted](std::string& text) -> std::string {
        long long v = 0;
        const char* end = text.data() + text.size();
        auto [stop, ec] = std::from_chars(text.data(), end, v);
        // A number too big for long long and a clean parse outside lo to hi share one message.
        // from_chars stops at the first character it cannot use, so "12x" gives 12 with stop short
        // of end and falls to the second test. So do an empty text and "+5", since from_chars
        // takes no plus sign.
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
  // A picture path with no folder in it, such as shot.png, has an empty parent path: there is
  // nothing to make, and that is no error.
  if (dir.empty()) return {};
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // The result is tested rather than ec, so a folder that was already there passes. ec only
  // supplies the reason, with plain words in its place when the system gave none.
  if (!std::filesystem::is_directory(dir)) return ec ? ec.message() : "not a folder";
  return {};
}

// Fills o and returns -1 when the run may go on, or else the exit code to leave with: the
// library's own after help, 2 after a mistake. Folders are made last, once the options have been
// checked against each other, so a refused combination leaves no new folder behind.
int ParseCommandLine(int argc, char** argv, app::Options& o) {
  CLI::App cli{"Claw Ward: guard the landmark, grab the zombies, heal them into allies."};
  cli.add_option("--content", o.contentDir,
                 "Content folder (default: the installed one, or content next to the binary or "
                 "in the working folder)");
  cli.add_option("--data-dir", o.dataDir, "Folder of the save file and analytics");
  cli.add_option("--config-dir", o.configDir, "Folder of the settings file");
  cli.add_flag("--mute", o.mute, "No sound for this run");
  cli.add_option("--record-audio", o.recordAudio,
                 "Write the mixed sound of the run to this WAV file (debugging)");
  // The large upper bounds in these checks are the limits of the fields behind them: 4294967295
  // for the 32-bit unsigned seed, 2147483647 for the int counts and the level. A field that
  // changes type needs its bound changed too.
  cli.add_option("--seed", o.seed, "Seed of the random numbers")
      ->capture_default_str()
      ->check(WholeNumber(0, 4294967295LL, "a seed from 0 to 4294967295"));
  cli.add_flag("--headless", o.headless, "Run without a window or drawing");
  cli.add_flag("--offscreen", o.offscreen, "Draw without a window");
  cli.add_flag("--check-content", o.checkContent, "Validate all content and exit");
  // Negative counts are refused, which leaves the -1 that o.frames starts with free to mean that
  // the option was not given.
  cli.add_option("--frames", o.frames, "Stop after this many frames")
      ->check(WholeNumber(0, 2147483647LL, "a number of frames, 0 or more"));
  cli.add_option("--level", o.level, "Start at this level (the saved level is kept)")
      ->check(WholeNumber(1, 2147483647LL, "a level number, 1 or more"));
  cli.add_option("--scene", o.scene,
                 "Play a named scene outside the level order (practice) instead of a level")
      ->type_name("NAME")
      ->excludes("--level");
  cli.add_option("--screenshot", o.screenshot, "Write a PNG of the last frame")->type_name("PATH");
  // The option itself takes only N, and the validator sees only N. A DIR written after it is left
  // over by the parser and picked up from the extras below.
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
  // Both help requests are thrown as kinds of ParseError, so they must be caught ahead of it.
  // Otherwise asking for help would be reported as a mistake and return 2.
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
  std::vector<std::string> extras = cli.remaining();
  // With "--screenshot-every 10 shots" the parser leaves "shots" over, and it becomes the folder
  // here. When --screenshot-dir has already named one, nothing is taken, and the leftover is
  // refused as unknown below.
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
  // These two options imply the autoplayer. This has to come before the next check, so that
  // --campaign with --autothrow is also refused as two players.
  if (o.autoplayNoUpgrades || o.campaign) o.autoplay = true;
  if (o.autoplay && o.autoThrow) {
    std::fprintf(stderr, "error: --autoplay and --autothrow are two players: choose one\n");
    return 2;
  }
  if (!o.scene.empty() && (!o.replayPath.empty() || !o.recordPath.empty())) {
    std::fprintf(stderr, "error: replays are of levels: --scene cannot be recorded or replayed\n");
    return 2;
  }
  // main makes the feeder that plays a replay only in its headless branch, so a replay must not
  // get past here without --headless.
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
  // Tested after the extras have been looked through, since the folder may have come from there.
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

// The content folder is the one thing a first run from the wrong place gets wrong.
bool CheckContentFolder(const std::string& dir) {
  // Stays null when both tests pass. The folder is tested first, so the message names the first
  // thing that is wrong and not a missing build.json inside a folder that does not exist.
  const char* what = nullptr;
  if (!std::filesystem::is_directory(dir))
    what = "no content folder at";
  else if (!std::filesystem::is_regular_file(std::filesystem::path(dir) / "build.json"))
    what = "no build.json, so no game content, in";
  if (!what) return true;
  std::fprintf(stderr, "error: %s %s; give the game's content folder with --content DIR\n", what,
               dir.c_str());
  return false;
}

// Before each rendered frame: the frame just run is taken in.
void Watch(uint64_t frame, app::RunReport* report, app::ReplayRecorder* recorder) {
  // Called ahead of a frame, this sees the result of the one before it. Frame 0 has none before
  // it, so the report skips it, while the recorder still observes the input for the first frame.
  // After their loops the callers add one Watch(1, ...) for the end of the run, where 1 only means
  // that a frame has run. Headless runs do not come through here: RunHeadless calls the report and
  // the recorder itself.
  if (frame > 0 && report) report->AfterFrame();
  if (recorder) recorder->Observe();
}

// The files a run writes when it is over. The save is the game's own business: nothing here
// touches it, so a path that cannot be written costs only that file.
int WriteRunFiles(const app::Options& options, engine::World& world, app::RunReport* report,
                  app::ReplayRecorder* recorder) {
  // A failed write is printed and remembered, and the remaining files are still tried. The result
  // is 1 if at least one failed.
  int code = 0;
  auto fail = [&](const std::string& error) {
    std::fprintf(stderr, "error: %s\n", error.c_str());
    code = 1;
  };
  if (recorder) {
    // The hash describes the world as the run left it, and main compares it with the world at the
    // end of a replay. No frame may run between the end of the loop and this point, or the two
    // would describe different moments.
    app::Replay& replay = recorder->Finish();
    replay.finalStateHash = app::StateHash(world);
    if (std::string e = app::WriteReplay(replay, options.recordPath); !e.empty()) fail(e);
  }
  // A headless run prints its table even without --report, which only adds the JSON file.
  if (report && options.headless) std::printf("%s", report->Table().c_str());
  if (report && !options.reportPath.empty()) {
    std::string e = app::WriteTextFile(options.reportPath, report->ToJson().dump(2) + "\n");
    if (!e.empty()) fail(e);
  }
  if (!options.stateOut.empty()) {
    std::string e = app::WriteTextFile(options.stateOut, app::StateSnapshot(world).dump(2) + "\n");
    if (!e.empty()) fail(e);
  }
  return code;
}

}  // namespace

// Works in stages, each able to stop the run before the next begins: arguments, content folder,
// replay, content, user data, and then the world and its loop. Exit codes set here are 2 for bad
// arguments, data or content, 1 for a run file that could not be written, and 3 for a replay that
// ended differently. Otherwise the loop's own code is returned.
int main(int argc, char** argv) {
  app::Options options;
  if (int code = ParseCommandLine(argc, argv, options); code >= 0) return code;

  engine::Log::SetVerbose(options.verbose);
  app::RegisterAllTypes();
  if (options.contentDir.empty()) options.contentDir = app::FindContentDir(app::OwnExecutable());
  if (!CheckContentFolder(options.contentDir)) return 2;

  // A replay brings the run's beginning with it, and is refused before anything starts when it
  // cannot be played here as it was recorded.
  std::optional<app::Replay> replay;
  // Worked out only for a run that replays or records: a replay is checked against it, and a
  // recording carries it in its header. Otherwise it stays empty.
  std::string contentHash;
  if (!options.replayPath.empty() || !options.recordPath.empty())
    contentHash = app::ContentHash(options.contentDir);
  if (!options.replayPath.empty()) {
    try {
      replay = app::ReadReplay(options.replayPath);
    } catch (const app::ReplayError& e) {
      std::fprintf(stderr, "error: %s\n", e.what());
      return 2;
    }
    std::string mismatch =
        app::ReplayMismatch(*replay, options.replayPath, app::ProgramVersion(), contentHash);
    if (!mismatch.empty()) {
      std::fprintf(stderr, "error: %s\n", mismatch.c_str());
      return 2;
    }
    // The replay's values replace those of the command line, so --seed 7 beside --replay has no
    // effect. This must stay ahead of Random::Seed, the screen size and the level entry, which all
    // read options.
    options.seed = replay->seed;
    options.level = replay->level;
    options.width = replay->width;
    options.height = replay->height;
  }

  engine::Random::Seed(options.seed);

  // Declared outside the try block because the world further down holds a plain pointer to it as
  // its scene source. The content must outlive the world.
  std::unique_ptr<engine::ContentLibrary> content;
  try {
    engine::Pictures::SetContentRoot(options.contentDir);
    content = std::make_unique<engine::ContentLibrary>(options.contentDir);
    app::AddGameSceneChecks(*content);
    app::CheckPlayableBuild(*content);
    engine::Log::Debug("content: ", options.contentDir, ", ", content->SceneCount(), " scenes");
    // Checking ends the run here, before the sounds are loaded and before the save and the
    // settings are opened.
    if (options.checkContent) {
      content->CheckAll();
      std::printf("content ok: %d scenes in %s\n", content->SceneCount(),
                  options.contentDir.c_str());
      return 0;
    }
    app::LoadSounds(*content, options.contentDir);
  } catch (const engine::ContentError& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return 2;
  }

  // Looked up before the user data is opened, so a misspelt name is refused early, with the known
  // names joined by commas. The -1 is never used as a scene: without --scene the level entry below
  // does not read it.
  int sceneIndex = -1;
  if (!options.scene.empty()) {
    sceneIndex = content->NamedSceneIndex(options.scene);
    if (sceneIndex < 0) {
      std::string known;
      for (const std::string& name : content->SceneNames())
        known += (known.empty() ? "" : ", ") + name;
      std::fprintf(stderr, "error: no scene named %s (the build names: %s)\n",
                   options.scene.c_str(), known.empty() ? "none" : known.c_str());
      return 2;
    }
  }

  // A replay plays from its own save, in memory (PrepareReplay). So does a campaign given no data
  // folder: it begins a new game, so the same command plays the same levels every time and the
  // player's own progress is left as it was.
  const bool newGameInMemory = options.campaign && options.dataDir.empty() && !replay;
  if (newGameInMemory) {
    engine::SaveStore::Install(std::make_unique<engine::SaveStore>());
  } else if (!replay) {
    if (std::string error = app::OpenUserData(options.dataDir); !error.empty()) {
      std::fprintf(stderr, "error: %s\n", error.c_str());
      return 2;
    }
  }
  engine::Log::Debug("data: ",
                     newGameInMemory           ? "a new game in memory"
                     : options.dataDir.empty() ? "the user's data folder"
                                               : options.dataDir,
                     "; seed ", options.seed, "; level ",
                     options.level > 0 ? std::to_string(options.level) : "as saved", "; ",
                     options.headless    ? "headless"
                     : options.offscreen ? "offscreen"
                                         : "window");
  app::OpenSettings(options.configDir, options.mute);

  try {
    engine::World world;
    world.SetSceneSource(content.get());
    world.GetService<engine::UiService>().SetScreenSize(
        {static_cast<float>(options.width), static_cast<float>(options.height)});
    // Describes the run's beginning for a recording. The save values are copied before a level is
    // entered or a frame is run, because play may change them and a replay has to start from what
    // the run started from.
    app::Replay header;
    header.version = app::ProgramVersion();
    header.contentHash = contentHash;
    header.seed = options.seed;
    header.level = options.level;
    header.width = options.width;
    header.height = options.height;
    header.save = engine::SaveStore::Current().Values();
    // Three beginnings: a replay sets up its own; a level goes through the loading scene, where
    // level 0 means the saved one; a named scene is entered directly by its index, since it is
    // outside the level order that the loading scene works with.
    if (replay)
      app::PrepareReplay(world, *replay);
    else if (options.scene.empty())
      app::EnterLevel(world, options.level);
    else
      app::EnterLevel(world, sceneIndex, app::LevelEntry::Direct);
    // Made once the world has entered its level and before the first frame. The header is moved
    // into it and must not be read afterwards.
    std::unique_ptr<app::ReplayRecorder> recorder;
    if (!options.recordPath.empty())
      recorder = std::make_unique<app::ReplayRecorder>(world, std::move(header));
    std::unique_ptr<app::RunReport> report;
    // Headless runs need the report even when no file was asked for, because WriteRunFiles prints
    // its table.
    if (options.headless || !options.reportPath.empty())
      report = std::make_unique<app::RunReport>(world);
    if (options.headless) {
      // The hooks hold plain pointers to the feeder, the recorder and the report, so all three
      // have to stay alive until RunHeadless returns. An empty feeder becomes a null hook, and a
      // player drives the run instead.
      std::optional<app::ReplayFeeder> feeder;
      if (replay) feeder.emplace(*replay);
      app::RunHooks hooks;
      hooks.replay = feeder ? &*feeder : nullptr;
      hooks.recorder = recorder.get();
      hooks.report = report.get();
      int code = app::RunHeadless(options, world, hooks);
      // A replay without a stored hash is played but not compared. A difference does not stop the
      // run: it turns the exit code into 3, and the files below are still written, so the end
      // state can be looked into.
      if (replay && !replay->finalStateHash.empty()) {
        std::string now = app::StateHash(world);
        if (now != replay->finalStateHash) {
          std::fprintf(stderr,
                       "error: %s did not play out as recorded: its final state hash is %s, "
                       "this run's is %s\n",
                       options.replayPath.c_str(), replay->finalStateHash.c_str(), now.c_str());
          code = 3;
        } else {
          std::printf("replay reproduced: final state %s\n", now.c_str());
        }
      }
      // The files are written whatever the run's code is, and that code wins over a failed write:
      // 3 with a failed file stays 3, while 0 with a failed file becomes 1.
      int files = WriteRunFiles(options, world, report.get(), recorder.get());
      return code != 0 ? code : files;
    }

    app::WindowOptions window;
    window.width = options.width;
    window.height = options.height;
    window.fullscreen = options.fullscreen;
    // The limit is unsigned, so the -1 of an option not given must not be cast: it would become an
    // enormous count. It is passed as 0, the same as --frames 0.
    window.maxFrames = options.frames >= 0 ? static_cast<uint64_t>(options.frames) : 0;
    window.screenshotPath = options.screenshot;
    window.screenshotEvery = options.screenshotEvery;
    // Copied only when given, so that WindowOptions otherwise keeps its own default folder.
    if (!options.screenshotDir.empty()) window.screenshotDir = options.screenshotDir;
    // The manager is looked up at each pause rather than once, because scenes change during a run.
    // A scene without one ignores the pause.
    window.onPause = [] {
      if (auto* buttons = engine::Scene::FindFirst<game::ButtonManager>()) buttons->TogglePause();
    };
    // Offscreen there is no sound card: the recording pulls the mixer itself, a frame's worth a
    // frame, so a recording of a scripted run comes out the same every time.
    std::unique_ptr<app::AudioRecording> recording;
    // The WAV is written by the recording's destructor, when this block is left, and so after the
    // run files. The callback refers to the pointer itself, which therefore has to stay in scope
    // for the whole loop.
    if (!options.recordAudio.empty()) {
      recording = std::make_unique<app::AudioRecording>(options.recordAudio, options.offscreen);
      window.afterFrame = [&recording](float seconds) { recording->AfterFrame(seconds); };
    }
    if (options.offscreen) {
      // Offscreen nobody plays: the scripted player taps the start panel (and throws when
      // asked to), and the run ends with the level.
      // The run goes on for a while after the level's end, so that its last picture shows the
      // win or lose panel that opens then.
      auto run = [&](auto& player) {
        // Counts only the frames after the end. While the player has not finished, the left side
        // of the || is true and the increment is skipped; after that the callback returns true 240
        // more times and false on the next call.
        int afterEnd = 0;
        int code = app::RunOffscreen(window, world, [&](engine::World&, uint64_t frame) {
          Watch(frame, report.get(), recorder.get());
          player.BeforeFrame();
          return !player.Finished() || afterEnd++ < app::kEndPanelFrames;
        });
        Watch(1, report.get(), recorder.get());
        std::printf("%s\n", player.Outcome());
        int files = WriteRunFiles(options, world, report.get(), recorder.get());
        return code != 0 ? code : files;
      };
      if (options.autoplay) {
        app::Autoplayer player(world, app::AutoplayOptionsOf(options));
        return run(player);
      }
      app::ScriptedPlayer player(world, options);
      return run(player);
    }
    // In a window a person plays, so both players start out empty. At most one is filled, as
    // ParseCommandLine refuses the two together. The callback returns true each time, so a
    // finished player does not close the window.
    std::optional<app::ScriptedPlayer> player;
    if (options.autoThrow) player.emplace(world, options);
    std::optional<app::Autoplayer> autoplayer;
    if (options.autoplay) autoplayer.emplace(world, app::AutoplayOptionsOf(options));
    int code = app::RunWindowed(window, world, [&](engine::World&, uint64_t frame) {
      Watch(frame, report.get(), recorder.get());
      if (player) player->BeforeFrame();
      if (autoplayer) autoplayer->BeforeFrame();
      return true;
    });
    Watch(1, report.get(), recorder.get());
    int files = WriteRunFiles(options, world, report.get(), recorder.get());
    return code != 0 ? code : files;
  } catch (const engine::ContentError& e) {
    // Scenes are built when they are entered, so broken content can also turn up in the middle of
    // a run. An error thrown from the loop skips WriteRunFiles, but a sound recording already
    // begun is still written as the stack unwinds.
    std::fprintf(stderr, "error: %s\n", e.what());
    return 2;
  }
}
