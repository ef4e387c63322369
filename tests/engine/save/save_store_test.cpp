#include "engine/save/save_store.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/log.h"
#include "tests/engine/save/faulty_file_system.h"
#include "tests/support/counting_new.h"

namespace {

using engine::SaveStore;
using Values = std::map<std::string, int>;
using test::Damage;
using test::Fault;
using test::Op;

class SaveStoreTest : public ::testing::Test {
 protected:
  // Starting a capture again drops the lines held so far; tests do that midway to count warnings
  // from zero.
  void SetUp() override { engine::Log::StartCapture(); }
  void TearDown() override { engine::Log::StopCapture(); }

  // Reads the directory through a second store that is not given `fs`, so an active fault cannot
  // disturb the check. It is a full start, not a passive look: a damaged file would be repaired
  // and warned about here too.
  Values FreshLoad() { return SaveStore(dir.path()).Values(); }

  test::TempDir dir;
  // Calls count towards `succeedFirst` only while their operation is the chosen fault, so saves
  // made before a fault is set do not use up its allowance.
  test::FaultyFileSystem fs;
};

TEST_F(SaveStoreTest, ValuesSurviveARestartInTheDocumentedFormat) {
  {
    // The inner scope ends this store before the next one starts, so the values can only come from
    // disk.
    SaveStore store(dir.path(), fs);
    EXPECT_EQ(store.GetInt("level", 1), 1);
    // Asking with a default must not create the key.
    EXPECT_FALSE(store.HasKey("level"));
    store.SetInt("level", 3);
    store.SetInt("Coin", 120);
    // The two ends of the int range must survive the trip through JSON text.
    store.SetInt("low", INT_MIN);
    store.SetInt("high", INT_MAX);
    store.SetInt("gone", 7);
    store.DeleteKey("gone");
    EXPECT_TRUE(store.Save());
  }
  SaveStore again(dir.path(), fs);
  EXPECT_EQ(again.Values(),
            (Values{{"level", 3}, {"Coin", 120}, {"low", INT_MIN}, {"high", INT_MAX}}));
  EXPECT_TRUE(again.HasKey("Coin"));
  EXPECT_FALSE(again.HasKey("gone"));
  EXPECT_EQ(again.GetInt("gone", 9), 9);

  // Parsed without SaveStore, so a change of format that the store reads and writes consistently
  // still fails here.
  const auto doc = nlohmann::json::parse(test::ReadText(dir / "save.json"));
  EXPECT_EQ(doc["version"], 1);
  EXPECT_EQ(doc["values"]["Coin"], 120);
  EXPECT_FALSE(fs.Exists(dir / "save.json.tmp"));
  EXPECT_EQ(test::WarningCount(), 0);
}

// New keys take entries kept from the start, and deleted keys give theirs back: past the kept
// ones, with keys longer than their room, and with entries that come back under another key,
// the store must hold exactly what was set.
TEST_F(SaveStoreTest, KeptEntriesHoldExactlyWhatWasSet) {
  Values expected;
  {
    SaveStore store(dir.path(), fs);
    SaveStore::Batch oneCommit(store);
    auto key = [](int i) {
      return (i % 3 == 0 ? std::string(40, 'k') : std::string("key")) + std::to_string(i);
    };
    for (int i = 0; i < 100; ++i) store.SetInt(key(i), expected[key(i)] = i);
    for (int i = 0; i < 100; i += 2) {
      store.DeleteKey(key(i));
      expected.erase(key(i));
    }
    // Under new keys, the given-back entries must not keep the old ones' names or values.
    for (int i = 100; i < 130; ++i) store.SetInt(key(i), expected[key(i)] = -i);
    store.SetInt(key(1), expected[key(1)] = 1000);
    EXPECT_EQ(store.Values(), expected);
    EXPECT_FALSE(store.HasKey(key(0)));
  }
  EXPECT_EQ(SaveStore(dir.path(), fs).Values(), expected);
}

struct FaultCase {
  const char* name;
  Fault fault;
  // True when the file should hold the new pair although the fault was active.
  bool newValuesLand;
  // Total over both SetInt calls made under the fault, which is why two failed saves still expect
  // 1.
  int warnings;
  const char* reason = "";  // a fragment the warning must carry
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failures
// instead of its raw bytes.
void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << c.name;
}

class SaveFaultTest : public SaveStoreTest, public ::testing::WithParamInterface<FaultCase> {};

// A level end stores two values while the fault holds; the file then holds the old pair or the
// new pair, the game keeps the new pair in memory, and a later save after the fault clears
// writes it.
TEST_P(SaveFaultTest, LeavesTheOldFileOrTheNewOneNeverAMix) {
  const FaultCase& c = GetParam();
  SaveStore store(dir.path(), fs);
  // These two saves run without a fault and put the old pair on disk.
  store.SetInt("level", 3);
  store.SetInt("Coin", 120);
  engine::Log::StartCapture();

  // The fault must hold for both calls below. If the first save got through and the second failed,
  // the file would hold level 4 with Coin 120, the mix this test forbids.
  fs.fault = c.fault;
  store.SetInt("level", 4);
  store.SetInt("Coin", 500);

  const Values oldValues{{"level", 3}, {"Coin", 120}}, newValues{{"level", 4}, {"Coin", 500}};
  EXPECT_EQ(FreshLoad(), c.newValuesLand ? newValues : oldValues);
  // A failed save does not roll memory back.
  EXPECT_EQ(store.Values(), newValues);
  EXPECT_EQ(test::WarningCount(), c.warnings);
  // Checks each captured line, so an unrelated message logged during the failure would fail the
  // test too.
  for (const std::string& line : engine::Log::Captured()) {
    EXPECT_NE(line.find(dir / "save.json"), std::string::npos) << line;
    EXPECT_NE(line.find(c.reason), std::string::npos) << line;
  }
  EXPECT_FALSE(fs.Exists(dir / "save.json.tmp"));

  fs.fault = {};
  // No value changes here, so Save must still write what the failed attempts left behind.
  EXPECT_TRUE(store.Save());
  EXPECT_EQ(FreshLoad(), newValues);
}

// Truncate and FlipByte report full success, so only reading the file back can expose them. In
// ShortWriteThenNoSpace the first write takes half the bytes and the second fails with ENOSPC; by
// the second SetInt the allowance of one is spent, so its first write fails at once. The last
// argument makes each name part of the test's name, so names must be unique and free of spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    EachFileOperation, SaveFaultTest,
    ::testing::Values(
        FaultCase{"OpenFails", {Op::Open, EACCES}, false, 1, "Permission denied"},
        FaultCase{"WriteFails", {Op::Write, EIO}, false, 1, "Input/output error"},
        FaultCase{"NoSpaceLeft", {Op::Write, ENOSPC}, false, 1, "No space left on device"},
        FaultCase{"ShortWritesAreContinued", {.damage = Damage::ShortWrites}, true, 0},
        FaultCase{"ShortWriteThenNoSpace",
                  {Op::Write, ENOSPC, 1, Damage::ShortWrites},
                  false,
                  1,
                  "No space left on device"},
        FaultCase{"SyncFails", {Op::Sync, EIO}, false, 1, "fsync"},
        FaultCase{"CloseFails", {Op::Close, EIO}, false, 1, "close"},
        FaultCase{"SilentlyTruncated", {.damage = Damage::Truncate}, false, 1, "read back"},
        FaultCase{"FlippedByte", {.damage = Damage::FlipByte}, false, 1, "read back"},
        FaultCase{"ReadBackFails", {Op::ReadFile, EIO}, false, 1, "read"},
        FaultCase{"RenameFails", {Op::Rename, EXDEV}, false, 1, "rename"},
        // The rename has happened; only its survival of a power cut is in doubt.
        FaultCase{"DirectorySyncFails", {Op::SyncDirectory, EIO}, true, 1, "fsync"}),
    [](const auto& p) { return std::string(p.param.name); });

