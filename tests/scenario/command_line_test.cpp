// The executable's command line as a new user meets it: every mistake is told in one line that
// says what was wrong and what to do, and a run that could not do what was asked does not end
// with 0.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include "tests/support/scratch_path.h"

namespace {

struct RunResult {
  int code = -1;
  std::string output;  // stdout and stderr together
};

// `env` is put before the command, e.g. "XDG_DATA_HOME=/some/where ".
RunResult Clawward(const std::string& args, const std::string& env = "") {
  // The offscreen runs load the system's GL driver, which leaves a few allocations behind when
  // it is unloaded; under the leak checker that alone would fail the run. Our own leaks are
  // caught by the in-process tests.
  std::string command =
      env + "ASAN_OPTIONS=detect_leaks=0 " + std::string(CLAWWARD_BINARY) + " " + args + " 2>&1";
  RunResult r;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return r;
  std::array<char, 4096> buffer;
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) r.output.append(buffer.data(), n);
  int status = pclose(pipe);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

int Lines(const std::string& text) {
  int n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

std::filesystem::path Scratch(const char* name) {
  std::filesystem::path dir = test::ScratchPath(name);
  std::filesystem::remove_all(dir);
  return dir;
}

std::string Content() {
  return std::string(" --content ") + CLAWWARD_SOURCE_DIR + "/content";
}

struct BadCase {
  const char* args;
  const char* mentions;  // what the one line must name
};

void PrintTo(const BadCase& c, std::ostream* os) {
  *os << c.args;
}

class BadArguments : public testing::TestWithParam<BadCase> {};

TEST_P(BadArguments, AreToldInOneLineWithWhatToDo) {
  RunResult r = Clawward(GetParam().args);
  EXPECT_EQ(r.code, 2) << r.output;
  EXPECT_EQ(Lines(r.output), 1) << r.output;
  EXPECT_EQ(r.output.rfind("error: ", 0), 0u) << r.output;
  EXPECT_NE(r.output.find(GetParam().mentions), std::string::npos) << r.output;
  EXPECT_FALSE(std::regex_search(r.output, std::regex("[0-9]{12}"))) << r.output;
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, BadArguments,
    testing::Values(
        BadCase{"--level abc", "--level"}, BadCase{"--frames -3", "--frames"},
        BadCase{"--seed x", "--seed"}, BadCase{"--width 5", "--width"},
        BadCase{"--screenshot-every 0 x", "--screenshot-every"},
        BadCase{"--no-such-flag", "--help"},
        BadCase{"--content /nonexistent/clawward --headless --frames 1", "--content"},
        BadCase{"--headless --frames 1 --content /proc", "--content"},
        BadCase{"--headless --record-audio x.wav", "--offscreen"},
        BadCase{"--headless --screenshot h.png", "--offscreen"},
        BadCase{"--headless --screenshot-every 30 shots", "--offscreen"},
        BadCase{"--headless --frames 1 --level 11 --content " CLAWWARD_SOURCE_DIR "/content",
                "give 1 to 10"},
        BadCase{"--headless --frames 1 --level 0 --content " CLAWWARD_SOURCE_DIR "/content",
                "give 1 to 10"},
        BadCase{"--headless --frames 1 --level -4 --content " CLAWWARD_SOURCE_DIR "/content",
                "give 1 to 10"}));

TEST(CommandLine, HelpShowsTheScreenshotFolder) {
  RunResult r = Clawward("--help");
  EXPECT_EQ(r.code, 0);
  EXPECT_NE(r.output.find("--screenshot-every N DIR"), std::string::npos) << r.output;
}

TEST(CommandLine, VerboseSaysWhatTheRunIsDoing) {
  std::filesystem::path data = Scratch("clawward_cli_verbose");
  RunResult quiet =
      Clawward("--headless --level 3 --frames 5 --data-dir " + data.string() + Content());
  RunResult verbose =
      Clawward("--headless --level 3 --frames 5 --verbose --data-dir " + data.string() + Content());
  EXPECT_EQ(verbose.code, 0) << verbose.output;
  EXPECT_GT(Lines(verbose.output), Lines(quiet.output)) << verbose.output;
  EXPECT_NE(verbose.output.find("content"), std::string::npos) << verbose.output;
  std::filesystem::remove_all(data);
}

std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A campaign given no data folder begins a new game: it starts at level 1 whatever the player's
// save says, and the player's own save is left exactly as it was.
TEST(CommandLine, ACampaignWithoutADataFolderBeginsANewGameAndLeavesTheSaveAlone) {
  std::filesystem::path home = Scratch("clawward_cli_campaign");
  std::filesystem::create_directories(home / "clawward");
  const std::string save =
      R"({"values": {"Coin": 638, "IceSizeLevel": 4, "level": 10}, "version": 1})";
  std::ofstream(home / "clawward" / "save.json") << save;
  std::filesystem::path report = home / "report.json";
  RunResult r =
      Clawward("--headless --campaign --frames 600 --report " + report.string() + Content(),
               "XDG_DATA_HOME=" + home.string() + " ");
  EXPECT_EQ(r.code, 0) << r.output;
  std::string levels = FileText(report);
  EXPECT_NE(levels.find("\"level\": 1,"), std::string::npos) << levels;
  EXPECT_EQ(levels.find("\"level\": 10,"), std::string::npos) << levels;
  EXPECT_EQ(FileText(home / "clawward" / "save.json"), save);
  std::filesystem::remove_all(home);
}

// The README's own example, on a fresh clone where the folder does not exist yet.
TEST(CommandLine, TheScreenshotFolderIsMadeWhenMissing) {
  std::filesystem::path data = Scratch("clawward_cli_data");
  std::filesystem::path shots = Scratch("clawward_cli_shots") / "deeper";
  RunResult r = Clawward("--offscreen --level 3 --frames 60 --screenshot-every 30 " +
                         shots.string() + " --data-dir " + data.string() + Content());
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_TRUE(std::filesystem::exists(shots / "frame_000030.png")) << r.output;
  EXPECT_TRUE(std::filesystem::exists(shots / "frame_000060.png")) << r.output;
  std::filesystem::remove_all(shots.parent_path());
  std::filesystem::remove_all(data);
}

// Every scene the game can open, the practice scene outside the level order included, starts
// with the checks the program makes of its content, and passes them.
TEST(CommandLine, EveryShippedSceneOpens) {
  std::filesystem::path data = Scratch("clawward_cli_scenes");
  for (const char* scene : {"--level 1", "--level 10", "--scene practice"}) {
    RunResult r = Clawward(std::string("--headless --frames 30 ") + scene + " --data-dir " +
                           data.string() + Content());
    EXPECT_EQ(r.code, 0) << scene << ": " << r.output;
  }
  std::filesystem::remove_all(data);
}

TEST(CommandLine, APictureThatCannotBeWrittenIsNotASuccess) {
  std::filesystem::path data = Scratch("clawward_cli_data2");
  // A folder that cannot be made: refused at start, in one line.
  RunResult folder = Clawward(
      "--offscreen --frames 60 --screenshot-every 30 /proc/clawward/shots"
      " --data-dir " +
      data.string() + Content());
  EXPECT_EQ(folder.code, 2) << folder.output;
  EXPECT_EQ(Lines(folder.output), 1) << folder.output;
  // A picture the run could not write ends the run with an error code.
  RunResult picture =
      Clawward("--offscreen --frames 10 --screenshot /proc/clawward.png --data-dir " +
               data.string() + Content());
  EXPECT_NE(picture.code, 0) << picture.output;
  std::filesystem::remove_all(data);
}

// An output flag pointed at one of the player's own files, by any spelling, is refused before
// anything runs: the file keeps its bytes.
TEST(CommandLine, AnOutputOverThePlayersOwnFilesIsRefusedAndNothingIsWritten) {
  std::filesystem::path home = Scratch("clawward_cli_own_files");
  std::filesystem::path data = home / "data", config = home / "config";
  std::filesystem::create_directories(data);
  std::filesystem::create_directories(config);
  const std::string save = R"({"values": {"Coin": 70, "level": 4}, "version": 1})";
  std::ofstream(data / "save.json") << save;
  std::ofstream(data / "analytics.jsonl") << "{}\n";
  std::ofstream(config / "settings.json") << "{}";
  std::filesystem::create_symlink(data / "save.json", home / "link.json");
  const std::string dirs = " --data-dir " + data.string() + " --config-dir " + config.string();
  struct Case {
    std::string args;
    std::filesystem::path target;
  };
  const Case cases[] = {
      {"--headless --state-out " + (data / "." / "save.json").string(), data / "save.json"},
      {"--headless --report " + (home / "link.json").string(), data / "save.json"},
      {"--headless --record " + (data / ".." / "data" / "save.json").string(), data / "save.json"},
      {"--offscreen --screenshot " + (data / "analytics.jsonl").string(), data / "analytics.jsonl"},
      {"--headless --state-out " + (config / "settings.json").string(), config / "settings.json"},
      // The user's own data folder, found from the environment, when none is given.
      {"--headless --campaign --state-out " + (home / "xdg" / "clawward" / "save.json").string(),
       home / "xdg" / "clawward" / "save.json"},
  };
  std::filesystem::create_directories(home / "xdg" / "clawward");
  std::ofstream(home / "xdg" / "clawward" / "save.json") << save;
  for (const Case& c : cases) {
    const std::string before = FileText(c.target);
    const bool ownFolder = c.args.find("--campaign") != std::string::npos;
    RunResult r = Clawward("--frames 5 " + c.args + (ownFolder ? "" : dirs) + Content(),
                           "XDG_DATA_HOME=" + (home / "xdg").string() + " ");
    EXPECT_EQ(r.code, 2) << c.args << ": " << r.output;
    EXPECT_EQ(Lines(r.output), 1) << r.output;
    EXPECT_NE(r.output.find(c.target.filename().string()), std::string::npos) << r.output;
    EXPECT_EQ(FileText(c.target), before) << c.args;
  }
  std::filesystem::remove_all(home);
}

// A picture that could not be written whole is not reported as written.
TEST(CommandLine, AScreenshotOntoAFullDiskIsAFailure) {
  std::filesystem::path data = Scratch("clawward_cli_full");
  RunResult r = Clawward("--offscreen --frames 3 --screenshot /dev/full --data-dir " +
                         data.string() + Content());
  EXPECT_EQ(r.code, 1) << r.output;
  EXPECT_EQ(r.output.find("wrote"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("No space left on device"), std::string::npos) << r.output;
  std::filesystem::remove_all(data);
}

// The README's table of flags is the one a new user reads first: every flag --help lists has
// its row there, and every row names a flag the game has.
TEST(CommandLine, TheReadmeTableListsEveryFlagOfTheHelp) {
  const std::string help = Clawward("--help").output;
  const std::regex flag("--[a-z][a-z-]*");
  std::set<std::string> helped, tabled;
  for (auto it = std::sregex_iterator(help.begin(), help.end(), flag); it != std::sregex_iterator();
       ++it)
    helped.insert(it->str());
  std::ifstream readme(std::string(CLAWWARD_SOURCE_DIR) + "/README.md");
  bool inTable = false;
  for (std::string line; std::getline(readme, line);) {
    if (line.rfind("| flag | meaning |", 0) == 0) inTable = true;
    if (!inTable) continue;
    if (line.rfind("|", 0) != 0) break;
    const std::string first = line.substr(0, line.find('|', 1));
    for (auto it = std::sregex_iterator(first.begin(), first.end(), flag);
         it != std::sregex_iterator(); ++it)
      tabled.insert(it->str());
  }
  EXPECT_EQ(tabled, helped);
}

// The peak memory of one run of the game, in kilobytes (the kernel's own count for the child),
// or -1 when it could not be run.
long PeakKilobytes(const std::string& args) {
  // Under the address sanitizer freed memory is held back (its quarantine, 256 MB) before it is
  // reused, which would read as growth: the count is of the game's own memory.
  const std::string command = "ASAN_OPTIONS=detect_leaks=0:quarantine_size_mb=0 exec " +
                              std::string(CLAWWARD_BINARY) + " " + args + " >/dev/null 2>&1";
  pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1;
  return usage.ru_maxrss;
}

// Offscreen nothing presents a frame: the run waits for each one, so the driver's queue cannot
// grow with the run. Shadows off was the setting that let it grow, half a megabyte a frame.
TEST(CommandLine, AnOffscreenRunsMemoryStaysFlatOverTwoThousandFrames) {
  std::filesystem::path home = Scratch("clawward_cli_memory");
  std::filesystem::create_directories(home / "config");
  std::ofstream(home / "config" / "settings.json") << R"({"version": 1, "shadows": false})";
  const std::string args = "--offscreen --level 3 --width 270 --height 480 --data-dir " +
                           (home / "data").string() + " --config-dir " +
                           (home / "config").string() + Content() + " --frames ";
  const long shortRun = PeakKilobytes(args + "200");
  const long longRun = PeakKilobytes(args + "2000");
  ASSERT_GT(shortRun, 0);
  ASSERT_GT(longRun, 0);
  // Ten times the frames may take a little more (a few more pictures, pools at their peak),
  // never a frame's worth each.
  EXPECT_LT(longRun - shortRun, 64 * 1024)
      << shortRun << " KB at 200 frames, " << longRun << " KB at 2000";
  std::filesystem::remove_all(home);
}

}  // namespace
