// Whatever bytes save.json holds, opening the save store never crashes, and afterwards
// save.json still exists and holds either exactly the old bytes or a sound save of the values
// the store kept; a damaged file's copy holds the old bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/log.h"
#include "engine/save/save_store.h"
#include "fuzz/fuzz_support.h"

namespace {

std::string Read(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::PrepareProcess();
  fuzz::ClearLog();
  static const fuzz::Scratch scratch("save");
  scratch.Reset();
  const std::string old(reinterpret_cast<const char*>(data), size);
  scratch.Write(engine::SaveStore::kFileName, old);
  const std::filesystem::path file = scratch.path() / engine::SaveStore::kFileName;

  engine::SaveStore store(scratch.path().string());
  const std::string now = Read(file);
  if (!std::filesystem::exists(file)) std::abort();
  if (now != old) {
    // Replaced: only by a file that reads back cleanly as what the store holds.
    fuzz::ClearLog();
    engine::SaveStore again(scratch.path().string());
    if (again.Values() != store.Values() || !engine::Log::Captured().empty()) std::abort();
    if (Read(scratch.path() / "save.json.corrupt") != old) std::abort();
  }
  // A write after loading lands, unless the store was told to leave the file alone.
  store.SetInt("level", 7);
  if (store.Writable()) {
    engine::SaveStore again(scratch.path().string());
    if (again.GetInt("level") != 7) std::abort();
  } else if (Read(file) != old) {
    std::abort();
  }
  return 0;
}