// The failures of "a" and "b" share one warning, the successful save of "c" ends that run, and the
// failure of "d" starts a new one, giving two.
TEST_F(SaveStoreTest, WarnsOncePerRunOfFailuresAndAgainAfterARecovery) {
  SaveStore store(dir.path(), fs);
  fs.fault = {Op::Open, EACCES};
  store.SetInt("a", 1);
  store.SetInt("b", 2);
  EXPECT_EQ(test::WarningCount(), 1);
  fs.fault = {};
  store.SetInt("c", 3);
  fs.fault = {Op::Open, EACCES};
  store.SetInt("d", 4);
  EXPECT_EQ(test::WarningCount(), 2);
}

struct LoadCase {
  const char* name;
  const char* file;  // null: no file
  Values expected;
  // True when the file counts as damaged: one warning, and its exact bytes in save.json.corrupt.
  bool keptAside;
};

void PrintTo(const LoadCase& c, std::ostream* os) {
  *os << c.name;
}

class SaveLoadTest : public SaveStoreTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(SaveLoadTest, ReadsWhatItCanAndKeepsADamagedFileAside) {
  const LoadCase& c = GetParam();
  if (c.file) test::WriteText(dir / "save.json", c.file);

  SaveStore store(dir.path(), fs);
  EXPECT_EQ(store.Values(), c.expected);
  EXPECT_EQ(test::WarningCount(), c.keptAside ? 1 : 0);
  if (c.keptAside) {
    std::string warning;
    for (const std::string& line : engine::Log::Captured())
      if (line.find("damaged") != std::string::npos) warning = line;
    EXPECT_NE(warning.find(dir / "save.json"), std::string::npos) << warning;
    EXPECT_NE(warning.find("save.json.corrupt"), std::string::npos) << warning;
    EXPECT_EQ(test::ReadText(dir / "save.json.corrupt"), c.file);
  } else {
    EXPECT_FALSE(fs.Exists(dir / "save.json.corrupt"));
  }

