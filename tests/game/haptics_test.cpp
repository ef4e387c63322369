/*
 * Checks that play calls on the haptic manager reach the players assigned to it, judged by object
 * names in the engine's shared play record.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/effects/haptic_feedback.h"
#include "game/core/haptic_manager.h"

namespace {

TEST(HapticManager, EachPlayOperationPlaysItsOwnPlayer) {
  engine::World world;
  auto tree = engine::SceneObject::CreateDetached("Haptics");
  auto& manager = tree->Add<game::HapticManager>();
  for (const char* name : {"Light", "Medium", "Soft"}) {
    auto child = engine::SceneObject::CreateDetached(name);
    auto& player = child->Add<engine::HapticFeedback>();
    tree->AddChild(std::move(child));
    if (std::string(name) == "Light") manager.LightHaptic = player;
    if (std::string(name) == "Medium") manager.MediumHaptic = player;
    if (std::string(name) == "Soft") manager.SoftHaptic = player;
  }
  world.Adopt(std::move(tree));
  // The record is static, so entries left from earlier would break the exact comparison below.
  engine::Haptics::ClearPlays();

  // Soft, Light, Medium differs from the creation order Light, Medium, Soft, so crossed
  // assignments or plays in creation order would fail.
  manager.PlaySoftHaptic();
  manager.PlayLightHaptic();
  manager.PlayMediumHaptic();

  std::vector<std::string> played;
  for (const auto& p : engine::Haptics::Plays()) played.push_back(p.object);
  EXPECT_EQ(played, (std::vector<std::string>{"Soft", "Light", "Medium"}));
}

TEST(HapticManager, AMissingPlayerPlaysNothing) {
  engine::World world;
  auto& manager = world.CreateObject("Haptics").Add<game::HapticManager>();
  engine::Haptics::ClearPlays();
  // No player was assigned, so the call must return normally and record nothing.
  manager.PlayMediumHaptic();
  EXPECT_TRUE(engine::Haptics::Plays().empty());
}

}  // namespace
