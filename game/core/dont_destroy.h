#pragma once
// Keeps its object (and the tree it belongs to) alive across level loads.
#include "engine/core/component.h"

namespace game {

class DontDestroy : public engine::Component {
 public:
  void OnCreate() override;
};

}  // namespace game