  // What was read is on disk again at once, and loads cleanly.
  engine::Log::StartCapture();
  EXPECT_EQ(FreshLoad(), c.expected);
  EXPECT_EQ(test::WarningCount(), 0);

  // Saving afterwards never touches the kept copy.
  store.SetInt("level", 9);
  if (c.keptAside) {
    EXPECT_EQ(test::ReadText(dir / "save.json.corrupt"), c.file);
  }
  Values after = c.expected;
  after["level"] = 9;
  EXPECT_EQ(FreshLoad(), after);
}

INSTANTIATE_TEST_SUITE_P(
    FileContents, SaveLoadTest,
    ::testing::Values(
        LoadCase{"Missing", nullptr, {}, false},
        LoadCase{"Valid",
                 R"({"version": 1, "values": {"level": 3, "Coin": -2}})",
                 {{"level", 3}, {"Coin", -2}},
                 false},
        LoadCase{"NotJson", "level=3", {}, true}, LoadCase{"Empty", "", {}, true},
        LoadCase{"Truncated", R"({"version": 1, "values": {"level": 3, "Co)", {}, true},
        LoadCase{
            "FlippedBrace", R"({"version": 1, "values": {"level": 3, "Coin": 120]})", {}, true},
        LoadCase{"NotAnObject", "[1, 2]", {}, true},
        LoadCase{"NoVersion", R"({"values": {"level": 3}})", {}, true},
        LoadCase{"ValuesNotAnObject", R"({"version": 1, "values": [3]})", {}, true},
        LoadCase{"SomeValuesNotIntegers",
                 R"({"version": 1, "values": {"level": 3, "Coin": "lots", "a": 1.5,
                     "b": true, "c": 4294967296, "d": null}})",
                 {{"level", 3}},
                 true},
        // Which of the two the player meant cannot be known: neither is taken.
        LoadCase{"AKeyGivenTwice",
                 R"({"version": 1, "values": {"level": 3, "Coin": 50, "Coin": 900}})",
                 {{"level", 3}},
                 true},
        LoadCase{"TheVersionGivenTwice",
                 R"({"version": 1, "values": {"level": 3}, "version": 1})",
                 {{"level", 3}},
                 true}),
    [](const auto& p) { return std::string(p.param.name); });

// One fault during the repair of a damaged file, which first makes the copy and then writes the
// replacement.
struct DamagedReplaceCase {
  const char* name;
  Fault fault;
  bool copyKept;  // save.json.corrupt holds the damaged bytes
};

void PrintTo(const DamagedReplaceCase& c, std::ostream* os) {
  *os << c.name;
}

class DamagedReplaceTest : public SaveStoreTest,
                           public ::testing::WithParamInterface<DamagedReplaceCase> {};

