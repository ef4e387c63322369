// Spending coins: the claw catalogue with its cost ladder and saved values, the buttons of the
// two station panels, the upgrade pad's payments and the claw change pad. The panels and pads
// are the shipped templates; the claw assets are made here so each test sets its own ladders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/bootstrap.h"
#include "engine/content/content_library.h"
#include "engine/input/input.h"
#include "engine/motion/animation_controller.h"
#include "engine/physics/physics.h"
#include "engine/save/save_store.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_service.h"
#include "engine/ui/ui_text.h"
#include "game/core/game_events.h"
#include "game/grappler/grappler_controller.h"
#include "game/grappler/ice_claw.h"
#include "game/grappler/magnet_claw.h"
#include "game/ui/button_manager.h"
#include "game/ui/ui_manager.h"
#include "game/upgrades/claw_change_station.h"
#include "game/upgrades/claw_upgrade_manager.h"
#include "game/upgrades/coin_manager.h"
#include "game/upgrades/upgrade_station.h"
#include "game/waves/spawn_manager.h"
#include "tests/game/level_fixture.h"
#include "tests/support/test_world.h"

namespace {

using engine::SceneObject;
using engine::Vec3;
using game::ClawType;

// Where the pads stand in the test scene, and somewhere off both.
const Vec3 kUpgradePad{6, 0, 0};
const Vec3 kChangePad{-6, 0, 0};
const Vec3 kAway{0, 0, -12};

// Fills a claw's ladders so that a level can be read back from its value. Four sizes give 1, 1.25,
// 1.5 and 1.75, and four lengths give 1, 2, 3 and 4. The effect radii copy the sizes because
// validation refuses lists of different length.
void Ladders(game::UpgradeableObject& claw, int sizes, int lengths) {
  claw.SizeList.assign(static_cast<size_t>(sizes), 1.f);
  for (int i = 0; i < sizes; ++i) claw.SizeList[static_cast<size_t>(i)] = 1 + 0.25f * i;
  claw.effectRadius = claw.SizeList;
  claw.LengthList.clear();
  for (int i = 0; i < lengths; ++i) claw.LengthList.push_back(i + 1);
}

// Writes down every claw change announced.
struct ClawChanges {
  std::vector<int> seen;
  ClawChanges() { game::GameEvents::Current().OnClawChanged.Subscribe(this, &ClawChanges::On); }
  ~ClawChanges() { game::GameEvents::Current().OnClawChanged.Unsubscribe(this, &ClawChanges::On); }
  // The event holds this object's address, so a copy would unsubscribe something that never
  // subscribed.
  ClawChanges(const ClawChanges&) = delete;
  ClawChanges& operator=(const ClawChanges&) = delete;
  void On(ClawType t) { seen.push_back(static_cast<int>(t)); }
};

// A level scene at build index `scene`: the shipped UI root, upgrade pad and claw change pad,
// the catalogue with three claws of four size and four reach levels, and a stand-in hero (a
// kinematic capsule on the hero's layer) that walks by being put somewhere.
class ShopScene {
 public:
  // What a test may change about the level before it starts. Fields are given by name, and those
  // left out keep these defaults: the third level, where all three claws are offered, and a price
  // ladder of three steps.
  struct Setup {
    int scene = 3;
    std::vector<int> costs = {30, 45, 60};
    // Values already in the save store when the level starts.
    std::vector<std::pair<std::string, int>> saved;
    bool start = true;
  };

  ShopScene() : ShopScene(Setup{}) {}
  explicit ShopScene(Setup setup) : level(gametest::BuildScenes::Empty(5)) {
    app::RegisterAllTypes();
    // Layer names are shared by the whole process, so they are cleared here before being set and
    // again in the destructor, to keep them from leaking into other tests.
    engine::Layers::Reset();
    engine::Layers::SetName(6, "Enemy");
    engine::Layers::SetName(7, "Player");
    // The saved values must be in the store before the scene loads, because the catalogue takes
    // them over at its start.
    for (auto& [key, value] : setup.saved) engine::SaveStore::Current().SetInt(key, value);
    content = std::make_unique<engine::ContentLibrary>(test::RepoContent());
    // The casts give the three pointers one common type, which the braced list needs.
    for (auto* claw : {&plain, static_cast<game::UpgradeableObject*>(&ice),
                       static_cast<game::UpgradeableObject*>(&magnet)})
      Ladders(*claw, 4, 4);
    costs = setup.costs;
    // The scene is built when LoadSceneNow asks for it and not here, so content, ladders and costs
    // must all be ready by the next line.
    level.scenes.scenes[static_cast<size_t>(setup.scene)] = [this] { return Build(); };
    level.world.LoadSceneNow(setup.scene);
    ui = level.world.FindFirst<game::UIManager>();
    catalogue = level.world.FindFirst<game::ClawUpgradeManager>();
    station = level.world.FindFirst<game::UpgradeStation>();
    change = level.world.FindFirst<game::ClawChangeStation>();
    coins = level.world.FindFirst<game::CoinManager>();
    level.Frames(1);
  }
  ~ShopScene() { engine::Layers::Reset(); }

