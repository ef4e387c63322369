#pragma once
// The two enums every subsystem reads: where the level's play stands, and which play variant the
// level uses.
#include <span>

#include "engine/core/fields.h"

namespace game {

enum class GameState : int { loaded = 0, started = 1, win = 2, fail = 3 };

// In GrabDisabled the claw grabs nobody and only applies its effect.
enum class GameType : int { GrabEnabled = 0, GrabDisabled = 1 };

// How a run ended, as the command line prints it and the reports write it: "win", "fail", or
// "unfinished" while the level is still loaded or in play.
constexpr const char* OutcomeName(GameState s) {
  return s == GameState::win ? "win" : s == GameState::fail ? "fail" : "unfinished";
}

}  // namespace game

namespace engine {

template <>
struct EnumNames<game::GameState> {
  static constexpr const char* const values[] = {"loaded", "started", "win", "fail"};
  static constexpr std::span<const char* const> names{values};
};

template <>
struct EnumNames<game::GameType> {
  static constexpr const char* const values[] = {"GrabEnabled", "GrabDisabled"};
  static constexpr std::span<const char* const> names{values};
};

}  // namespace engine