// The damaged file is the only record of what could be read from it until its replacement is
// on disk: whichever step fails, save.json is still there with its old bytes, and the next
// start reads the same values again.
TEST_P(DamagedReplaceTest, TheDamagedFileStaysUntilItsReplacementIsDurable) {
  const DamagedReplaceCase& c = GetParam();
  const std::string damaged = R"({"version": 1, "values": {"level": 3, "Coin": "lots"}})";
  test::WriteText(dir / "save.json", damaged);
  // Set before the store starts, because loading itself performs the repair.
  fs.fault = c.fault;

  SaveStore store(dir.path(), fs);
  // Failing to write the repair must not cost the player the values already read.
  EXPECT_EQ(store.Values(), (Values{{"level", 3}}));
  ASSERT_TRUE(fs.Exists(dir / "save.json"));
  EXPECT_EQ(test::ReadText(dir / "save.json"), damaged);
  EXPECT_EQ(fs.Exists(dir / "save.json.corrupt"), c.copyKept);
  if (c.copyKept) {
    EXPECT_EQ(test::ReadText(dir / "save.json.corrupt"), damaged);
  }
  EXPECT_FALSE(fs.Exists(dir / "save.json.tmp"));
  // The copy has a temporary file of its own, and a failed step must not leave either one behind.
  EXPECT_FALSE(fs.Exists(dir / "save.json.corrupt.tmp"));

  fs.fault = {};
  EXPECT_EQ(FreshLoad(), (Values{{"level", 3}}));
}

// `succeedFirst` picks the step that fails. With Rename and 0, the copy never gets its final name,
// so no copy is kept; with 1, the copy's rename passes and the replacement's fails, leaving both
// save.json and save.json.corrupt with the damaged bytes.
INSTANTIATE_TEST_SUITE_P(
    EachStep, DamagedReplaceTest,
    ::testing::Values(
        // Nothing can be written: not even the copy, so nothing is replaced.
        DamagedReplaceCase{"DiskFull", {Op::Write, ENOSPC}, false},
        DamagedReplaceCase{"CopyNotRenamed", {Op::Rename, EIO}, false},
        // The copy is made, then writing the replacement fails.
        DamagedReplaceCase{"ReplacementNotOpened", {Op::Open, EACCES, 1}, true},
        DamagedReplaceCase{"ReplacementDiskFull", {Op::Write, ENOSPC, 1}, true},
        DamagedReplaceCase{"ReplacementNotRenamed", {Op::Rename, EIO, 1}, true}),
    [](const auto& p) { return std::string(p.param.name); });

struct NotASaveCase {
  const char* name;
  // Puts the object at the given path. It returns void because the ASSERT macros need that; a
  // failed one leaves this function, not the test that called it.
  std::function<void(const std::string& path)> make;
};

void PrintTo(const NotASaveCase& c, std::ostream* os) {
  *os << c.name;
}

class NotASaveTest : public SaveStoreTest, public ::testing::WithParamInterface<NotASaveCase> {};

// Whatever sits at save.json, the start neither waits on it nor reads it without end, and
// nothing replaces it: it may be something the player put there.
TEST_P(NotASaveTest, IsLeftAloneWithOneWarningAndTheGameRunsWithoutSaving) {
  const std::string path = dir / "save.json";
  GetParam().make(path);

  SaveStore store(dir.path(), fs);
  EXPECT_TRUE(store.Values().empty());
  EXPECT_FALSE(store.Writable());
  // Counted before SetInt, since a refused save may add a warning of its own. It is an ASSERT
  // because the next line indexes the first entry.
  ASSERT_EQ(test::WarningCount(), 1);
  EXPECT_NE(engine::Log::Captured()[0].find(path), std::string::npos);

  store.SetInt("level", 2);
  // The session still works from memory.
  EXPECT_EQ(store.GetInt("level", 1), 2);
  EXPECT_FALSE(fs.Exists(dir / "save.json.corrupt"));
  EXPECT_FALSE(fs.Exists(dir / "save.json.tmp"));
  std::error_code ec;
  // A small regular file here would mean a save had replaced the object. The pipe, the directory
  // and the link to a device are not regular files, and the huge file stays above the limit
  // because its padding alone is kMaxFileBytes long.
  EXPECT_FALSE(std::filesystem::is_regular_file(path, ec) &&
               std::filesystem::file_size(path, ec) < SaveStore::kMaxFileBytes);
}

