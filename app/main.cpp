// clawward: the game's executable. Reads the command line, opens the content and the player's
// data, then runs one kind of run: a content check, headless, offscreen or in a window.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/autoplayer.h"
#include "app/bootstrap.h"
#include "app/command_line.h"
#include "app/headless_loop.h"
#include "app/last_catch.h"
#include "app/level_start.h"
#include "app/options.h"
#include "app/output_paths.h"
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

// What a run starts from once the command line is read: the content, the replay it plays, and
// what its own recording will be checked against.
struct RunStart {
  std::unique_ptr<engine::ContentLibrary> content;
  std::optional<app::Replay> replay;
  std::string contentHash;
  int sceneIndex = -1;  // a named scene instead of a level
};

// What watches a run and writes its files at the end; either may be null.
struct RunWatchers {
  std::unique_ptr<app::RunReport> report;
  std::unique_ptr<app::ReplayRecorder> recorder;
};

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

// A replay brings the run's beginning with it, and is refused before anything starts when it
// cannot be played here as it was recorded. Returns the exit code of a refusal, -1 to go on.
int ReadReplayFile(app::Options& options, RunStart& start) {
  if (!options.replayPath.empty() || !options.recordPath.empty())
    start.contentHash = app::ContentHash(options.contentDir);
  if (options.replayPath.empty()) return -1;
  try {
    start.replay = app::ReadReplay(options.replayPath);
  } catch (const app::ReplayError& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return 2;
  }
  std::string mismatch = app::ReplayMismatch(*start.replay, options.replayPath,
                                             app::ProgramVersion(), start.contentHash);
  if (!mismatch.empty()) {
    std::fprintf(stderr, "error: %s\n", mismatch.c_str());
    return 2;
  }
  options.seed = start.replay->seed;
  options.level = start.replay->level;
  options.width = start.replay->width;
  options.height = start.replay->height;
  return -1;
}

// Loads the content and checks it as the game uses it; --check-content stops here. Returns the
// exit code when the run ends here, -1 to go on. Content errors reach main's catch.
int OpenContent(const app::Options& options, RunStart& start) {
  engine::Pictures::SetContentRoot(options.contentDir);
  start.content = std::make_unique<engine::ContentLibrary>(options.contentDir);
  engine::ContentLibrary& content = *start.content;
  app::AddGameSceneChecks(content);
  app::CheckPlayableBuild(content);
  engine::Log::Debug("content: ", options.contentDir, ", ", content.SceneCount(), " scenes");
  if (options.checkContent) {
    content.CheckAll();
    std::printf("content ok: %d scenes in %s\n", content.SceneCount(), options.contentDir.c_str());
    return 0;
  }
  app::LoadSounds(content, options.contentDir);
  // Levels are the build's scenes after the loading scene. One past the last is an error as 0 is
  // (the command line refuses that one), not a quiet move to the last level.
  const int lastLevel = content.SceneCount() - 1;
  if (options.levelGiven && (options.level < 1 || options.level > lastLevel)) {
    std::fprintf(stderr, "error: --level %d is not a level of this build: give 1 to %d\n",
                 options.level, lastLevel);
    return 2;
  }
  if (options.scene.empty()) return -1;
  start.sceneIndex = content.NamedSceneIndex(options.scene);
  if (start.sceneIndex >= 0) return -1;
  std::string known;
  for (const std::string& name : content.SceneNames()) known += (known.empty() ? "" : ", ") + name;
  std::fprintf(stderr, "error: no scene named %s (the build names: %s)\n", options.scene.c_str(),
               known.empty() ? "none" : known.c_str());
  return 2;
}

