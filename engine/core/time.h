#pragma once
// Game time of the current world. Inside a physics step FrameTime() is the step length.
#include <cstdint>

namespace engine {

class Time {
 public:
  static float FrameTime();
  static float UnscaledFrameTime();
  static float SmoothedFrameTime();
  static float StepTime();
  static float Scale();
  static void SetScale(float scale);
  // Game time since the world began (sum of scaled frame times).
  static double Now();
  static uint64_t FrameCount();
  static int TargetFrameRate();
  static void SetTargetFrameRate(int fps);
};

}  // namespace engine
