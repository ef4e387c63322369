// A failure nothing else expected ends the game in one line and exit code 1: a player who meets
// it reads what happened, and no core dump is left behind.
#include "app/last_catch.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <thread>

#include "engine/content/content_error.h"

namespace {

TEST(LastCatch, EveryFailureEndsInOneLineAndItsCode) {
  struct Case {
    const char* name;
    std::function<int()> run;
    int code;
    const char* line;
  };
  const Case cases[] = {
      {"a run that ends", [] { return 3; }, 3, ""},
      {"bad content",
       []() -> int { throw engine::ContentError("level_1.json", "/waves", "empty"); }, 2,
       "error: level_1.json: /waves: empty\n"},
      {"a standard exception", []() -> int { throw std::bad_alloc(); }, 1,
       "error: the game stopped on an unexpected failure: std::bad_alloc\n"},
      {"anything else thrown", []() -> int { throw 7; }, 1,
       "error: the game stopped on an unexpected failure\n"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    int code = app::RunWithLastCatch(c.run);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, c.code) << c.name;
    EXPECT_EQ(said, c.line) << c.name;
  }
}

// What escapes another thread would otherwise abort the process.
TEST(LastCatchDeathTest, AnExceptionOnAnotherThreadEndsWithOneLineNotAnAbort) {
  EXPECT_EXIT(app::RunWithLastCatch([] {
                std::thread([] { throw std::runtime_error("lost"); }).join();
                return 0;
              }),
              testing::ExitedWithCode(1), "^error: the game stopped on an unexpected failure\n$");
}

}  // namespace