  gametest::Roots Build() {
    gametest::Roots roots;
    // Templates are copied, so changes made by a test stay out of the loaded content.
    roots.push_back(engine::CopyTree(*content->LoadTemplate("templates/ui_root.json").root));
    auto pad = engine::CopyTree(*content->LoadTemplate("templates/upgrade_pad.json").root);
    pad->transform().SetPosition(kUpgradePad);
    auto changePad =
        engine::CopyTree(*content->LoadTemplate("templates/claw_change_pad.json").root);
    changePad->transform().SetPosition(kChangePad);

    auto rig = SceneObject::CreateDetached("Rig");
    auto& manager = rig->Add<game::ClawUpgradeManager>();
    // The order is fixed: a claw's place in this list is its ClawType number, 0 for plain, 1 for
    // ice and 2 for magnet.
    manager.ClawList = {&plain, &ice, &magnet};
    manager.UpgradeCosts = costs;
    manager.UIPiece = content->LoadTemplate("templates/ui_pip.json");
    // Two groups of three in claw order: pictures 0 to 2 for a claw the level does not offer and 3
    // to 5 for one it does. Ice therefore shows "lock" from index 1 or "snowflake" from index 4.
    manager.ClawImages = {"claw", "lock", "lock", "claw", "snowflake", "magnet"};
    manager.WhiteBG = "rounded_rectangle";
    manager.InactiveBG = "rectangle";
    auto& stationOnPad = *pad->transform().Find("Station")->object().Get<game::UpgradeStation>();
    // Each claw gets its own controller, and the pointer to member says which field of the pad's
    // station receives it. The loop order also fixes `controllers`: 0 is plain, 1 is ice and 2 is
    // magnet.
    for (auto [name, claw, field] :
         {std::tuple{"Default", &plain, &game::UpgradeStation::defaultController},
          std::tuple{"Ice", static_cast<game::UpgradeableObject*>(&ice),
                     &game::UpgradeStation::iceController},
          std::tuple{"Magnet", static_cast<game::UpgradeableObject*>(&magnet),
                     &game::UpgradeStation::magnetController}}) {
      auto& c = rig->AddChild(SceneObject::CreateDetached(name));
      auto& controller = c.Add<game::GrapplerController>();
      controller.upgradeRespond = claw;
      stationOnPad.*field = controller;
      controllers.push_back(&controller);
    }
    auto hero = SceneObject::CreateDetached("Hero");
    hero->SetLayer(7);
    hero->transform().SetPosition(kAway);
    auto& body = hero->Add<engine::Body>();
    // A kinematic body goes where WalkTo puts it and is not pushed about by forces or gravity.
    body.isKinematic = true;
    auto& capsule = hero->Add<engine::CapsuleCollider>();
    capsule.radius = 0.4f;
    capsule.height = 1.8f;
    capsule.center = {0, 0.9f, 0};
    heroBody = body;

    roots.push_back(std::move(pad));
    roots.push_back(std::move(changePad));
    roots.push_back(std::move(rig));
    roots.push_back(std::move(hero));
    return roots;
  }

  // Writes the place to both the body and the transform, so the hero is there at once and passes
  // through nothing on the way.
  void WalkTo(Vec3 p) {
    heroBody->MoveTo(p);
    heroBody->transform().SetPosition(p);
  }
  void Touch() {
    auto& input = level.world.GetService<engine::InputState>();
    input.PointerDown({540, 300});
  }
  void LetGo() {
    auto& input = level.world.GetService<engine::InputState>();
    input.PointerUp({540, 300});
  }
  void Run(float seconds) { level.Run(seconds); }
  void Frames(int n) { level.Frames(n); }

  SceneObject* UpgradePanel() const { return catalogue->UpgradePanel.Get(); }
  SceneObject* ClawPanel() const { return catalogue->ClawChangePanel.Get(); }
  // The tests rely on the template's child order: cards at 1 to 3, size buttons at 4 to 6, reach
  // buttons at 7 to 9, the locked cards of ice and magnet at 10 and 11, and two further buttons at
  // 12 and 13.
  engine::Transform& PanelChild(size_t i) const { return UpgradePanel()->transform().Child(i); }
  bool ButtonOn(size_t child) const {
    return PanelChild(child).object().Get<engine::UIButton>()->interactable;
  }
  bool AnimOn(size_t child) const {
    // Child 1 of an upgrade button is its arrow, whose animation runs only while the button can be
    // pressed.
    return PanelChild(child).Child(1).object().Get<engine::AnimationController>()->enabled();
  }
  bool ChoiceOn(size_t child) const {
    return ClawPanel()->transform().Child(child).object().Get<engine::UIButton>()->interactable;
  }
  std::string Price() const { return station->UpgradeText->Text(); }
  float Ring() const { return station->FillingImage->FillAmount(); }
  bool PanelOpen() const { return UpgradePanel()->ActiveSelf(); }
  // Pip `level` of a card's row shows as earned.
  bool Earned(size_t card, size_t row, size_t level) const {
    // Each pip carries a child that covers it until the level is earned, so an inactive child
    // means earned.
    engine::Transform& pips = PanelChild(card).Child(row);
    return !pips.Child(level).Child(0).object().ActiveSelf();
  }

