#pragma once
// Stands in for the components that animation events call: writes each call to a log. Its
// content name is "EventProbe".
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/motion/motion.h"
#include "engine/motion/register_motion_types.h"

namespace test {

struct EventProbe : engine::Component {
  static std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
  }
  void Checkpoint(int n) { Log().push_back("checkpoint " + std::to_string(n)); }
  void Say(const std::string& s) { Log().push_back("say " + s); }
  void Open() { Log().push_back("open"); }
  static void Operations(engine::OperationList& ops) {
    ops.Add("Checkpoint", &EventProbe::Checkpoint);
    ops.Add("Say", &EventProbe::Say);
    ops.Add("Open", &EventProbe::Open);
  }
};

inline void RegisterTestTypes() {
  engine::RegisterMotionTypes(engine::Registry::Global());
  engine::Registry::Global().AddComponent<EventProbe>("EventProbe");
}

}  // namespace test