// A replay plays from its own save, in memory (PrepareReplay). So does a campaign given no data
// folder: it begins a new game, so the same command plays the same levels every time and the
// player's own progress is left as it was. Returns the exit code of a refusal, -1 to go on.
int OpenPlayerData(const app::Options& options, const RunStart& start) {
  const bool newGameInMemory = options.campaign && options.dataDir.empty() && !start.replay;
  if (newGameInMemory) {
    engine::SaveStore::Install(std::make_unique<engine::SaveStore>());
  } else if (!start.replay) {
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
  // A replay leaves the player's files alone, settings included: its taps may reach the panel.
  app::OpenSettings(options.configDir, options.mute, start.replay.has_value());
  return -1;
}

// Puts the world at the run's beginning (a replay's, a named scene's or a level's) and sets up
// what watches it.
RunWatchers EnterRun(const app::Options& options, const RunStart& start, engine::World& world) {
  world.SetSceneSource(start.content.get());
  world.GetService<engine::UiService>().SetScreenSize(
      {static_cast<float>(options.width), static_cast<float>(options.height)});
  app::Replay header;
  header.version = app::ProgramVersion();
  header.contentHash = start.contentHash;
  header.seed = options.seed;
  header.level = options.level;
  header.width = options.width;
  header.height = options.height;
  header.save = engine::SaveStore::Current().Values();
  if (start.replay)
    app::PrepareReplay(world, *start.replay);
  else if (options.scene.empty())
    app::EnterLevel(world, options.level);
  else
    app::EnterLevel(world, start.sceneIndex, app::LevelEntry::Direct);
  RunWatchers watchers;
  if (!options.recordPath.empty())
    watchers.recorder = std::make_unique<app::ReplayRecorder>(world, std::move(header));
  if (options.headless || !options.reportPath.empty())
    watchers.report = std::make_unique<app::RunReport>(world);
  return watchers;
}

// The loop's own code when it failed, otherwise that of the run's files.
int EndOfRun(int loopCode, const app::Options& options, engine::World& world,
             RunWatchers& watchers) {
  int files = WriteRunFiles(options, world, watchers.report.get(), watchers.recorder.get());
  return loopCode != 0 ? loopCode : files;
}

int RunHeadlessGame(const app::Options& options, const RunStart& start, engine::World& world,
                    RunWatchers& watchers) {
  std::optional<app::ReplayFeeder> feeder;
  if (start.replay) feeder.emplace(*start.replay);
  app::RunHooks hooks;
  hooks.replay = feeder ? &*feeder : nullptr;
  hooks.recorder = watchers.recorder.get();
  hooks.report = watchers.report.get();
  int code = app::RunHeadless(options, world, hooks);
  if (start.replay && !start.replay->finalStateHash.empty()) {
    std::string now = app::StateHash(world);
    if (now != start.replay->finalStateHash) {
      std::fprintf(stderr,
                   "error: %s did not play out as recorded: its final state hash is %s, "
                   "this run's is %s\n",
                   options.replayPath.c_str(), start.replay->finalStateHash.c_str(), now.c_str());
      code = 3;
    } else {
      std::printf("replay reproduced: final state %s\n", now.c_str());
    }
  }
  return EndOfRun(code, options, world, watchers);
}

// The rendered runs' options, shared by the window and the offscreen run.
app::WindowOptions WindowOptionsOf(const app::Options& options) {
  app::WindowOptions window;
  window.width = options.width;
  window.height = options.height;
  window.fullscreen = options.fullscreen;
  window.maxFrames = options.frames >= 0 ? static_cast<uint64_t>(options.frames) : 0;
  window.screenshotPath = options.screenshot;
  window.screenshotEvery = options.screenshotEvery;
  if (!options.screenshotDir.empty()) window.screenshotDir = options.screenshotDir;
  window.onPause = [] {
    if (auto* buttons = engine::Scene::FindFirst<game::ButtonManager>()) buttons->TogglePause();
  };
  return window;
}

// Offscreen there is no sound card: the recording pulls the mixer itself, a frame's worth a
// frame, so a recording of a scripted run comes out the same every time.
std::unique_ptr<app::AudioRecording> StartAudioRecording(const app::Options& options,
                                                         app::WindowOptions& window) {
  if (options.recordAudio.empty()) return nullptr;
  auto recording = std::make_unique<app::AudioRecording>(options.recordAudio, options.offscreen);
  window.afterFrame = [rec = recording.get()](float seconds) { rec->AfterFrame(seconds); };
  return recording;
}

// Offscreen nobody plays: the scripted player taps the start panel (and throws when asked to),
// and the run ends with the level. The run goes on for a while after the level's end, so that
// its last picture shows the win or lose panel that opens then.
template <typename Player>
int RunOffscreenWith(Player& player, const app::Options& options, engine::World& world,
                     RunWatchers& watchers) {
  app::WindowOptions window = WindowOptionsOf(options);
  std::unique_ptr<app::AudioRecording> recording = StartAudioRecording(options, window);
  int afterEnd = 0;
  int code = app::RunOffscreen(window, world, [&](engine::World&, uint64_t frame) {
    Watch(frame, watchers.report.get(), watchers.recorder.get());
    player.BeforeFrame();
    return !player.Finished() || afterEnd++ < app::kEndPanelFrames;
  });
  Watch(1, watchers.report.get(), watchers.recorder.get());
  std::printf("%s\n", player.Outcome());
  return EndOfRun(code, options, world, watchers);
}

int RunOffscreenGame(const app::Options& options, engine::World& world, RunWatchers& watchers) {
  if (options.autoplay) {
    app::Autoplayer player(world, app::AutoplayOptionsOf(options));
    return RunOffscreenWith(player, options, world, watchers);
  }
  app::ScriptedPlayer player(world, options);
  return RunOffscreenWith(player, options, world, watchers);
}

int RunWindowGame(const app::Options& options, engine::World& world, RunWatchers& watchers) {
  app::WindowOptions window = WindowOptionsOf(options);
  std::unique_ptr<app::AudioRecording> recording = StartAudioRecording(options, window);
  std::optional<app::ScriptedPlayer> player;
  if (options.autoThrow) player.emplace(world, options);
  std::optional<app::Autoplayer> autoplayer;
  if (options.autoplay) autoplayer.emplace(world, app::AutoplayOptionsOf(options));
  int code = app::RunWindowed(window, world, [&](engine::World&, uint64_t frame) {
    Watch(frame, watchers.report.get(), watchers.recorder.get());
    if (player) player->BeforeFrame();
    if (autoplayer) autoplayer->BeforeFrame();
    return true;
  });
  Watch(1, watchers.report.get(), watchers.recorder.get());
  return EndOfRun(code, options, world, watchers);
}

int Run(int argc, char** argv) {
  app::Options options;
  if (int code = app::ParseCommandLine(argc, argv, options); code >= 0) return code;
  if (std::string error = app::OutputOverPlayerFile(options, app::PlayerFilesOf(options));
      !error.empty()) {
    std::fprintf(stderr, "error: %s\n", error.c_str());
    return 2;
  }
  engine::Log::SetVerbose(options.verbose);
  app::RegisterAllTypes();
  if (options.contentDir.empty()) options.contentDir = app::FindContentDir(app::OwnExecutable());
  if (!CheckContentFolder(options.contentDir)) return 2;

  RunStart start;
  if (int code = ReadReplayFile(options, start); code >= 0) return code;
  engine::Random::Seed(options.seed);
  if (int code = OpenContent(options, start); code >= 0) return code;
  if (int code = OpenPlayerData(options, start); code >= 0) return code;

  engine::World world;
  RunWatchers watchers = EnterRun(options, start, world);
  if (options.headless) return RunHeadlessGame(options, start, world, watchers);
  if (options.offscreen) return RunOffscreenGame(options, world, watchers);
  return RunWindowGame(options, world, watchers);
}

}  // namespace

int main(int argc, char** argv) {
  return app::RunWithLastCatch([&] { return Run(argc, argv); });
}
