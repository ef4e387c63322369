// The landmark of a shipped level as the player reads it: the HUD gauge and the bar over the
// tower tell one durability, through hits and heals alike.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/level_start.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/landmark/base_structure.h"
#include "game/landmark/health_bar_controller.h"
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

}  // namespace
