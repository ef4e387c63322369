#pragma once
// Data assets: plain records loaded from content (tuning values, wave tables, claw data...).
// They live for the whole run, owned by the content library; fields hold them as T*.
#include <string>

#include "engine/core/fields.h"

namespace engine {

class Asset {
 public:
  virtual ~Asset() = default;
  virtual void Describe(Fields&) {}
  // The content path it was loaded from ("assets/zombie_move.json"), empty when made in code.
  std::string assetPath;
};

}  // namespace engine