// Opening a pipe that has no writer normally blocks, and /dev/zero never reaches an end, so a
// plain read of either would hang the start. Trailing spaces are legal JSON, so the huge file
// would parse if it were read.
INSTANTIATE_TEST_SUITE_P(
    AtThePath, NotASaveTest,
    ::testing::Values(
        NotASaveCase{"Pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
        NotASaveCase{"EndlessDevice",
                     [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); }},
        NotASaveCase{"Directory",
                     [](const std::string& p) { std::filesystem::create_directory(p); }},
        NotASaveCase{"HugeFile",
                     [](const std::string& p) {
                       // A valid save padded past the limit: the size alone refuses it.
                       test::WriteText(p, R"({"version": 1, "values": {"level": 3}})" +
                                              std::string(SaveStore::kMaxFileBytes, ' '));
                     }}),
    [](const auto& p) { return std::string(p.param.name); });

// A read error says nothing about the file's contents: the good save stays as it is, not kept
// aside as damaged and replaced with a fresh start.
TEST_F(SaveStoreTest, AFileThatCannotBeReadIsNeitherKeptAsideNorReplaced) {
  const std::string good = R"({"version": 1, "values": {"level": 3}})";
  for (int error : {EACCES, EIO}) {
    SCOPED_TRACE(std::strerror(error));
    // Clears the previous round's warning, so that the count and the first entry belong to this
    // error.
    engine::Log::StartCapture();
    test::WriteText(dir / "save.json", good);
    fs.fault = {Op::ReadFile, error};
    {
      SaveStore store(dir.path(), fs);
      EXPECT_FALSE(store.Writable());
      ASSERT_EQ(test::WarningCount(), 1);
      EXPECT_NE(engine::Log::Captured()[0].find(std::strerror(error)), std::string::npos);
      // Would put level 1 over the good level 3 if the store still wrote to disk.
      store.SetInt("level", 1);
    }
    fs.fault = {};
    EXPECT_EQ(test::ReadText(dir / "save.json"), good);
    EXPECT_FALSE(fs.Exists(dir / "save.json.corrupt"));
    EXPECT_EQ(FreshLoad(), (Values{{"level", 3}}));
  }
}

TEST_F(SaveStoreTest, NeverWritesOverAFileFromANewerGame) {
  const std::string newer = R"({"version": 2, "values": {"level": 30, "gems": 5}})";
  test::WriteText(dir / "save.json", newer);

  SaveStore store(dir.path(), fs);
  // The values are not taken over even though version 2 looks readable here: level 30 must not
  // appear.
  EXPECT_TRUE(store.Values().empty());
  EXPECT_FALSE(store.Writable());
  ASSERT_EQ(test::WarningCount(), 1);
  EXPECT_NE(engine::Log::Captured()[0].find("newer"), std::string::npos);

  store.SetInt("level", 2);
  store.SetInt("Coin", 10);
  EXPECT_FALSE(store.Save());
  EXPECT_EQ(store.GetInt("level", 1), 2);
  // One warning for the file at load and one for the whole run of refused saves: two SetInt calls
  // and a Save.
  EXPECT_EQ(test::WarningCount(), 2);
  EXPECT_EQ(test::ReadText(dir / "save.json"), newer);
  EXPECT_FALSE(fs.Exists(dir / "save.json.corrupt"));
}

TEST_F(SaveStoreTest, ADamagedFileThatCannotBeKeptAsideIsNotOverwritten) {
  test::WriteText(dir / "save.json", "garbage");
  // Without the rename the copy never reaches save.json.corrupt, so save.json remains the sole
  // record and must not be replaced.
  fs.fault = {Op::Rename, EACCES};

  SaveStore store(dir.path(), fs);
  store.SetInt("level", 2);
  EXPECT_EQ(test::WarningCount(), 2);  // the damage, then the refusal to save
  EXPECT_EQ(test::ReadText(dir / "save.json"), "garbage");
}

TEST_F(SaveStoreTest, CurrentIsInMemoryUntilOneIsInstalled) {
  // The current store belongs to the whole process, so this clears whatever was installed before.
  SaveStore::Install(nullptr);
  SaveStore::Current().SetInt("level", 5);
  EXPECT_EQ(SaveStore::Current().GetInt("level", 1), 5);
  // With no file behind it, saving counts as success and leaves the disk alone.
  EXPECT_TRUE(SaveStore::Current().Save());
  EXPECT_FALSE(fs.Exists(dir / "save.json"));

  SaveStore::Install(std::make_unique<SaveStore>(dir.path()));
  // The installed store starts from its own directory; the 5 held in memory is not carried over.
  EXPECT_EQ(SaveStore::Current().GetInt("level", 1), 1);
  SaveStore::Current().SetInt("level", 6);
  EXPECT_EQ(FreshLoad(), (Values{{"level", 6}}));
  // Goes back to a memory store before the temporary directory is removed. The new one starts
  // empty, with neither the 5 nor the 6.
  SaveStore::Install(nullptr);
  EXPECT_FALSE(SaveStore::Current().HasKey("level"));
}

