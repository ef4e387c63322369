#pragma once
// A component that writes "object.hook" for every hook it receives, so tests can compare the
// order of the lifecycle against an expected list.
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace test {

inline std::vector<std::string>& ProbeLog() {
  static std::vector<std::string> log;
  return log;
}

class Probe : public engine::Component {
 public:
  std::string label;  // defaults to the object's name
  bool logFrames = false;

  void OnCreate() override { Write("create"); }
  void OnEnable() override { Write("enable"); }
  void OnStart() override { Write("start"); }
  void OnFrameUpdate() override {
    if (logFrames) Write("update");
  }
  void OnPhysicsStep() override {
    if (logFrames) Write("step");
  }
  void OnLateFrameUpdate() override {
    if (logFrames) Write("late");
  }
  void OnDisable() override { Write("disable"); }
  void OnDestroy() override { Write("destroy"); }

  void Describe(engine::Fields& f) override { f("label", label); }

 private:
  void Write(const char* hook) {
    ProbeLog().push_back((label.empty() ? object().name : label) + "." + hook);
  }
};

// A scene source built from lambdas, for level-load tests.
class FakeScenes : public engine::SceneSource {
 public:
  using Builder = std::vector<std::unique_ptr<engine::SceneObject>> (*)();
  std::vector<Builder> builders;
  int SceneCount() const override { return static_cast<int>(builders.size()); }
  std::vector<std::unique_ptr<engine::SceneObject>> BuildScene(int index) override {
    return builders[index]();
  }
};

}  // namespace test
