#pragma once
// The three claw types; the value is also the claw's place in the claw catalogue.
#include <span>

#include "engine/core/fields.h"

namespace game {

enum class ClawType : int { Default = 0, Ice = 1, Magnet = 2 };

}  // namespace game

namespace engine {

template <>
struct EnumNames<game::ClawType> {
  static constexpr const char* const values[] = {"Default", "Ice", "Magnet"};
  static constexpr std::span<const char* const> names{values};
};

}  // namespace engine
