#include <gtest/gtest.h>

#include "probe.h"

using engine::Routine;
using engine::RoutineHandle;
using engine::World;
namespace Wait = engine::Wait;

namespace {

constexpr float kFrame = 1.f / 60.f;

// Records its progress through the waits as numbered marks.
struct Walker : engine::Component {
  std::vector<std::string> marks;
  bool flag = false;
  uint64_t frameAtMark = 0;

  Routine Seconds(float s) {
    marks.push_back("begin");
    co_await Wait::Seconds(s);
    marks.push_back("after seconds");
  }
  Routine Frames() {
    marks.push_back("begin");
    co_await Wait::NextFrame();
    marks.push_back("next frame");
    co_await Wait::EndOfFrame();
    marks.push_back("end of frame");
  }
  Routine UntilFlag() {
    co_await Wait::Until([this] { return flag; });
    marks.push_back("flag");
  }
  Routine Forever() {
    for (;;) {
      co_await Wait::NextFrame();
      marks.push_back("tick");
    }
  }
  Routine DeactivatesItself() {
    marks.push_back("before");
    object().SetActive(false);
    marks.push_back("runs on to its wait");
    co_await Wait::NextFrame();
    marks.push_back("never");
  }
};

struct Fixture : testing::Test {
  World world;
  Walker& walker = world.CreateObject("W").Add<Walker>();
  int FramesUntil(const char* mark, int limit = 100000) {
    for (int i = 1; i <= limit; ++i) {
      world.Frame(kFrame);
      for (auto& m : walker.marks)
        if (m == mark) return i;
    }
    return -1;
  }
};

using Routines = Fixture;

TEST_F(Routines, RunAtOnceUpToTheFirstWait) {
  walker.StartRoutine(walker.Seconds(1));
  EXPECT_EQ(walker.marks, std::vector<std::string>{"begin"});
}

TEST_F(Routines, SecondsFollowGameTimeAndItsScale) {
  struct Case {
    float scale;
    int frames;  // frames of 1/60 s until one second of game time has passed
  };
  for (Case c : {Case{1.f, 60}, Case{0.5f, 120}, Case{0.01f, 6000}}) {
    walker.marks.clear();
    engine::Time::SetScale(c.scale);
    walker.StartRoutine(walker.Seconds(1));
    int frames = FramesUntil("after seconds");
    EXPECT_NEAR(frames, c.frames, 1) << "scale " << c.scale;
  }
}

TEST_F(Routines, TimeScaleZeroNeverResumesASecondsWait) {
  engine::Time::SetScale(0);
  walker.StartRoutine(walker.Seconds(0.1f));
  EXPECT_EQ(FramesUntil("after seconds", 300), -1);
  engine::Time::SetScale(1);
  EXPECT_GT(FramesUntil("after seconds", 300), 0);
}

TEST_F(Routines, NextFrameThenEndOfFrameWithinThatFrame) {
  struct Late : engine::Component {
    Walker* w;
    void OnLateFrameUpdate() override { w->marks.push_back("late"); }
  };
  world.CreateObject("L").Add<Late>().w = &walker;
  walker.StartRoutine(walker.Frames());
  world.Frame(kFrame);
  EXPECT_EQ(walker.marks,
            (std::vector<std::string>{"begin", "next frame", "late", "end of frame"}));
}

TEST_F(Routines, UntilIsTestedEveryFrame) {
  walker.StartRoutine(walker.UntilFlag());
  world.Frame(kFrame);
  world.Frame(kFrame);
  EXPECT_TRUE(walker.marks.empty());
  walker.flag = true;
  world.Frame(kFrame);
  EXPECT_EQ(walker.marks, std::vector<std::string>{"flag"});
}

TEST_F(Routines, EndForGoodWhenTheObjectIsDeactivated) {
  RoutineHandle h = walker.StartRoutine(walker.Forever());
  world.Frame(kFrame);
  walker.object().SetActive(false);
  walker.object().SetActive(true);
  world.Frame(kFrame);
  world.Frame(kFrame);
  EXPECT_EQ(walker.marks, std::vector<std::string>{"tick"});
  EXPECT_FALSE(world.routines().IsRunning(h));
  walker.StopRoutine(h);  // stopping an ended routine is harmless
  walker.StopRoutine(h);
}

TEST_F(Routines, ARoutineThatDeactivatesItsObjectEndsAtItsNextWait) {
  walker.StartRoutine(walker.DeactivatesItself());
  walker.object().SetActive(true);
  for (int i = 0; i < 3; ++i) world.Frame(kFrame);
  EXPECT_EQ(walker.marks, (std::vector<std::string>{"before", "runs on to its wait"}));
  EXPECT_EQ(world.routines().RunningCount(), 0u);
}

TEST_F(Routines, StartingOnAnInactiveObjectDoesNothing) {
  walker.object().SetActive(false);
  RoutineHandle h = walker.StartRoutine(walker.Seconds(0));
  EXPECT_FALSE(h);
  EXPECT_TRUE(walker.marks.empty()) << "the body must not run at all";
}

TEST_F(Routines, ADisabledComponentStillRunsItsRoutines) {
  walker.StartRoutine(walker.Forever());
  walker.SetEnabled(false);
  world.Frame(kFrame);
  EXPECT_EQ(walker.marks, std::vector<std::string>{"tick"});
}

TEST_F(Routines, StopRoutineStopsOnlyThatOne) {
  RoutineHandle a = walker.StartRoutine(walker.Forever());
  RoutineHandle b = walker.StartRoutine(walker.Seconds(0.05f));
  walker.StopRoutine(a);
  EXPECT_GT(FramesUntil("after seconds", 10), 0);
  EXPECT_FALSE(world.routines().IsRunning(a));
  EXPECT_FALSE(world.routines().IsRunning(b));  // finished
  for (auto& m : walker.marks) EXPECT_NE(m, "tick");
}

// A component holds its first few routines in place and the rest elsewhere: stopping them one
// by one, from either end and the middle, and then all together must leave none behind.
TEST_F(Routines, ManyRoutinesOfOneComponentStopOneByOneAndAllTogether) {
  std::vector<RoutineHandle> handles;
  for (int i = 0; i < 9; ++i) handles.push_back(walker.StartRoutine(walker.Forever()));
  for (int i : {0, 8, 4, 5}) walker.StopRoutine(handles[i]);
  world.Frame(kFrame);
  EXPECT_EQ(world.routines().RunningCount(), 5u);
  for (int i = 0; i < 9; ++i)
    EXPECT_EQ(world.routines().IsRunning(handles[i]), i % 8 && i != 4 && i != 5) << i;
  for (int i = 0; i < 6; ++i) handles.push_back(walker.StartRoutine(walker.Forever()));
  EXPECT_EQ(world.routines().RunningCount(), 11u);
  walker.object().SetActive(false);
  EXPECT_EQ(world.routines().RunningCount(), 0u);
  for (const RoutineHandle& h : handles) EXPECT_FALSE(world.routines().IsRunning(h));
}

TEST_F(Routines, DestroyingTheOwnerEndsItsRoutines) {
  walker.StartRoutine(walker.Forever());
  engine::Destroy(walker.object());
  world.Frame(kFrame);
  EXPECT_EQ(world.routines().RunningCount(), 0u);
}

TEST_F(Routines, ARoutineStartedWhileItsComponentIsBeingDestroyedEndsWithIt) {
  // Fades and clean-ups often start a routine from these hooks; the component is about to be
  // freed, so nothing of it may be resumed afterwards.
  struct Restarter : engine::Component {
    bool inDestroy = false;
    int ticks = 0;
    Routine Forever() {
      for (;;) {
        co_await Wait::NextFrame();
        ++ticks;
      }
    }
    void OnDisable() override {
      if (!inDestroy) StartRoutine(Forever());
    }
    void OnDestroy() override {
      if (inDestroy) StartRoutine(Forever());
    }
  };
  for (bool inDestroy : {false, true}) {
    Restarter& r = walker.object().Add<Restarter>();
    r.inDestroy = inDestroy;
    engine::Destroy(r);
    world.Frame(kFrame);
    world.Frame(kFrame);
    EXPECT_EQ(world.routines().RunningCount(), 0u) << (inDestroy ? "OnDestroy" : "OnDisable");
  }
}

TEST_F(Routines, WaitsBegunInAHookCountFromThatFrame) {
  // A routine started in OnFrameUpdate of frame `at`: a next-frame wait resumes in frame at+1,
  // a seconds wait counts from frame at's game time.
  struct Case {
    const char* name;
    float seconds;  // < 0: Wait::NextFrame
    int at;
    int resumes;
  };
  struct Starter : engine::Component {
    Case c{};
    uint64_t resumedAt = 0;
    // One wait a routine: clang 14 fails to split a coroutine that holds both kinds.
    Routine NextFrame() {
      co_await Wait::NextFrame();
      resumedAt = engine::Time::FrameCount();
    }
    Routine Seconds() {
      co_await Wait::Seconds(c.seconds);
      resumedAt = engine::Time::FrameCount();
    }
    void OnFrameUpdate() override {
      if (engine::Time::FrameCount() == static_cast<uint64_t>(c.at))
        StartRoutine(c.seconds < 0 ? NextFrame() : Seconds());
    }
  };
  const Case cases[] = {
      {"next frame", -1, 1, 2},
      {"next frame later on", -1, 5, 6},
      // due at 10/60 + 0.09 s = 0.2567 s: frame 16 (0.2667 s) is the first one past it
      {"seconds", 0.09f, 10, 16},
  };
  for (const Case& c : cases) {
    World w;
    Starter& s = w.CreateObject("S").Add<Starter>();
    s.c = c;
    for (int i = 0; i < 30 && !s.resumedAt; ++i) w.Frame(kFrame);
    EXPECT_EQ(s.resumedAt, static_cast<uint64_t>(c.resumes)) << c.name;
  }
}

TEST_F(Routines, RepeatedSecondsWaitsDoNotDrift) {
  // 0.025 s is a frame and a half at 60 frames a second: each wait resumes up to a frame late,
  // and the next one must count from when it was due, not from when it resumed.
  struct Metronome : engine::Component {
    int beats = 0;
    Routine Beat() {
      for (;;) {
        co_await Wait::Seconds(0.025f);
        ++beats;
      }
    }
  };
  Metronome& m = walker.object().Add<Metronome>();
  m.StartRoutine(m.Beat());
  for (int i = 0; i < 61; ++i) world.Frame(kFrame);  // just over one second
  EXPECT_EQ(m.beats, 40);
}

TEST_F(Routines, AnUnstartedRoutineCanBeDroppedSafely) {
  Routine kept = walker.Seconds(1);
  EXPECT_TRUE(kept);
  EXPECT_TRUE(walker.marks.empty());
}

}  // namespace
