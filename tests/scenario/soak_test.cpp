// The soak (fuzz/soak) as CI runs it: it must reach every level whatever the player does, so a
// player who loses every level still plays them all, and it must hold each level to the stall
// bound from that level's own start. The idle player is used: it loses every level, and none
// within its first ten seconds (the zombies take longer than that to walk in from the spawns).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

namespace {

struct SoakRun {
  int code = -1;
  std::string output;
};

SoakRun Soak(const std::string& args) {
  std::string command = std::string(CLAWWARD_SOAK_BINARY) +
                        " --content " CLAWWARD_SOURCE_DIR "/content " + args + " 2>&1";
  SoakRun r;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return r;
  std::array<char, 4096> buffer;
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) r.output.append(buffer.data(), n);
  int status = pclose(pipe);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// The levels in the order the run's lines report them ended or stalled.
std::vector<int> Reported(const std::string& output, const std::regex& line) {
  std::vector<int> levels;
  for (std::sregex_iterator it(output.begin(), output.end(), line), end; it != end; ++it)
    levels.push_back(std::stoi((*it)[1].str()));
  return levels;
}

// Frames the closing table says the run spent in a level.
long FramesIn(const std::string& output, int level) {
  std::smatch m;
  const std::regex row("\n +" + std::to_string(level) +
                       " +[0-9]+ +[0-9]+ +[0-9]+ +[0-9]+ +([0-9]+)");
  return std::regex_search(output, m, row) ? std::stol(m[1].str()) : -1;
}

TEST(Soak, EachLevelStallsAgainstItsOwnBoundAndTheNextFollowsPastTheLast) {
  // A bound shorter than any level: each stalls 400 frames after its own start, and the level
  // after the last is the first.
  SoakRun r = Soak("--player idle --level 9 --stall 400 --frames 1700");
  EXPECT_EQ(r.code, 1) << r.output;
  const std::regex stall("STALL: level ([0-9]+) has not ended after 400 frames");
  EXPECT_EQ(Reported(r.output, stall), (std::vector<int>{9, 10, 1, 2})) << r.output;
}

TEST(Soak, ALostLevelMovesOnToTheNext) {
  // The idle player loses level 10 in under 2 000 frames; the rest of the run is level 1's.
  SoakRun r = Soak("--player idle --level 10 --stall 6000 --frames 4000");
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_EQ(Reported(r.output, std::regex("level ([0-9]+): lost after")), std::vector<int>{10})
      << r.output;
  EXPECT_GT(FramesIn(r.output, 1), 1000) << r.output;
  EXPECT_EQ(FramesIn(r.output, 10) + FramesIn(r.output, 1), 4000) << r.output;
}

TEST(Soak, AFirstLevelOutsideTheBuildIsRefused) {
  for (const char* level : {"0", "11"}) {
    SoakRun r = Soak(std::string("--player idle --frames 10 --level ") + level);
    EXPECT_EQ(r.code, 2) << r.output;
    EXPECT_NE(r.output.find("the levels are 1 to 10"), std::string::npos) << r.output;
  }
}

}  // namespace
