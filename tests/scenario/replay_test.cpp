/*
 * Plays recorded runs again and compares a hash of the final state, once for a stored golden run
 * and once for a run recorded here. Play is the path both share: it sets up a new world from the
 * replay, feeds the recorded inputs through the headless loop and hashes the result. The other
 * tests hand over mismatched, malformed, missing or oversized replays and check that the refusal
 * says where and why. The content hash, which ties a replay to the content it was recorded with,
 * is tested on a scratch folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/headless_loop.h"
#include "app/replay.h"
#include "app/scripted_player.h"
#include "app/state_snapshot.h"
#include "engine/motion/animation_controller.h"
#include "engine/save/save_store.h"
#include "tests/support/scratch_path.h"
#include "tests/support/test_world.h"

namespace {

// Built from a path fixed at compile time, so the file is found whatever directory the tests are
// run from.
const std::filesystem::path kGolden =
    std::filesystem::path(CLAWWARD_SOURCE_DIR) / "tests" / "golden" / "level1_replay.json";

// Plays `replay` as `clawward --headless --replay` does; the final state's hash.
std::string Play(const app::Replay& replay) {
  // A new world for each call, so that playing two replays in one test does not carry state from
  // the first into the second.
  test::TestWorld t(test::RepoContent());
  app::PrepareReplay(t.world(), replay);
  app::ReplayFeeder feeder(replay);
  app::RunHooks hooks;
  // The hooks keep a pointer only, so the feeder must live until RunHeadless returns.
  hooks.replay = &feeder;
  app::Options options;
  app::RunHeadless(options, t.world(), hooks);
  return app::StateHash(t.world());
}

// The golden replay is level 1 played by the scripted player. When a change of the game or its
// content changes how level 1 plays, record it again with scripts/update_golden_replay.sh and
// commit the new file together with the change, saying in the message why the run changed.
TEST(GoldenReplay, LevelOnePlaysOutAsRecorded) {
  app::Replay golden = app::ReadReplay(kGolden.string());
  std::string mismatch = app::ReplayMismatch(golden, kGolden.string(), app::ProgramVersion(),
                                             app::ContentHash(test::RepoContent().string()));
  // Stops here before playing, so that changed content is reported as such and not as an
  // unexplained difference in the hash.
  ASSERT_EQ(mismatch, "") << "the content or version changed: if that is meant, run "
                             "scripts/update_golden_replay.sh and commit the new replay with it";
  ASSERT_FALSE(golden.finalStateHash.empty());
  EXPECT_EQ(Play(golden), golden.finalStateHash)
      << "level 1 no longer plays out as recorded: if the change of behaviour is meant, run "
         "scripts/update_golden_replay.sh and commit the new replay with it, saying why";
}

// A run recorded in-process (the scripted player throwing at level 3, with a save to start
// from and frames of two lengths) plays back to the same state, also after a trip through the
// file's text.
TEST(Replay, ARecordedRunPlaysBackToTheSameState) {
  app::Replay recorded;
  std::string hash;
  {
    test::TestWorld t(test::RepoContent());
    // Must come before the header copies the store's values below, or the replay would start
    // without these coins.
    engine::SaveStore::Current().SetInt("Coin", 40);
    app::Replay header;
    header.version = app::ProgramVersion();
    header.seed = 7;
    header.level = 3;
    header.save = engine::SaveStore::Current().Values();
    header.width = 1080;
    header.height = 1920;
    // The same call that Play makes, so that the recording and its playback start from the same
    // state.
    app::PrepareReplay(t.world(), header);
    t.world().GetService<engine::AnimationService>().SetDrawing(false);
    app::ReplayRecorder recorder(t.world(), header);
    app::Options options;
    options.autoThrow = true;
    app::ScriptedPlayer player(t.world(), options);
    for (int i = 0; i < 1800; ++i) {
      recorder.Observe();
      player.BeforeFrame();
      // Even frames last 1/30 s and odd ones 1/60 s. Steps are stored as runs of equal frames, so
      // with alternating lengths no run is longer than one frame.
      t.world().Frame(i % 2 ? 1.f / 60.f : 1.f / 30.f);
    }
    recorded = recorder.Finish();
    hash = app::StateHash(t.world());
  }
  ASSERT_EQ(recorded.frames, 1800u);
  // As many runs as frames, because neighbouring frames differ in length; a steady frame time
  // would give far fewer.
  ASSERT_EQ(recorded.steps.size(), 1800u);
  ASSERT_GT(recorded.inputs.size(), 100u) << "the scripted player should have played";
  EXPECT_EQ(recorded.save.at("Coin"), 40);
  EXPECT_EQ(Play(recorded), hash);
  app::Replay reread = app::ParseReplay(app::ReplayToJson(recorded), "round trip");
  EXPECT_EQ(reread.inputs.size(), recorded.inputs.size());
  // Checks that the text keeps frame lengths and tap positions exactly enough for the run to end
  // in the same state.
  EXPECT_EQ(Play(reread), hash);
}

TEST(Replay, ARunWithOtherContentOrAnotherVersionIsRefused) {
  app::Replay r;
  r.version = "0.1";
  r.contentHash = "aaaa";
  // The matching case comes first; each check after it changes just one of the two fields.
  EXPECT_EQ(app::ReplayMismatch(r, "f", "0.1", "aaaa"), "");
  EXPECT_NE(app::ReplayMismatch(r, "f", "0.2", "aaaa").find("version 0.1"), std::string::npos);
  EXPECT_NE(app::ReplayMismatch(r, "f", "0.1", "bbbb").find("other content"), std::string::npos);
}

// A sound replay's text with one part replaced.
std::string Sound(
    const std::string& input = R"([[0,"down",1,2],[1,"keyDown","W"],[1,"releaseAll"]])",
    const std::string& steps = "[[2,0.0166667]]", const std::string& frames = "2") {
  // The arguments are pasted in as raw JSON, so a case can break one part alone. The defaults
  // agree with each other: one run of 2 frames covers the frame count of 2, and the inputs fall in
  // frames 0 and 1.
  return R"({"format":"clawward-replay","formatVersion":1,"version":"0.1","contentHash":"x",)"
         R"("seed":1,"level":1,"screen":[540,960],"save":{"Coin":3},"frames":)" +
         frames + R"(,"steps":)" + steps + R"(,"input":)" + input + "}";
}

TEST(Replay, BadFilesAreRefusedWithWhereAndWhy) {
  // The unbroken text must parse, or the cases below could be refused for a reason other than the
  // one they test.
  app::Replay ok = app::ParseReplay(Sound(), "ok");
  EXPECT_EQ(ok.inputs.size(), 3u);
  EXPECT_EQ(ok.inputs[1].key, engine::Key::W);
  // A touch the system took away is a pointer call of its own.
  app::Replay cancelled = app::ParseReplay(Sound(R"([[0,"down",1,2],[1,"cancel",3,4]])"), "ok");
  EXPECT_EQ(cancelled.inputs[1].call, engine::InputTap::Call::PointerCancel);
  EXPECT_EQ(cancelled.inputs[1].screen, engine::Vec2(3, 4));

  // The text to parse and a fragment its error must contain. Paths count from 0: /input/1/0 is the
  // first value of the second input entry, its frame number.
  struct Case {
    std::string text;
    const char* says;
  } cases[] = {
      {"", "not a replay"},
      {Sound().substr(0, 90), "not a replay"},
      {"[1,2]", "must be an object"},
      {std::string(100000, '['), "nested deeper"},
      {R"({"format":"other"})", "/format"},
      {Sound(R"([[0,"down",1,2]])", "[[1,0.0166667]]"), "/steps: the steps cover 1 frames of 2"},
      {Sound("[]", "[[2,0]]"), "/steps/0/1"},
      {Sound("[]", "[[2,1e300]]"), "/steps/0/1"},
      {Sound("[]", "[[3,0.01]]"), "/steps/0: the steps run past"},
      {Sound("[]", "[[2,0.01]]", "99999999999999"), "/frames"},
      {Sound("[]", "[[2,0.01]]", "-1"), "/frames"},
      {Sound(R"([[1,"up",1,2],[0,"up",1,2]])"), "/input/1/0: frames must not go back"},
      {Sound(R"([[2,"up",1,2]])"), "/input/0/0"},
      {Sound(R"([[0,"jump"]])"), "/input/0/1: \"jump\" is no input call"},
      {Sound(R"([[0,"down",1]])"), "/input/0: a pointer call"},
      {Sound(R"([[0,"cancel"]])"), "/input/0: a pointer call"},
      {Sound(R"([[0,"down","a","b"]])"), "/input/0/2: must be a number"},
      {Sound(R"([[0,"keyUp","Q"]])"), "/input/0/2: \"Q\" is no key"},
      {Sound(R"([[0,"releaseAll",3]])"), "takes nothing more"},
      {Sound(R"([[0,"down",1e30,2]])"), "/input/0/2: must be a finite number"},
      {Sound(R"([[0,"down",1e400,2]])"), "not a replay"},
      {Sound(R"({"a":1})"), "/input: must be an array"},
  };
  for (const Case& c : cases) {
    try {
      app::ParseReplay(c.text, "bad.replay");
      // Reached only when nothing was thrown. It does not end the test, so the remaining cases
      // still run; the text is cut because one case is 100000 characters long.
      ADD_FAILURE() << "accepted: " << c.text.substr(0, 120);
    } catch (const app::ReplayError& e) {
      std::string what = e.what();
      // With a start position of 0, rfind can only match at the very beginning, so this checks
      // that the message starts with the file's name.
      EXPECT_EQ(what.rfind("bad.replay", 0), 0u) << what;
      EXPECT_NE(what.find(c.says), std::string::npos) << what << "\nwanted: " << c.says;
    }
  }
}

TEST(Replay, AMissingOrOversizedFileIsAnError) {
  std::filesystem::path dir = test::ScratchPath("clawward_replay_test");
  std::filesystem::create_directories(dir);
  EXPECT_THROW(app::ReadReplay((dir / "none.json").string()), app::ReplayError);
  // A folder can be opened as a path but is no file to read, and must give the same kind of error.
  EXPECT_THROW(app::ReadReplay(dir.string()), app::ReplayError);
  {
    // The inner scope closes the stream, so the file has its full size on disk before it is read.
    std::ofstream big(dir / "big.json", std::ios::binary);
    // Writing one byte after seeking past the limit makes a file of kMaxFileBytes + 2 bytes
    // without having to write all of them.
    big.seekp(static_cast<std::streamoff>(app::Replay::kMaxFileBytes) + 1);
    big.put('x');
  }
  try {
    app::ReadReplay((dir / "big.json").string());
    ADD_FAILURE() << "an oversized file was read";
  } catch (const app::ReplayError& e) {
    EXPECT_NE(std::string(e.what()).find("larger than"), std::string::npos) << e.what();
  }
  std::filesystem::remove_all(dir);
}

TEST(RunFiles, AnUnwritablePathIsAnErrorNamingIt) {
  // This failure comes back as a string, where ReadReplay throws.
  std::string error = app::WriteTextFile("/nonexistent-dir/state.json", "{}");
  EXPECT_NE(error.find("/nonexistent-dir/state.json"), std::string::npos) << error;
}

// The content hash covers what the loader reads, under its rules: a link out of the folder is
// neither read nor counted, hidden files are not content, and every file inside counts.
TEST(ContentHash, HashesWhatTheLoaderReadsAndNothingOutsideTheFolder) {
  namespace fs = std::filesystem;
  const fs::path base = test::ScratchPath("clawward_content_hash");
  fs::remove_all(base);
  const fs::path content = base / "content";
  fs::create_directories(content / "scenes");
  std::ofstream(content / "build.json") << R"({"scenes": []})";
  std::ofstream(content / "scenes" / "level_1.json") << "{}";
  const std::string plain = app::ContentHash(content.string());
  ASSERT_FALSE(plain.empty());

  std::ofstream(base / "outside.json") << "outside";
  fs::create_symlink(base / "outside.json", content / "scenes" / "out.json");
  fs::create_directories(content / ".git");
  std::ofstream(content / ".git" / "index") << "not content";
  EXPECT_EQ(app::ContentHash(content.string()), plain);
  // Changes the target of the link as well, which would show if the hash followed it.
  std::ofstream(base / "outside.json") << "outside, changed";
  EXPECT_EQ(app::ContentHash(content.string()), plain);

  std::ofstream(content / "scenes" / "level_1.json") << R"({"objects": []})";
  // Shows that the hash does react to content; a constant value would pass the two equality checks
  // above.
  EXPECT_NE(app::ContentHash(content.string()), plain);
  fs::remove_all(base);
}

}  // namespace
