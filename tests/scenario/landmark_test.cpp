// The landmark of a shipped level as the player reads it: the HUD gauge and the bar over the
// tower tell one durability, through hits and heals alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/level_start.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/landmark/base_structure.h"
#include "game/landmark/health_bar_controller.h"
#include "game/player/base_heal_boost.h"
#include "game/player/boost_pickup.h"
#include "game/ui/ui_manager.h"
#include "tests/support/test_world.h"

namespace {

struct Shipped {
  Shipped() : tw(test::RepoContent()) {}
  bool Start() {
    if (!app::StartLevel(tw.world(), 3)) return false;
    landmark = tw.world().FindFirst<game::BaseStructure>();
    bar = tw.world().FindFirst<game::HealthBarController>();
    hud = tw.world().FindFirst<game::UIManager>();
    return landmark && bar && hud && hud->DurabilityText && hud->DurabilityImage;
  }
  // What the gauge's number says, as a number.
  int Gauge() const {
    std::string text = hud->DurabilityText->Text();
    return std::stoi(text.substr(0, text.find('/')));
  }
  test::TestWorld tw;
  game::BaseStructure* landmark = nullptr;
  game::HealthBarController* bar = nullptr;
  game::UIManager* hud = nullptr;
};

TEST(LandmarkGauge, TheGaugeAndTheBarShowOneDurabilityThroughHitsAndHeals) {
  struct Blow {
    bool heal;
    float amount;
  };
  struct Case {
    const char* name;
    std::vector<Blow> blows;
    int durability;
  };
  for (const Case& c :
       {Case{"a heal after a hit", {{false, 50}, {true, 20}}, 70},
        Case{"a hit after a heal past full", {{false, 5}, {true, 20}, {false, 5}}, 95},
        Case{"heals and hits in turn", {{false, 30}, {true, 10}, {false, 25}, {true, 20}}, 75}}) {
    SCOPED_TRACE(c.name);
    Shipped l;
    ASSERT_TRUE(l.Start());
    for (const Blow& b : c.blows) {
      b.heal ? l.landmark->GetHeal(b.amount) : l.landmark->GetDamage(b.amount);
      l.tw.Step();
      EXPECT_EQ(l.Gauge(), static_cast<int>(l.landmark->CurrentHealth()));
      EXPECT_NEAR(l.hud->DurabilityImage->FillAmount(), l.bar->TargetFill(), 1e-4f);
      EXPECT_NEAR(l.bar->TargetFill(), l.landmark->CurrentHealth() / 100, 1e-4f);
    }
    EXPECT_EQ(l.Gauge(), c.durability);
  }
}

// The heal pickup can give nothing to a landmark at full durability: walked over then it stays
// where it is, and a hero still standing on it when the landmark is hit takes it at once.
TEST(LandmarkGauge, TheHealPickupWaitsForALandmarkBelowFull) {
  Shipped l;
  ASSERT_TRUE(l.Start());
  std::vector<game::BaseHealBoost*> heals;
  l.tw.world().FindAll<game::BaseHealBoost>(heals);
  ASSERT_FALSE(heals.empty());
  game::BaseHealBoost* heal = heals.front();
  auto* pickup = heal->object().Get<game::BoostPickup>();
  ASSERT_TRUE(pickup && pickup->Ready());
  engine::SceneObject* hero = l.tw.world().FindWithTag("Player");
  auto standOn = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      hero->transform().SetPosition(heal->transform().Position());
      l.tw.Step();
    }
  };
  standOn(60);
  EXPECT_TRUE(pickup->Ready()) << "used up on a full landmark";
  EXPECT_FLOAT_EQ(l.landmark->CurrentHealth(), 100);

  l.landmark->GetDamage(30);
  standOn(5);
  EXPECT_FALSE(pickup->Ready());
  EXPECT_FLOAT_EQ(l.landmark->CurrentHealth(), std::min(100.f, 70 + heal->boostAmount));
  EXPECT_EQ(l.Gauge(), static_cast<int>(l.landmark->CurrentHealth()));
}

}  // namespace
