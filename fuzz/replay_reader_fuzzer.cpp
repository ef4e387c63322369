// Whatever bytes a replay file holds, reading it never crashes: it is a replay or a
// ReplayError. A replay that reads is written back and read again to the same run.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/replay.h"

namespace {

bool Same(const app::Replay& a, const app::Replay& b) {
  if (a.version != b.version || a.contentHash != b.contentHash || a.seed != b.seed ||
      a.level != b.level || a.width != b.width || a.height != b.height || a.save != b.save ||
      a.frames != b.frames || a.steps != b.steps || a.finalStateHash != b.finalStateHash ||
      a.inputs.size() != b.inputs.size())
    return false;
  for (size_t i = 0; i < a.inputs.size(); ++i) {
    const app::ReplayInput &x = a.inputs[i], &y = b.inputs[i];
    if (x.frame != y.frame || x.call != y.call || x.screen != y.screen || x.key != y.key)
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  app::Replay replay;
  try {
    replay = app::ParseReplay(text, "fuzz.replay");
  } catch (const app::ReplayError&) {
    return 0;
  }
  app::Replay again = app::ParseReplay(app::ReplayToJson(replay), "again");
  if (!Same(replay, again)) std::abort();
  return 0;
}