// One action of the player changes several values: inside a batch none of them reaches the
// disk on its own, and the batch's end writes them all in one replace, or (when that fails)
// leaves the file as it was with the values kept for a retry.
TEST_F(SaveStoreTest, ABatchReachesTheDiskInOneReplaceOrNotAtAll) {
  SaveStore store(dir.path(), fs);
  store.SetInt("level", 3);
  store.SetInt("Coin", 120);
  store.SetInt("IceSizeLevel", 2);
  const Values oldValues{{"level", 3}, {"Coin", 120}, {"IceSizeLevel", 2}};
  const Values newValues{{"level", 4}, {"Coin", 500}};
  for (bool renameFails : {true, false}) {
    SCOPED_TRACE(renameFails ? "the rename fails" : "the rename succeeds");
    {
      SaveStore::Batch outer(store);
      store.SetInt("level", 4);
      {
        SaveStore::Batch inner(store);
        store.SetInt("Coin", 500);
      }
      store.DeleteKey("IceSizeLevel");
      EXPECT_EQ(FreshLoad(), oldValues);
      fs.fault = renameFails ? test::Fault{Op::Rename, EIO} : test::Fault{};
    }
    EXPECT_EQ(FreshLoad(), renameFails ? oldValues : newValues);
    EXPECT_EQ(store.Values(), newValues);
  }
}

// Something at a temporary name (a leftover of a killed write, or a link planted to a file
// elsewhere) is never written through: the file it points to keeps its bytes and the save lands.
TEST_F(SaveStoreTest, ALinkAtATemporaryNameIsNeverWrittenThrough) {
  struct Case {
    const char* temp;
    const char* start;  // save.json before the store opens; null: none
  };
  const Case cases[] = {
      {"save.json.tmp", nullptr},
      {"save.json.corrupt.tmp", R"({"version": 1, "values": {"level": "two"}})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.temp);
    test::TempDir outside;
    const std::string victim = outside / "victim.txt";
    test::WriteText(victim, "not the game's");
    std::filesystem::remove(dir / "save.json");
    if (c.start) test::WriteText(dir / "save.json", c.start);
    std::filesystem::create_symlink(victim, dir / c.temp);
    {
      SaveStore store(dir.path(), fs);
      store.SetInt("level", 7);
    }
    EXPECT_EQ(test::ReadText(victim), "not the game's");
    EXPECT_EQ(FreshLoad(), (Values{{"level", 7}}));
    std::error_code ec;
    std::filesystem::remove(dir / c.temp, ec);
  }
}

}  // namespace

namespace {

// A level's win commits in the middle of play: once a store on disk has loaded, a commit of
// changed values and a new key replaces the file (temporary, sync, read back, rename, folder
// sync) without a trip to the heap, and the file holds what was committed.
TEST(SaveStoreOnDisk, ACommitTakesNothingFromTheHeapOnceTheStoreHasLoaded) {
  test::TempDir dir;
  const std::string level = "level", coin = "Coin", stars = "Stars2";
  {
    engine::SaveStore store(dir.path());
    store.SetInt(level, 2);
    store.SetInt(coin, 10);
  }
  engine::SaveStore store(dir.path());
  const long before = test_support::Allocations();
  {
    engine::SaveStore::Batch win(store);
    store.SetInt(level, 3);
    store.SetInt(coin, 250);
    store.SetInt(stars, 3);
  }
  EXPECT_EQ(test_support::Allocations() - before, 0);
  EXPECT_EQ(test::ReadText(dir / "save.json"),
            nlohmann::json(
                {{"version", 1}, {"values", Values{{"Coin", 250}, {"Stars2", 3}, {"level", 3}}}})
                    .dump(2) +
                "\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "save.json.tmp"));
}

}  // namespace
