// Content checks on big and wide files: a scene file of about 10 MB, and one object with many
// keys (each a stray file the full check finds, as --check-content meets it).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/content/content_library.h"

namespace {

class Folder {
 public:
  explicit Folder(const std::string& name)
      // Named per process: another checkout may run the same benchmark at the same time.
      : path_(std::filesystem::temp_directory_path() /
              ("clawward-bench-" + name + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_ / "scenes");
    Write("build.json", R"({"scenes": ["scenes/loading.json", "scenes/level.json"]})");
    Write("scenes/loading.json", R"({"objects": []})");
    Write("scenes/level.json", R"({"objects": []})");
  }
  ~Folder() { std::filesystem::remove_all(path_); }
  void Write(const std::string& file, const std::string& text) const {
    std::ofstream(path_ / file, std::ios::binary) << text;
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

void Check(benchmark::State& state, const Folder& folder, size_t bytes) {
  for (auto _ : state) {
    engine::ContentLibrary content(folder.path());
    try {
      content.CheckAll();
    } catch (const engine::ContentError&) {
      // The wide object's refusal is the expected end of its check.
    }
  }
  state.counters["MB"] = static_cast<double>(bytes) / (1 << 20);
}

// A level scene of ~10 MB: objects with a name, a position and a child each.
void BM_CheckTenMegabyteScene(benchmark::State& state) {
  Folder folder("big");
  std::string text = R"({"objects": [)";
  for (int i = 0; text.size() < (size_t{10} << 20); ++i) {
    if (i) text += ",\n";
    text += R"({"name": "Crate )" + std::to_string(i) + R"(", "position": [)" +
            std::to_string(i % 50) + ".5, 0, " + std::to_string(i % 37) +
            R"(.25], "children": [{"name": "Lid", "position": [0, 1, 0]}]})";
  }
  text += "]}";
  folder.Write("scenes/level.json", text);
  Check(state, folder, text.size());
}
BENCHMARK(BM_CheckTenMegabyteScene)->Unit(benchmark::kMillisecond);

// One object with N keys: the check refuses the first unknown one, after the whole file is
// parsed, which is what a wide object used to make quadratic.
void BM_CheckWideObject(benchmark::State& state) {
  Folder folder("wide");
  std::string text = "{";
  for (int64_t i = 0; i < state.range(0); ++i)
    text += (i ? ", \"key" : "\"key") + std::to_string(i) + "\": " + std::to_string(i);
  text += "}";
  folder.Write("scenes/wide.json", text);
  Check(state, folder, text.size());
}
BENCHMARK(BM_CheckWideObject)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
