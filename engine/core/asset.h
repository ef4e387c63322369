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
  // Called by the content loader after the fields are loaded, and after every asset of the
  // content is loaded (so references between assets can be checked).
  virtual void Validate(FieldProblems&) const {}
  // The content path it was loaded from ("assets/zombie_move.json"), empty when made in code.
  std::string assetPath;
};

}  // namespace engine
