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
  // "hand", "claw", "snowflake", "magnet", "plus", and the landmarks "tower", "keep", "spire").
  static std::span<const char* const> Shapes();
  static bool IsShape(std::string_view name);
  static bool IsPng(std::string_view name);
  // Where PNG paths are looked up; until set, any ".png" name is accepted unchecked.
  static void SetContentRoot(std::string root);
  static const std::string& ContentRoot();
  // A picture holds at most this many pixels (2048 x 2048, 16 MB once decoded): ours are small,
  // and a huge one would take the memory of the whole game.
  static constexpr long long kMaxPixels = 2048LL * 2048LL;
  // A shape, or a PNG under the content root: its path stays inside the content folder (no
  // "..", no absolute path, no link out), the file is a PNG and it has at most kMaxPixels. An
  // empty name means "no picture".
  static bool IsKnown(std::string_view name, std::string* reason = nullptr);
};

}  // namespace engine
