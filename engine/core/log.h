#pragma once
// The debug log. Lines go to every sink (stderr when verbose, the test capture).
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log {
 public:
  enum class Level { Debug, Warning, Error };

  template <class... A>
  static void Debug(const A&... parts) {
    // Built only when someone reads it: debug lines come from play (a state change, a wave),
    // and a line nobody sees should not cost the heap.
    if (DebugWanted()) Write(Level::Debug, Join(parts...));
  }
  template <class... A>
  static void Warning(const A&... parts) {
    Write(Level::Warning, Join(parts...));
  }
  template <class... A>
  static void Error(const A&... parts) {
    Write(Level::Error, Join(parts...));
  }

  static void Write(Level level, std::string_view line);
  // Debug lines go to stderr only when verbose; warnings and errors always do.
  static void SetVerbose(bool verbose);
  // A debug line goes somewhere: stderr is verbose, or a test captures.
  static bool DebugWanted();
  // Captures every line (for tests). Returns the captured lines so far.
  static void StartCapture();
  static void StopCapture();
  static const std::vector<std::string>& Captured();
  static bool Contains(std::string_view fragment);

 private:
  template <class... A>
  static std::string Join(const A&... parts) {
    std::ostringstream s;
    (s << ... << parts);
    return s.str();
  }
};

}  // namespace engine
