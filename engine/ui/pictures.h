#pragma once
// Pictures are named. A name is either one of the procedural shapes the renderer draws itself
// or the content path of a small PNG of our own ("pictures/coin.png").
#include <span>
#include <string>
#include <string_view>

namespace engine {

class Pictures {
 public:
  // "rectangle", "rounded_rectangle", "circle", "ring" and the simple icons
  // ("arrow", "triangle", "star", "heart", "coin", "check", "cross", "lock", "pause", "play",
  // "hand", "claw", "snowflake", "magnet", "plus").
  static std::span<const char* const> Shapes();
  static bool IsShape(std::string_view name);
  static bool IsPng(std::string_view name);
  // Where PNG paths are looked up; until set, any ".png" name is accepted unchecked.
  static void SetContentRoot(std::string root);
  static const std::string& ContentRoot();
  // A shape, or a PNG that exists under the content root. An empty name means "no picture".
  static bool IsKnown(std::string_view name, std::string* reason = nullptr);
};

}  // namespace engine