  // Declared first so that the world exists before `changes` subscribes to its events and is still
  // there when `changes` unsubscribes.
  gametest::LevelWorld level;
  // Every claw change of the level's world, the start hook's among them.
  ClawChanges changes;
  std::unique_ptr<engine::ContentLibrary> content;
  game::UpgradeableObject plain;
  game::IceClaw ice;
  game::MagnetClaw magnet;
  std::vector<int> costs;
  std::vector<game::GrapplerController*> controllers;
  engine::Ref<engine::Body> heroBody;
  game::UIManager* ui = nullptr;
  game::ClawUpgradeManager* catalogue = nullptr;
  game::UpgradeStation* station = nullptr;
  game::ClawChangeStation* change = nullptr;
  game::CoinManager* coins = nullptr;
};

// --- the catalogue

TEST(ClawCatalogue, EveryUpgradeOfAnyClawMovesOneSharedCostLadder) {
  ShopScene s({.costs = {10, 20, 30}});
  struct Step {
    void (game::UpgradeableObject::*upgrade)();
    game::UpgradeableObject* claw;
    int priceBefore;
  };
  // Four upgrades on a ladder of three prices: the index moves 0, 1, 2 and then stays, so the
  // fourth upgrade also costs 30. Plain ends at size 2 because two of the four steps are its own.
  std::vector<Step> steps = {
      {&game::UpgradeableObject::SizeUpgrade, &s.plain, 10},
      // The Ice claw's reach raises the price of the next Default size upgrade too.
      {&game::UpgradeableObject::LengthUpgrade, &s.ice, 20},
      {&game::UpgradeableObject::SizeUpgrade, &s.plain, 30},
      {&game::UpgradeableObject::SizeUpgrade, &s.magnet, 30},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(s.catalogue->GetUpgradeCost(), step.priceBefore);
    (step.claw->*step.upgrade)();
  }
  EXPECT_EQ(s.catalogue->GetUpgradeCost(), 30);
  EXPECT_EQ(s.plain.currentSizeLevel, 2);
  EXPECT_EQ(s.ice.currentLengthLevel, 1);
}

TEST(ClawCatalogue, AnUpgradeAtTheTopMovesNeitherTheLevelNorTheLadder) {
  ShopScene s({.costs = {10, 20, 30}});
  // Level 3 is the last of the four, so both upgrades below are asked for at the top.
  s.plain.currentSizeLevel = 3;
  s.plain.SizeUpgrade();
  s.plain.currentLengthLevel = 3;
  s.plain.LengthUpgrade();
  EXPECT_EQ(s.plain.currentSizeLevel, 3);
  EXPECT_EQ(s.plain.currentLengthLevel, 3);
  EXPECT_EQ(s.catalogue->currentUpgradeLevelIndex, 0);
}

TEST(ClawCatalogue, AStoredMagnetClawIsInUseFromTheStartHook) {
  ShopScene s({.saved = {{"clawType", 2}}});
  EXPECT_EQ(s.catalogue->_clawType, ClawType::Magnet);
  EXPECT_EQ(s.catalogue->currentClawScript, &s.magnet);
  // Exactly one announcement, and it is heard because the listener subscribed before the scene was
  // loaded.
  EXPECT_EQ(s.changes.seen, std::vector<int>{2});
  EXPECT_FALSE(s.catalogue->DefaultOutline->ActiveSelf());
  EXPECT_FALSE(s.catalogue->IceOutlineUpgrade->ActiveSelf());
  EXPECT_TRUE(s.catalogue->MagnetOutline->ActiveSelf());
  EXPECT_TRUE(s.catalogue->MagnetOutlineUpgrade->ActiveSelf());
}

TEST(ClawCatalogue, ATypeOutsideTheThreeIsAnnouncedButChangesNothing) {
  ShopScene s;
  s.catalogue->ClawTypeChange(ClawType::Ice);
  // This second listener starts after the change to ice, so it hears only the call under test.
  ClawChanges changes;
  s.catalogue->ClawTypeChange(static_cast<ClawType>(5));
  EXPECT_EQ(changes.seen, std::vector<int>{5});
  EXPECT_EQ(s.catalogue->_clawType, ClawType::Ice);
  EXPECT_EQ(s.catalogue->currentClawScript, &s.ice);
  EXPECT_TRUE(s.catalogue->IceOutline->ActiveSelf());
}

TEST(ClawCatalogue, SavedValuesComeBackInTheNextLevel) {
  engine::SaveStore::Install(nullptr);
  {
    ShopScene s;
    s.ice.SizeUpgrade();
    s.magnet.LengthUpgrade();
    s.magnet.LengthUpgrade();
    s.catalogue->ClawTypeChange(ClawType::Ice);
    s.catalogue->SaveUpgradeValues();
  }
  engine::SaveStore& store = engine::SaveStore::Current();
  // The fallback of −1 is no valid level, so a value that was never saved cannot pass for one.
  EXPECT_EQ(store.GetInt("IceSizeLevel", -1), 1);
  EXPECT_EQ(store.GetInt("MagnetLengthLevel", -1), 2);
  // Three upgrades were made, but a ladder of three prices ends at index 2.
  EXPECT_EQ(store.GetInt("UpgradeIndex", -1), 2);
  EXPECT_EQ(store.GetInt("clawType", -1), 1);
}

// An edited save, or a ladder that a content update shortened, must not index past a list.
TEST(ClawCatalogue, StoredValuesOutsideTheLaddersAreBroughtInsideWithOneWarning) {
  struct Case {
    const char* key;
    int stored;
    int (*read)(const ShopScene&);
    // Levels go to the nearest end of their list: 9 becomes 3, −2 becomes 0 and 40 becomes 2. The
    // claw type is different: 7 falls back to 0, the plain claw, and not to the last one.
    int expected;
  };
  const Case cases[] = {
      {"DefaultSizeLevel", 9, [](const ShopScene& s) { return s.plain.currentSizeLevel; }, 3},
      {"IceLengthLevel", -2, [](const ShopScene& s) { return s.ice.currentLengthLevel; }, 0},
      {"UpgradeIndex", 40, [](const ShopScene& s) { return s.catalogue->currentUpgradeLevelIndex; },
       2},
      {"clawType", 7, [](const ShopScene& s) { return static_cast<int>(s.catalogue->_clawType); },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    ShopScene s({.saved = {{c.key, c.stored}, {"MagnetSizeLevel", 2}}});
    EXPECT_EQ(c.read(s), c.expected);
    EXPECT_EQ(s.magnet.currentSizeLevel, 2);  // the rest of the save is kept
    // One warning for the level, although a healthy value was read as well.
    EXPECT_EQ(s.level.LogLines("brought inside"), 1);
    EXPECT_NE(s.catalogue->currentClawScript, nullptr);
  }
}

TEST(ClawCatalogue, TheControllersTakeTheStoredSizeAndReachAtStart) {
  ShopScene s({.saved = {{"DefaultSizeLevel", 2}, {"MagnetLengthLevel", 3}}});
  // Stored levels are indices into the ladders: size level 2 gives 1 + 0.25 × 2 = 1.5, and length
  // level 3 gives the fourth value, 4. The ice claw has nothing stored and starts at the first
  // value, 1.
  EXPECT_FLOAT_EQ(s.controllers[0]->scaleLevel, 1.5f);
  EXPECT_EQ(s.controllers[2]->lengthLevel, 4);
  EXPECT_EQ(s.controllers[1]->lengthLevel, 1);
}

TEST(ClawCatalogue, BadContentIsRefusedWithTheFieldThatIsWrong) {
  game::UpgradeableObject plain;
  game::IceClaw ice;
  game::MagnetClaw magnet;
  game::IceClaw iceAgain;
  struct Case {
    const char* name;
    std::vector<game::UpgradeableObject*> claws;
    std::vector<int> costs;
    // A list entry is named by its index after the slash, so "ClawList/1" is the second claw. A
    // fault of the whole list carries the plain field name.
    const char* field;
  };
  const Case cases[] = {
      {"two claws", {&plain, &ice}, {10}, "ClawList"},
      {"out of order", {&plain, &magnet, &iceAgain}, {10}, "ClawList/1"},
      {"no prices", {&plain, &ice, &magnet}, {}, "UpgradeCosts"},
      {"a free upgrade", {&plain, &ice, &magnet}, {10, 0}, "UpgradeCosts/1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The manager belongs to no object or world; validation looks at its fields alone.
    game::ClawUpgradeManager manager;
    manager.ClawList = c.claws;
    manager.UpgradeCosts = c.costs;
    engine::FieldProblems problems;
    manager.Validate(problems);
    ASSERT_FALSE(problems.empty());
    // Only the first problem is compared, so each row may have further problems but must report
    // this one first.
    EXPECT_EQ(problems.front().field, c.field);
  }
  game::UpgradeableObject shortRadius;
  shortRadius.SizeList = {1, 1.2f};
  // Two sizes against one radius: a size level of 1 would have no radius to go with it.
  shortRadius.effectRadius = {3};
  shortRadius.LengthList = {1};
  engine::FieldProblems problems;
  shortRadius.Validate(problems);
  ASSERT_FALSE(problems.empty());
  // The field is compared as text, so this spelling has to match the one that Validate reports.
  EXPECT_EQ(problems.front().field, "efectRadius");
  problems.clear();
  // The lists are filled so that the missing electric ball is the first thing left to report.
  magnet.SizeList = {1};
  magnet.effectRadius = {1};
  magnet.LengthList = {1};
  magnet.Validate(problems);
  ASSERT_FALSE(problems.empty());
  EXPECT_EQ(problems.front().field, "pullerElectricBall");
}

// --- the panels' buttons

TEST(ClawPanels, WhatALevelOffersFollowsItsPlaceInTheBuild) {
  // Each level adds one claw: the first offers the plain one, the second adds ice and the third
  // adds magnet. The arrays of three are in claw order, while those of two leave out the plain
  // claw, which is always offered.
  struct Case {
    int scene;
    bool choices[3];
    bool cardsShown[2];  // Ice, Magnet
    bool lockedShown[2];
    bool sizeButtons[3];
    const char* pictures[3];
  };
  const Case cases[] = {
      {1,
       {true, false, false},
       {false, false},
       {true, true},
       {true, false, false},
       {"claw", "lock", "lock"}},
      {2,
       {true, true, false},
       {true, false},
       {false, true},
       {true, true, false},
       {"claw", "snowflake", "lock"}},
      {3,
       {true, true, true},
       {true, true},
       {false, false},
       {true, true, true},
       {"claw", "snowflake", "magnet"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    ShopScene s({.scene = c.scene});
    for (size_t k = 0; k < 3; ++k) {
      EXPECT_EQ(s.ChoiceOn(1 + k), c.choices[k]) << k;
      EXPECT_EQ(s.ButtonOn(4 + k), c.sizeButtons[k]) << k;
      // Reach buttons are held to the same expectations as size buttons, since a claw is offered
      // as a whole.
      EXPECT_EQ(s.ButtonOn(7 + k), c.sizeButtons[k]) << k;
      EXPECT_EQ(s.AnimOn(4 + k), c.sizeButtons[k]) << k;
      auto* picture = s.PanelChild(1 + k).Child(3).Child(1).object().Get<engine::UIImage>();
      EXPECT_EQ(picture->picture, c.pictures[k]) << k;
    }
    EXPECT_EQ(s.PanelChild(2).object().ActiveSelf(), c.cardsShown[0]);
    EXPECT_EQ(s.PanelChild(3).object().ActiveSelf(), c.cardsShown[1]);
    // The locked card and the real card of a claw exclude each other, so these two flags are the
    // opposite of the two above.
    EXPECT_EQ(s.PanelChild(10).object().ActiveSelf(), c.lockedShown[0]);
    EXPECT_EQ(s.PanelChild(11).object().ActiveSelf(), c.lockedShown[1]);
  }
}

TEST(ClawPanels, AStoredMagnetInTheFirstLevelStaysButCannotBeUpgraded) {
  ShopScene s({.scene = 1, .saved = {{"clawType", 2}}});
  EXPECT_EQ(s.catalogue->_clawType, ClawType::Magnet);
  // 6 and 9 are the magnet's size and reach buttons. The stored claw stays in the hero's hands,
  // yet the first level does not sell upgrades for it.
  EXPECT_FALSE(s.ButtonOn(6));
  EXPECT_FALSE(s.ButtonOn(9));
}

TEST(ClawPanels, PipsShowTheEarnedLevelsAndTheTopDisablesItsButton) {
  ShopScene s({.saved = {{"DefaultSizeLevel", 2}}});
  engine::Transform& row = s.PanelChild(1).Child(1);
  ASSERT_EQ(row.ChildCount(), 4u);
  EXPECT_TRUE(s.Earned(1, 1, 0));  // pip 0 stays as the layout has it: every claw has level 0
  EXPECT_TRUE(s.Earned(1, 1, 1));
  EXPECT_TRUE(s.Earned(1, 1, 2));
  EXPECT_FALSE(s.Earned(1, 1, 3));
  EXPECT_TRUE(s.ButtonOn(4));
  // Each pip sits further right than the one before.
  auto x = [&](size_t i) {
    return row.Child(i).object().Get<engine::UIRect>()->anchoredPosition.x;
  };
  // The gap after the first pip is 20, while the later ones stand 10 apart.
  EXPECT_FLOAT_EQ(x(1) - x(0), 20);
  EXPECT_FLOAT_EQ(x(3) - x(2), 10);

  // Raises the size from level 2 to 3, the last of the four. Its button goes dead at once, with no
  // frame in between, while the reach button stays live because reach has a ladder of its own.
  s.station->DefaultSizeUpgrade();
  EXPECT_TRUE(s.Earned(1, 1, 3));
  EXPECT_FALSE(s.ButtonOn(4));
  EXPECT_FALSE(s.AnimOn(4));
  EXPECT_TRUE(s.ButtonOn(7));
}

// The attention arrow beside SIZE and REACH says "this can be bought": a button that cannot be
// pressed (a claw not offered in the level, or one at its top) shows none, not even dimmed.
TEST(ClawPanels, OnlyAButtonThatCanBePressedShowsItsArrow) {
  struct Case {
    const char* name;
    int scene;
    std::vector<std::pair<std::string, int>> saved;
    bool arrows[6];  // size buttons, then reach buttons, in claw order
  };
  const Case cases[] = {
      {"first level: the plain claw only", 1, {}, {true, false, false, true, false, false}},
      {"every claw offered", 3, {}, {true, true, true, true, true, true}},
      {"the plain claw's size at its top",
       3,
       {{"DefaultSizeLevel", 3}},
       {false, true, true, true, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShopScene s({.scene = c.scene, .saved = c.saved});
    s.ui->OpenUpgradePanel();
    // Gives the panel time to slide in, so that its parts are on the screen when the draw list is
    // built.
    s.Run(0.5f);
    const engine::DrawList& list = s.level.world.GetService<engine::UiService>().BuildDrawList();
    for (size_t i = 0; i < 6; ++i) {
      const SceneObject* arrow = &s.PanelChild(4 + i).Child(1).object();
      // The draw list is searched for the arrow itself, because an object may be active and still
      // not be drawn.
      bool drawn = std::any_of(list.items.begin(), list.items.end(),
                               [&](const engine::DrawItem& d) { return d.source == arrow; });
      EXPECT_EQ(drawn, c.arrows[i]) << "button " << 4 + i;
    }
    // The open panel slows the time scale, which is shared by the whole process, so it is set back
    // for the tests that follow.
    engine::Time::SetScale(1);
  }
}

// Both ways out of the upgrade panel (DONE after a choice, BACK with the price given back) turn
// every button off at once: the panel is still on the screen while it slides away, and a tap on an
// upgrade after BACK would otherwise buy it with the price already refunded.
TEST(ClawPanels, ClosingTheUpgradePanelDisablesEveryButtonAndOpeningEnablesThemAgain) {
  struct Case {
    const char* name;
    void (*close)(game::UIManager&);
  };
  const Case cases[] = {
      {"done", [](game::UIManager& ui) { ui.CloseUpgradePanel(); }},
      {"back", [](game::UIManager& ui) { ui.CloseButtonUpgrade(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShopScene s;
    s.ui->OpenUpgradePanel();
    s.Run(0.3f);
    c.close(*s.ui);
    // Checked straight after closing, without a frame, because the panel is still visible while it
    // slides away. All six upgrade buttons and the two others must be off.
    for (size_t i : {4u, 5u, 6u, 7u, 8u, 9u, 12u, 13u}) EXPECT_FALSE(s.ButtonOn(i)) << i;
    // Lets the slide out finish, so that the panel is opened again from rest.
    s.Run(1);
    s.ui->OpenUpgradePanel();
    for (size_t i : {4u, 5u, 6u, 7u, 8u, 9u, 12u, 13u}) EXPECT_TRUE(s.ButtonOn(i)) << i;
  }
}

TEST(ClawPanels, APanelClosedWhileSlidingInLeavesTimeRunning) {
  using Op = void (game::UIManager::*)();
  struct Case {
    const char* name;
    Op open, close;
  };
  const Case cases[] = {
      {"upgrade", &game::UIManager::OpenUpgradePanel, &game::UIManager::CloseUpgradePanel},
      {"upgrade, refunded", &game::UIManager::OpenUpgradePanel,
       &game::UIManager::CloseButtonUpgrade},
      {"claw change", &game::UIManager::OpenClawChangePanel,
       &game::UIManager::CloseClawChangePanel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShopScene s;
    (s.ui->*c.open)();
    // Three frames are 0.05 s, well before the slide in is over.
    s.Frames(3);
    (s.ui->*c.close)();
    // An open panel slows or stops time once it has slid in. If closing left that step pending, it
    // would fire within this second and leave the game slow with no panel to close.
    s.Run(1);
    EXPECT_FLOAT_EQ(engine::Time::Scale(), 1);
  }
}

// --- the upgrade pad

TEST(UpgradePad, AFreshLevelShowsThePriceOfTheStoredStep) {
  ShopScene s({.costs = {30, 45, 60}, .saved = {{"UpgradeIndex", 2}}});
  EXPECT_EQ(s.Price(), "60");
  // The stored index 2 picks the third price, 60, and nothing of it is paid yet, so the ring is
  // empty.
  EXPECT_FLOAT_EQ(s.station->currentUpgradeCount, 60);
  EXPECT_FLOAT_EQ(s.Ring(), 0);
}

TEST(UpgradePad, AFullPriceDrainsIntoThePadAndOpensThePanel) {
  ShopScene s;
  s.coins->mainCurrentCoin = 50;
  s.WalkTo(kUpgradePad);
  s.Run(0.5f);
  // The pad takes the price and no more: 50 − 30 leaves 20.
  EXPECT_FLOAT_EQ(s.coins->mainCurrentCoin, 20);
  EXPECT_EQ(s.Price(), "0");
  EXPECT_GE(s.Ring(), 0.999f);
  EXPECT_TRUE(s.PanelOpen());
  EXPECT_FALSE(s.ui->transform().Child(0).Child(0).object().ActiveSelf());  // hidden while paying
  s.Run(0.3f);
  // Time slows only after the slide in, and to 0.01 rather than 0; the claw change panel stops it
  // completely.
  EXPECT_FLOAT_EQ(engine::Time::Scale(), 0.01f);
}

TEST(UpgradePad, APriceCanBePaidInInstalments) {
  ShopScene s;
  s.coins->mainCurrentCoin = 20;
  s.WalkTo(kUpgradePad);
  s.Run(1);
  // Coins drain in fractions from frame to frame, so a partly paid price is compared with a
  // tolerance.
  EXPECT_NEAR(s.coins->mainCurrentCoin, 0, 0.01f);
  EXPECT_NEAR(s.station->currentUpgradeCount, 10, 0.01f);
  EXPECT_EQ(s.Price(), "10");
  // 20 of 30 coins are paid, so the ring stands at two thirds and 10 are still owed.
  EXPECT_NEAR(s.Ring(), 2.f / 3, 0.01f);
  EXPECT_FALSE(s.PanelOpen());

  s.WalkTo(kAway);
  s.Run(1.5f);
  s.coins->mainCurrentCoin = 15;
  s.WalkTo(kUpgradePad);
  s.Run(0.6f);
  EXPECT_TRUE(s.PanelOpen());
  // The pad remembers what was paid before the hero left: only the remaining 10 are taken, and 15
  // − 10 leaves 5.
  EXPECT_FLOAT_EQ(s.coins->mainCurrentCoin, 5);
}

TEST(UpgradePad, NothingIsPaidWhileTouchingUntilTheFingerLifts) {
  ShopScene s;
  s.coins->mainCurrentCoin = 50;
  // The finger is down before the hero arrives. A touch means the hero is still being steered, so
  // a full second on the pad costs nothing.
  s.Touch();
  s.WalkTo(kUpgradePad);
  s.Run(1);
  EXPECT_FLOAT_EQ(s.coins->mainCurrentCoin, 50);
  s.LetGo();
  s.Run(0.6f);
  EXPECT_FLOAT_EQ(s.coins->mainCurrentCoin, 20);
}

TEST(UpgradePad, AnEntryWithLessThanACoinPaysNothingEvenWhenCoinsArrive) {
  ShopScene s;
  // Half a coin is below the one coin needed on entry. That is decided when the hero steps on, so
  // the 40 coins arriving later are not touched while he stays there.
  s.coins->mainCurrentCoin = 0.5f;
  s.WalkTo(kUpgradePad);
  s.Run(0.5f);
  s.coins->mainCurrentCoin = 40;
  s.Run(1);
  EXPECT_FLOAT_EQ(s.coins->mainCurrentCoin, 40);
  EXPECT_FALSE(s.PanelOpen());
}

TEST(UpgradePad, LeavingInTheFirstMomentPaysNothing) {
  ShopScene s;
  s.coins->mainCurrentCoin = 50;
  s.WalkTo(kUpgradePad);
  s.Frames(2);  // standing: the payment has begun its first wait
  s.WalkTo(kAway);
  s.Run(1);
  EXPECT_FLOAT_EQ(s.coins->mainCurrentCoin, 50);
  EXPECT_EQ(s.Price(), "30");
}

TEST(UpgradePad, AChosenUpgradeResetsThePadAndPayingGoesOnAfterItsWait) {
  ShopScene s;
  s.coins->mainCurrentCoin = 100;
  s.WalkTo(kUpgradePad);
  s.Run(0.5f);
  ASSERT_TRUE(s.PanelOpen());
  // The upgrade is chosen before the panel is closed, as a player would do it; the price moves to
  // 45 and the payment is released to go on.
  s.station->DefaultSizeUpgrade();
  s.ui->CloseUpgradePanel();
  s.Frames(2);
  EXPECT_EQ(s.Price(), "45");
  EXPECT_FLOAT_EQ(s.Ring(), 0);
  EXPECT_FLOAT_EQ(s.coins->mainCurrentCoin, 70);
  // The pad waits waitTime and a little more before it charges again. The last 0.05 is slack, and
  // the half second after it lets the 45 coins drain: 70 − 45 = 25.
  s.Run(s.station->waitTime + 0.1f + 0.05f);
  s.Run(0.5f);
  EXPECT_FLOAT_EQ(s.coins->mainCurrentCoin, 25);  // the next price, 45, was paid
  EXPECT_EQ(s.plain.currentSizeLevel, 1);
  EXPECT_FLOAT_EQ(s.controllers[0]->scaleLevel, 1.25f);
}

TEST(UpgradePad, AOneCoinPriceCostsOneCoin) {
  // The smallest price there is: a drain that rounds or overshoots would show here as 5 or 3 coins
  // left.
  ShopScene s({.costs = {1}});
  s.coins->mainCurrentCoin = 5;
  s.WalkTo(kUpgradePad);
  s.Run(0.5f);
  EXPECT_TRUE(s.PanelOpen());
  EXPECT_FLOAT_EQ(s.coins->mainCurrentCoin, 4);
}

TEST(UpgradePad, WalkingOffAfterChoosingStopsThePaying) {
  ShopScene s;
  s.coins->mainCurrentCoin = 100;
  s.WalkTo(kUpgradePad);
  s.Run(0.5f);
  s.station->IceSizeUpgrade();
  s.ui->CloseUpgradePanel();
  s.WalkTo(kAway);
  s.Run(3);
  // Only the first price was paid, 100 − 30 = 70. Staying on the pad would have brought it down to
  // 25.
  EXPECT_FLOAT_EQ(s.coins->mainCurrentCoin, 70);
}

TEST(UpgradePad, TheCloseButtonGivesThePriceBack) {
  ShopScene s;
  s.coins->mainCurrentCoin = 50;
  s.WalkTo(kUpgradePad);
  s.Run(0.5f);
  auto* spawner = s.level.world.FindFirst<game::SpawnManager>();
  // Noted after paying and before closing, because backing out must leave the spawner as it was.
  // The check is skipped when the scene has no spawner.
  bool held = spawner ? spawner->isUpgraded : false;
  s.ui->CloseButtonUpgrade();
  EXPECT_FLOAT_EQ(s.coins->mainCurrentCoin, 50);
  // Nothing was bought, so the price stays on its first step and the whole amount is due again.
  EXPECT_EQ(s.Price(), "30");
  EXPECT_FLOAT_EQ(s.Ring(), 0);
  if (spawner) {
    EXPECT_EQ(spawner->isUpgraded, held);
  }
}

// Backing out of the panel gives the price back and ends the payment that opened it: nothing is
// left waiting for a choice that panel can no longer take. Otherwise every BACK left one more
// payment waiting for the rest of the level, and the next choice released the oldest of them
// rather than the payment that had just opened the panel.
TEST(UpgradePad, BackingOutLeavesNoPaymentWaitingForAChoice) {
  ShopScene s;
  engine::RoutineScheduler& routines = s.level.world.routines();
  // The level runs some routines of its own, so the count before the first visit is the measure
  // and not zero.
  const size_t idle = routines.RunningCount();
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    s.coins->mainCurrentCoin = 50;
    s.WalkTo(kUpgradePad);
    s.Run(0.5f);
    ASSERT_TRUE(s.PanelOpen());
    s.ui->CloseButtonUpgrade();
    // Waits past the pad's pause with the hero still standing on it, so a second charge would show
    // up in the coins or open the panel again.
    s.Run(s.station->waitTime + 0.5f);
    EXPECT_FLOAT_EQ(s.coins->mainCurrentCoin, 50);
    EXPECT_FALSE(s.PanelOpen());
    EXPECT_FALSE(s.station->canContinue);
    s.WalkTo(kAway);
    s.Run(0.5f);
  }
  EXPECT_EQ(routines.RunningCount(), idle) << "payments are still waiting for a choice";
  // The pad then works as a fresh one: the next price paid, one upgrade chosen, the next price
  // shown, and nothing left running once the hero has walked off.
  s.coins->mainCurrentCoin = 100;
  s.WalkTo(kUpgradePad);
  s.Run(0.5f);
  ASSERT_TRUE(s.PanelOpen());
  s.station->DefaultSizeUpgrade();
  s.ui->CloseUpgradePanel();
  s.WalkTo(kAway);
  s.Frames(2);
  EXPECT_EQ(s.Price(), "45");
  EXPECT_FLOAT_EQ(s.coins->mainCurrentCoin, 70);
  EXPECT_EQ(s.plain.currentSizeLevel, 1);
  s.Run(3);
  // The upgrade released the payment and the hero has left, so the count must be back at the
  // level's own routines.
  EXPECT_EQ(routines.RunningCount(), idle);
}

// A pad whose every upgrade on offer is already at its top would take the coins into a panel
// with nothing to press; it takes none, and pays as usual while one upgrade is left.
TEST(UpgradePad, NothingIsTakenWhenNoUpgradeOnOfferIsLeft) {
  using Saved = std::vector<std::pair<std::string, int>>;
  const Saved plainTop = {{"DefaultSizeLevel", 3}, {"DefaultLengthLevel", 3}};
  Saved allTop = plainTop;
  for (const char* key : {"IceSizeLevel", "IceLengthLevel", "MagnetSizeLevel", "MagnetLengthLevel"})
    allTop.emplace_back(key, 3);
  // Drops the last entry, so MagnetLengthLevel has to stay last in the list above for the name to
  // hold.
  Saved allButMagnetReach(allTop.begin(), allTop.end() - 1);
  struct Case {
    const char* name;
    int scene;
    Saved saved;
    // An upgrade counts only if its claw is offered in that level: the magnet's free reach lets
    // the pad charge in level 3 but not in level 2.
    bool pays;
  };
  const Case cases[] = {
      {"first level, its one claw at the top", 1, plainTop, false},
      {"every claw at the top", 3, allTop, false},
      {"the plain claw at the top, the others not", 3, plainTop, true},
      {"only the magnet's reach left", 3, allButMagnetReach, true},
      {"only the magnet's reach left, not offered here", 2, allButMagnetReach, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShopScene s({.scene = c.scene, .saved = c.saved});
    s.coins->mainCurrentCoin = 50;
    s.WalkTo(kUpgradePad);
    s.Run(1);
    // A paying pad takes the 30 and leaves 20; one that refuses leaves all 50, the panel closed
    // and the price showing.
    EXPECT_FLOAT_EQ(s.coins->mainCurrentCoin, c.pays ? 20 : 50);
    EXPECT_EQ(s.PanelOpen(), c.pays);
    EXPECT_EQ(s.Price(), c.pays ? "0" : "30");
  }
}

TEST(UpgradePad, ADefaultUpgradeClosesTheUpgradeHintOnlyInTheFirstLevel) {
  for (int scene : {1, 3}) {
    SCOPED_TRACE(scene);
    ShopScene s({.scene = scene});
    auto hints = SceneObject::CreateDetached("Onboarding");
    hints->tag = game::ButtonManager::kOnboardingTag;
    auto& list = hints->AddChild(SceneObject::CreateDetached("Hints"));
    // The hint under test is the child at index 4, so the list needs at least five; all of them
    // start active.
    for (int i = 0; i < 6; ++i) list.AddChild(SceneObject::CreateDetached("Hint"));
    SceneObject& hint4 = list.transform().Child(4).object();
    s.level.world.Adopt(std::move(hints));
    s.station->DefaultLenghtUpgrade();
    // The hint closes after the station's wait and not with the upgrade itself, so the check comes
    // just past it.
    s.Run(s.station->waitTime + 0.05f);
    EXPECT_EQ(hint4.ActiveSelf(), scene != 1);
  }
}

// --- the claw change pad

TEST(ClawChangePad, OpensAQuarterSecondAfterTheHeroComesToRest) {
  ShopScene s;
  s.WalkTo(kChangePad);
  // 0.2 s is short of the quarter second and the next 0.1 s passes it, which brackets the moment
  // of opening.
  s.Run(0.2f);
  EXPECT_FALSE(s.ClawPanel()->ActiveSelf());
  s.Run(0.1f);
  EXPECT_TRUE(s.ClawPanel()->ActiveSelf());
  s.Run(0.3f);
  EXPECT_FLOAT_EQ(engine::Time::Scale(), 0);
  // The choice is made while time stands still, so it must take effect in the call without waiting
  // for game time.
  s.change->ChooseIce();
  s.ui->CloseClawChangePanel();
  EXPECT_EQ(s.catalogue->_clawType, ClawType::Ice);
  EXPECT_FLOAT_EQ(engine::Time::Scale(), 1);
}

TEST(ClawChangePad, TouchingHoldsItAndWalkingOffCancelsIt) {
  ShopScene s;
  s.Touch();
  s.WalkTo(kChangePad);
  s.Run(1);
  EXPECT_FALSE(s.ClawPanel()->ActiveSelf());
  s.LetGo();
  // 0.1 s is less than the quarter second, so the wait has begun but not finished when the hero
  // walks off.
  s.Run(0.1f);
  s.WalkTo(kAway);
  s.Run(1);
  EXPECT_FALSE(s.ClawPanel()->ActiveSelf());
}

// Standing on the pad waits one quarter of a second, not one per physics step: the panel still
// opens once per entry at the same moment, and a second visit opens it again.
TEST(ClawChangePad, StandingOnItWaitsOnceWhateverTheStepsTaken) {
  ShopScene s;
  engine::RoutineScheduler& routines = s.level.world.routines();
  const size_t idle = routines.RunningCount();
  for (int visit = 0; visit < 2; ++visit) {
    SCOPED_TRACE(visit);
    s.WalkTo(kChangePad);
    s.Run(0.2f);
    EXPECT_FALSE(s.ClawPanel()->ActiveSelf());
    // One wait may be running on top of the level's own routines. Ten physics steps pass in 0.2 s,
    // so a wait per step would go far beyond that.
    EXPECT_LE(routines.RunningCount(), idle + 1) << "a wait was started at every step";
    s.Run(0.1f);
    EXPECT_TRUE(s.ClawPanel()->ActiveSelf());
    s.ui->CloseClawChangePanel();
    s.WalkTo(kAway);
    s.Run(0.5f);
    EXPECT_FALSE(s.ClawPanel()->ActiveSelf());
  }
}

}  // namespace
