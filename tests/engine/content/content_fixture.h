#pragma once
// Test-only component and asset types covering every field kind, and a throw-away content folder
// written file by file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/content/content_library.h"
#include "engine/core/engine.h"
#include "tests/engine/core/probe.h"
#include "tests/support/scratch_path.h"

namespace content_test {

enum class Mood { Calm, Angry, Sleepy };
enum class Slot : int { First = 0, Second = 1 };  // no names: numbers in content

}  // namespace content_test

template <>
struct engine::EnumNames<content_test::Mood> {
  static constexpr const char* kNames[] = {"Calm", "Angry", "Sleepy"};
  static constexpr std::span<const char* const> names{kNames};
};

namespace content_test {

struct Span {
  float from = 0;
  float to = 1;
  void Describe(engine::Fields& f) {
    f("from", from);
    f("to", to);
  }
};

struct Knobs;

// A component with one field of every kind the loader reads.
struct Everything : engine::Component {
  bool flag = false;
  int count = 0;
  float speed = 0;
  std::string text;
  engine::Vec2 v2{0, 0};
  engine::Vec3 v3{0, 0, 0};
  engine::Vec4 v4{0, 0, 0, 0};
  engine::Quat turn{1, 0, 0, 0};
  engine::Color color;
  engine::Color32 bytes;
  Mood mood = Mood::Calm;
  Slot slot = Slot::First;
  engine::Ref<engine::SceneObject> target;
  engine::Ref<Everything> peer;
  const Knobs* knobs = nullptr;
  engine::TemplateRef spawn;
  std::vector<int> numbers;
  std::vector<engine::Ref<engine::SceneObject>> targets;
  Span span;
  std::vector<Span> spans;
  std::vector<std::vector<std::string>> grid;

  void Describe(engine::Fields& f) override {
    f("flag", flag);
    f("count", count);
    f("speed", speed);
    f("text", text);
    f("v2", v2);
    f("v3", v3);
    f("v4", v4);
    f("turn", turn);
    f("color", color);
    f("bytes", bytes);
    f("mood", mood);
    f("slot", slot);
    f("target", target);
    f("peer", peer);
    f("knobs", knobs);
    f("spawn", spawn);
    f("numbers", numbers);
    f("targets", targets);
    f("span", span);
    f("spans", spans);
    f("grid", grid);
  }
  void Validate(engine::FieldProblems& problems) const override {
    if (count < 0) problems.push_back({"count", "must not be negative"});
  }
  void ValidateReferences(engine::FieldProblems& problems) const override {
    if (target && target->name == "Forbidden")
      problems.push_back({"target", "points at a forbidden object"});
  }
};

// A data asset that points at other assets and at a template.
struct Knobs : engine::Asset {
  float speed = 1;
  float limit = 100;
  const Knobs* next = nullptr;
  engine::TemplateRef spawn;
  engine::Ref<engine::SceneObject> target;  // assets may not hold these: a content error

  void Describe(engine::Fields& f) override {
    f("speed", speed);
    f("limit", limit);
    f("next", next);
    f("spawn", spawn);
    f("target", target);
  }
  void Validate(engine::FieldProblems& problems) const override {
    if (speed < 0) problems.push_back({"speed", "must not be negative"});
    if (next && next->speed > limit) problems.push_back({"next", "is faster than the limit"});
  }
};

inline void RegisterTestTypes() {
  auto& r = engine::Registry::Global();
  r.AddComponent<Everything>("Everything");
  r.AddComponent<test::Probe>("Probe");
  r.AddAsset<Knobs>("Knobs");
}

inline const char* kProject = R"({
  "type": "ProjectSettings",
  "layers": ["Default", "", "", "", "Water", "UI", "Enemy", "Player", "", "", "", "", "", "Ally",
             "Grabbed"],
  "ignoreCollisions": [["Enemy", "Grabbed"]]
})";

// A content folder under the temporary directory, removed when the test ends. It starts with a
// build.json naming an empty scenes/main.json and the project settings above.
class ContentDir {
 public:
  ContentDir() {
    RegisterTestTypes();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name)
      if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    root_ = test::ScratchPath("clawward_content_" + name);
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "content");
    Write("build.json", R"({"scenes": ["scenes/main.json"], "project": "assets/project.json"})");
    Write("assets/project.json", kProject);
    Write("scenes/main.json", R"({"objects": []})");
  }
  ~ContentDir() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  ContentDir(const ContentDir&) = delete;
  ContentDir& operator=(const ContentDir&) = delete;

  // The content folder; its parent holds files "outside" it.
  std::filesystem::path dir() const { return root_ / "content"; }
  std::filesystem::path outside() const { return root_; }

  void Write(const std::string& path, const std::string& text) const {
    std::filesystem::path full = dir() / path;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream(full, std::ios::binary) << text;
  }
  void WriteAll(const std::map<std::string, std::string>& files) const {
    for (const auto& [path, text] : files) Write(path, text);
  }

 private:
  std::filesystem::path root_;
};

}  // namespace content_test
