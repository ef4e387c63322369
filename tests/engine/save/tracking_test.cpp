#include "engine/save/tracking.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "tests/engine/save/faulty_file_system.h"
#include "tests/support/counting_new.h"

namespace {

using engine::TrackedCall;
using engine::Tracking;
using nlohmann::json;

class TrackingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Tracking::Reset();
    engine::Log::StartCapture();
  }
  void TearDown() override {
    // Tests set fs.fault after Open and expect it to bite, so Tracking works on this very fs; the
    // reset runs while fs and dir still exist.
    Tracking::Reset();
    engine::Log::StopCapture();
  }

  // Reads the file afresh on each call. json::parse throws on a line that is not valid JSON, so a
  // leftover fragment fails the test.
  std::vector<json> Lines() {
    std::vector<json> lines;
    std::istringstream in(test::ReadText(dir / "analytics.jsonl"));
    for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
    return lines;
  }

  test::TempDir dir;
  test::FaultyFileSystem fs;
};

TEST_F(TrackingTest, EachCallAppendsOneJsonLineAndIsRecorded) {
  test::WriteText(dir / "analytics.jsonl", R"({"event":"level_start","level":1})"
                                           "\n");
  Tracking::Open(dir.path(), fs);

  Tracking::TrackLevelStart(3, "", "");
  Tracking::TrackEvent("Level :3", "Wave :2", "", "Started");
  Tracking::TrackLevelComplete(3);
  Tracking::TrackLevelFail(4, "a", "b");

  // A custom call carries level 0 and four texts; level calls carry two, empty where the caller
  // gave none.
  const std::vector<TrackedCall> expected = {
      {"level_start", 3, {"", ""}},
      {"custom", 0, {"Level :3", "Wave :2", "", "Started"}},
      {"level_complete", 3, {"", ""}},
      {"level_fail", 4, {"a", "b"}},
  };
  EXPECT_EQ(Tracking::Recorded(), expected);

  const std::vector<json> lines = Lines();
  ASSERT_EQ(lines.size(), 5u);  // the earlier run's line stays
  // lines[0] was there before Open, so the first call is at index 1 and the fourth at index 4.
  EXPECT_EQ(lines[1], json::parse(R"({"event":"level_start","level":3,"texts":["",""]})"));
  EXPECT_EQ(lines[2], json::parse(R"({"event":"custom","name":"Level :3","category":"Wave :2",
                                      "element":"","action":"Started"})"));
  EXPECT_EQ(lines[4]["texts"], json::parse(R"(["a","b"])"));
  // The kind of call leads each line, so the file reads well by eye.
  std::istringstream raw(test::ReadText(dir / "analytics.jsonl"));
  // Comparing parsed objects ignores the order of keys, so only the raw text can show which comes
  // first.
  for (std::string line; std::getline(raw, line);) EXPECT_EQ(line.rfind(R"({"event":)", 0), 0u);
  EXPECT_EQ(test::WarningCount(), 0);
}

TEST_F(TrackingTest, TextsWithQuotesAndControlCharactersComeBackAsWritten) {
  Tracking::Open(dir.path(), fs);
  // The space after \x01 ends the hex escape; without it the letters of "caf" would be read as
  // more digits. The last two bytes are a UTF-8 é.
  const std::string odd = "say \"hi\"\\ \n\t\x01 caf\xc3\xa9";
  Tracking::TrackEvent(odd, "", "x", "");
  Tracking::TrackLevelFail(7, odd);
  const std::vector<json> lines = Lines();
  // The newline inside the text must be escaped in the file, or getline would split one call over
  // two lines.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["name"], odd);
  EXPECT_EQ(lines[0]["element"], "x");
  EXPECT_EQ(lines[1]["texts"][0], odd);
  EXPECT_EQ(lines[1]["level"], 7);
}

TEST_F(TrackingTest, MemoryKeepsTheLatestCallsInOrderWithoutGrowingForever) {
  for (int i = 0; i < 1000; ++i) Tracking::TrackLevelStart(i, std::to_string(i));
  const std::vector<TrackedCall>& kept = Tracking::Recorded();
  ASSERT_EQ(kept.size(), 256u);
  EXPECT_EQ(kept.back(), (TrackedCall{"level_start", 999, {"999", ""}}));
  // With 256 of 1000 calls kept and 999 last, steps of one mean levels 744 to 999, the oldest
  // dropped first.
  for (size_t i = 1; i < kept.size(); ++i) EXPECT_EQ(kept[i].level, kept[i - 1].level + 1);
  Tracking::TrackEvent("a", "b", "c", "d");
  EXPECT_EQ(kept.back(), (TrackedCall{"custom", 0, {"a", "b", "c", "d"}}));
}

TEST_F(TrackingTest, CarriesTheFrameCountWhileAWorldRuns) {
  Tracking::Open(dir.path(), fs);
  engine::World world;
  for (int i = 0; i < 3; ++i) world.Frame(1.f / 60.f);
  Tracking::TrackLevelStart(2);

  const int64_t frame = static_cast<int64_t>(world.time().frameCount);
  // Rules out a match between two zeros in the checks below.
  EXPECT_GT(frame, 0);
  EXPECT_EQ(Tracking::Recorded().back().frame, frame);
  EXPECT_EQ(Lines().back()["frame"], frame);
}

