// One content file as the game's loader meets it: built as a scene, as a template and as an
// asset, in a copy of the shipped content so that its paths can reach real templates and
// assets. Any outcome but a ContentError is a fault; so is a crash, a leak or a hang.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/content/content_library.h"
#include "fuzz/fuzz_support.h"

namespace {

const fuzz::Scratch& Folder() {
  static const fuzz::Scratch folder("content-file");
  static const bool copied = [] {
    std::filesystem::copy(fuzz::ShippedContent(), folder.path(),
                          std::filesystem::copy_options::recursive);
    folder.Write("build.json", R"({"scenes": ["scenes/loading.json", "fuzz/input.json"],
                                   "project": "assets/project.json"})");
    return true;
  }();
  (void)copied;
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::PrepareProcess();
  fuzz::ClearLog();
  const fuzz::Scratch& folder = Folder();
  folder.Write("fuzz/input.json", std::string(reinterpret_cast<const char*>(data), size));
  for (int as = 0; as < 3; ++as) {
    try {
      engine::ContentLibrary library(folder.path());
      if (as == 0) library.BuildScene(1);
      if (as == 1) library.LoadTemplate("fuzz/input.json");
      if (as == 2) library.LoadAnyAsset("fuzz/input.json");
    } catch (const engine::ContentError&) {
    }
  }
  return 0;
}