TEST_F(TrackingTest, AFailedWriteWarnsOnceAndTheGameGoesOn) {
  Tracking::Open(dir.path(), fs);
  fs.fault = {test::Op::Write, ENOSPC};
  Tracking::TrackLevelStart(1);
  Tracking::TrackLevelFail(1);
  EXPECT_EQ(Tracking::Recorded().size(), 2u);
  // Two failed writes give one warning; the assert guards the index into Captured() on the next
  // line.
  ASSERT_EQ(test::WarningCount(), 1);
  EXPECT_NE(engine::Log::Captured()[0].find("No space left on device"), std::string::npos);

  fs.fault = {};
  Tracking::TrackLevelStart(2);
  // Writing resumes without another Open, and the two calls that failed are not written later.
  ASSERT_EQ(Lines().size(), 1u);
  EXPECT_EQ(Lines()[0]["level"], 2);
}

// A full disk that takes half a line: the half is cut off, so the file stays one JSON value a
// line and the next run's lines read.
TEST_F(TrackingTest, AWriteThatStopsHalfwayLeavesNoFragment) {
  Tracking::Open(dir.path(), fs);
  Tracking::TrackLevelStart(1);
  fs.fault = {test::Op::Write, ENOSPC, 1, test::Damage::ShortWrites};
  Tracking::TrackLevelComplete(1, "a long enough text to take more than one write");
  fs.fault = {};
  Tracking::Reset();
  Tracking::Open(dir.path(), fs);
  Tracking::TrackLevelStart(2);

  const std::vector<json> lines = Lines();
  // The level_complete call is lost whole. Had its half stayed, the next line would have been
  // glued to it and Lines() would have thrown.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["level"], 1);
  EXPECT_EQ(lines[1]["level"], 2);
}

// When even cutting the half line off fails, the half stays, but the next line starts on a
// line of its own: only the fragment's line is lost.
TEST_F(TrackingTest, AFragmentThatCannotBeCutOffEndsBeforeTheNextLine) {
  Tracking::Open(dir.path(), fs);
  Tracking::TrackLevelStart(1);
  fs.fault = {test::Op::Write, ENOSPC, 1, test::Damage::ShortWrites};
  fs.alsoFails = test::Op::Truncate;
  Tracking::TrackLevelComplete(1, "a long enough text to take more than one write");
  fs.fault = {};
  fs.alsoFails = test::Op::None;
  Tracking::TrackLevelStart(2);

  // Read raw because Lines() would throw on the fragment; json::accept reports it as false
  // instead.
  std::istringstream raw(test::ReadText(dir / "analytics.jsonl"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(raw, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(json::parse(lines[0])["level"], 1);
  EXPECT_FALSE(json::accept(lines[1]));  // the fragment
  EXPECT_EQ(json::parse(lines[2])["level"], 2);
}

// An analytics file that is a link to a file elsewhere is not appended to: the call is kept in
// memory and one warning says why.
TEST_F(TrackingTest, AnAnalyticsFileThatIsALinkIsNotAppendedTo) {
  test::TempDir outside;
  const std::string victim = outside / "victim.txt";
  test::WriteText(victim, "not the game's\n");
  std::filesystem::create_symlink(victim, dir / "analytics.jsonl");
  Tracking::Open(dir.path(), fs);
  Tracking::TrackLevelStart(3);
  EXPECT_EQ(test::ReadText(victim), "not the game's\n");
  ASSERT_EQ(Tracking::Recorded().size(), 1u);
  EXPECT_EQ(test::WarningCount(), 1);
}

TEST_F(TrackingTest, WithoutADirectoryCallsStayInMemory) {
  Tracking::TrackEvent("Level :1", "Wave :1", "", "Completed");
  EXPECT_EQ(Tracking::Recorded().size(), 1u);
  EXPECT_FALSE(fs.Exists(dir / "analytics.jsonl"));
  EXPECT_EQ(test::WarningCount(), 0);
}

}  // namespace

namespace {

// A wave's start and end are logged in the middle of play: appending a line to the log on disk
// takes nothing from the heap once the first line (a level's start) has made the room.
TEST(TrackingOnDisk, AnAppendedLineTakesNothingFromTheHeapAfterTheFirst) {
  Tracking::Reset();
  test::TempDir dir;
  Tracking::Open(dir.path());
  Tracking::TrackLevelStart(3, "", "");
  const std::string name = "Level :3", category = "Wave :2", none, action = "Started";
  const long before = test_support::Allocations();
  Tracking::TrackEvent(name, category, none, action);
  EXPECT_EQ(test_support::Allocations() - before, 0);
  EXPECT_EQ(test::ReadText(dir / "analytics.jsonl"),
            "{\"event\":\"level_start\",\"level\":3,\"texts\":[\"\",\"\"]}\n"
            "{\"event\":\"custom\",\"name\":\"Level :3\",\"category\":\"Wave :2\","
            "\"element\":\"\",\"action\":\"Started\"}\n");
  Tracking::Reset();
}

}  // namespace
