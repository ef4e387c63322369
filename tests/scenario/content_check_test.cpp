/*
 * Holds the content to account from both sides: as shipped it must load, build and run, and after
 * a small edit it must be refused with an error that points at the damage. The second part is
 * driven by a table whose rows give a file, an edit to its JSON, and the pointer and reason
 * expected. For each row the test copies the content folder to a scratch folder, edits the one
 * file there and runs the checks on the copy, so the repo's own content is only read. Rows share
 * no state, as each scratch folder carries its row's name.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <utility>

#include "app/bootstrap.h"
#include "engine/content/content_error.h"
#include "tests/support/scratch_path.h"
#include "tests/support/test_world.h"

namespace {

// The shipped content is whole: every scene of the build, every template and asset in the
// folder loads with the game's types, and every scene builds into a world.
TEST(ShippedContent, LoadsAndBuildsEveryScene) {
  test::TestWorld t(test::RepoContent());
  // Expectations, not assertions: a failed check or scene is recorded and the loop still goes on
  // to the remaining scenes.
  EXPECT_NO_THROW(t.content().CheckAll());
  for (int i = 0; i < t.content().SceneCount(); ++i) {
    SCOPED_TRACE(t.content().ScenePath(i));
    EXPECT_NO_THROW(t.world().LoadSceneNow(i));
    // One world takes the scenes in turn, so each is built after the previous one has run its two
    // frames. An exception thrown here, outside the expectation, ends the test as a failure.
    t.Step(2);
  }
}

// Content that loads but cannot be played: each is stopped at the check, naming the file and the
// place in it, instead of a level that never ends or a zombie that stands still.
struct BrokenCase {
  // Serves as the gtest parameter name and as the end of the scratch folder's name, so it must be
  // unique and hold only letters, digits and underscores.
  const char* name;
  // Relative to the content folder. It is also compared whole with the file the error reports, so
  // it must be spelled the same way.
  const char* file;
  // Edits the parsed document in place. The result is written back as well-formed JSON, so a row
  // tests the meaning of the content and not its syntax.
  std::function<void(nlohmann::json&)> breakIt;
  const char* pointer;  // the pointer reported (a suffix of it where the place is deep)
  const char* reason;   // a piece of the reason
};

// gtest finds this by argument lookup, in the namespace of the type; without it a failing row
// would be printed as raw bytes.
void PrintTo(const BrokenCase& c, std::ostream* os) {
  *os << c.name;
}

class BrokenContent : public testing::TestWithParam<BrokenCase> {};

// The first component of `type` in the object tree, or null.
nlohmann::json* ComponentOfType(nlohmann::json& node, const std::string& type) {
  // The contains test matters: on a non-const object, operator[] would insert a null member and so
  // change the document beyond the row's edit. A node's own components come before its children's,
  // depth first.
  if (node.contains("components"))
    for (auto& c : node["components"])
      if (c.value("type", "") == type) return &c;
  if (node.contains("children"))
    for (auto& child : node["children"])
      if (nlohmann::json* found = ComponentOfType(child, type)) return found;
  // Rows that search several objects rely on the null to pass over those without the component.
  return nullptr;
}

// Takes out the scene's placement of the template whose path contains `name`.
void RemovePlacement(nlohmann::json& scene, const std::string& name) {
  auto& objects = scene["objects"];
  for (size_t i = 0; i < objects.size(); ++i)
    if (objects[i].value("template", "").find(name) != std::string::npos) {
      // Erasing moves the later entries down and makes the bound index stale, so the function
      // leaves at once; only the first match goes. Objects without a template read as an empty
      // string and do not match.
      objects.erase(i);
      return;
    }
}

// Takes out the override of the UI root's element at `path` (a button's binding, say).
void DropOverride(nlohmann::json& scene, const std::string& path) {
  for (auto& o : scene["objects"])
    if (o.value("template", "") == "templates/ui_root.json") {
      // Unlike the placement search above, the path must match in full. The return leaves both
      // loops, so one override at most is removed.
      auto& overrides = o["overrides"];
      for (size_t i = 0; i < overrides.size(); ++i)
        if (overrides[i].value("path", "") == path) {
          overrides.erase(i);
          return;
        }
    }
}

TEST_P(BrokenContent, IsAContentErrorWithFileAndPointer) {
  const BrokenCase& c = GetParam();
  // Runs for every row, since a row may be run alone; the call therefore has to bear repetition
  // within one process.
  app::RegisterAllTypes();
  const std::filesystem::path dir = test::ScratchPath(std::string("clawward_broken_") + c.name);
  // An interrupted run may have left the folder behind, and the copy, given no overwrite option,
  // reports an error on a file that already exists.
  std::filesystem::remove_all(dir);
  std::filesystem::copy(test::RepoContent(), dir, std::filesystem::copy_options::recursive);
  nlohmann::json doc;
  {
    std::ifstream in(dir / c.file);
    // The last argument lets the parser accept comments in the file. A syntax error throws outside
    // the try below, so it fails the test and cannot pass for the expected refusal. The inner
    // scope closes the file before it is rewritten.
    doc = nlohmann::json::parse(in, nullptr, true, true);
  }
  c.breakIt(doc);
  // The temporary stream is flushed and closed at the end of this statement, before the library
  // reads the folder.
  std::ofstream(dir / c.file) << doc.dump(2);
  try {
    // Construction is inside the try too, so a refusal counts at whichever stage it comes. The
    // first error thrown ends the sequence, so an edit that upsets two checks shows only the
    // earlier one.
    engine::ContentLibrary content(dir);
    app::AddGameSceneChecks(content);
    app::CheckPlayableBuild(content);
    content.CheckAll();
    ADD_FAILURE() << c.name << ": content ok";
  } catch (const engine::ContentError& e) {
    EXPECT_EQ(e.file(), c.file) << e.what();
    std::string pointer = e.pointer();
    std::string want = c.pointer;
    // Compares the tail: "/targetStructure" has 16 characters, so a 39-character pointer is
    // compared from offset 23. The size test keeps that subtraction from wrapping below zero. An
    // empty expected pointer matches every pointer, which leaves such rows to the file and the
    // reason.
    EXPECT_TRUE(pointer.size() >= want.size() &&
                pointer.compare(pointer.size() - want.size(), want.size(), want) == 0)
        << e.what();
    EXPECT_NE(e.reason().find(c.reason), std::string::npos) << e.what();
  }
  std::filesystem::remove_all(dir);
}

// Indices in the edits count from 0 and follow the present order of the shipped files, so
// reordering a list there can make a row break something else.
INSTANTIATE_TEST_SUITE_P(
    Checks, BrokenContent,
    testing::Values(
        BrokenCase{
            "ZeroZombies", "assets/waves.json",
            [](nlohmann::json& j) { j["Levels"][0]["Waves"][0]["Wave"][0]["countInWave"] = 0; },
            "/Levels/0/Waves/0/Wave/0/countInWave", "spawns no zombie"},
        BrokenCase{
            "EmptyWave", "assets/waves.json",
            [](nlohmann::json& j) { j["Levels"][1]["Waves"][2]["Wave"] = nlohmann::json::array(); },
            "/Levels/1/Waves/2/Wave", "spawns no zombie"},
        BrokenCase{"SpawnPointsWithoutLandmark", "scenes/level3.json",
                   [](nlohmann::json& j) {
                     for (auto& o : j["objects"]) {
                       if (nlohmann::json* c = ComponentOfType(o, "SpawnPoints"))
                         c->erase("targetStructure");
                     }
                   },
                   "/targetStructure", "landmark"},
        BrokenCase{"CameraWithoutHero", "templates/hero.json",
                   [](nlohmann::json& j) {
                     for (auto& o : j["children"])
                       if (nlohmann::json* c = ComponentOfType(o, "CameraController"))
                         c->erase("player");
                   },
                   "/player", "hero"},
        BrokenCase{"NoStartPanel", "templates/ui_root.json",
                   [](nlohmann::json& j) {
                     ComponentOfType(j, "UIManager")->erase("startPanelGameObject");
                   },
                   "/startPanelGameObject", "start panel"},
        BrokenCase{"NoGrabbedLayer", "assets/project.json",
                   [](nlohmann::json& j) {
                     // Blanked, not erased, so the layers after it keep their numbers.
                     j["layers"][14] = "";
                     // Emptied so that no entry here can be what is refused; the error wanted is
                     // the one at the layers.
                     j["ignoreCollisions"] = nlohmann::json::array();
                   },
                   "/layers", "\"Grabbed\""},
        BrokenCase{"ZombieLayerMoved", "assets/project.json",
                   [](nlohmann::json& j) {
                     j["layers"][6] = "";
                     // The name is still in the list, at 8 instead of 6, yet the error is expected
                     // at 6: the position counts, not just the presence.
                     j["layers"][8] = "Enemy";
                   },
                   "/layers/6", "\"Enemy\""},
        BrokenCase{
            "NegativeHeal", "templates/heal_pickup.json",
            [](nlohmann::json& j) { ComponentOfType(j, "BaseHealBoost")->at("boostAmount") = -5; },
            "/components/1/boostAmount", "negative"},
        BrokenCase{"NegativeSpeedBoostDuration", "templates/speed_pickup.json",
                   [](nlohmann::json& j) {
                     // With at(), a missing field throws, where operator[] would quietly create it
                     // and the row would test something else.
                     ComponentOfType(j, "PlayerSpeedBoost")->at("boostDuration") = -1;
                   },
                   "/components/1/boostDuration", "negative"},
        BrokenCase{"PickupWithoutBoost", "templates/speed_pickup.json",
                   [](nlohmann::json& j) { j["components"].erase(j["components"].begin() + 1); },
                   "/components/1", "needs a boost"},
        BrokenCase{"ClawsOutOfOrder", "templates/hero.json",
                   [](nlohmann::json& j) {
                     auto& list = ComponentOfType(j, "ClawUpgradeManager")->at("ClawList");
                     // The list keeps its length and its entries; only the order is wrong, and
                     // slot 1 is the first to show it.
                     std::swap(list[1], list[2]);
                   },
                   "/ClawList/1", "IceClaw"},
        BrokenCase{"AFreeUpgrade", "templates/hero.json",
                   [](nlohmann::json& j) {
                     ComponentOfType(j, "ClawUpgradeManager")->at("UpgradeCosts")[2] = 0;
                   },
                   "/UpgradeCosts/2", "at least 1"},
        BrokenCase{"NoPrices", "templates/hero.json",
                   [](nlohmann::json& j) {
                     // An empty list has no entry to point at, so the error is expected at the
                     // list itself, unlike the zero price above.
                     ComponentOfType(j, "ClawUpgradeManager")->at("UpgradeCosts") =
                         nlohmann::json::array();
                   },
                   "/UpgradeCosts", "at least one price"},
        BrokenCase{"EffectRadiusShorterThanSizes", "assets/claw_ice.json",
                   [](nlohmann::json& j) { j["efectRadius"] = {7.5}; }, "/efectRadius",
                   "every size level"},
        BrokenCase{"NoReachLevels", "assets/claw_default.json",
                   [](nlohmann::json& j) { j["LengthList"] = nlohmann::json::array(); },
                   "/LengthList", "at least one"},
        BrokenCase{"MagnetBallNotPooled", "scenes/level3.json",
                   [](nlohmann::json& j) {
                     for (auto& o : j["objects"])
                       if (nlohmann::json* c = ComponentOfType(o, "PoolManager")) {
                         auto& list = c->at("ObjectsToPool");
                         for (size_t i = 0; i < list.size(); ++i)
                           if (list[i].value("template", "") == "templates/electric_ball.json")
                             list.erase(i);
                       }
                   },
                   "/ObjectsToPool", "Magnet claw"},
        BrokenCase{"PadWithoutPrice", "templates/upgrade_pad.json",
                   [](nlohmann::json& j) {
                     auto& layout = j["children"][0]["children"][0]["children"];
                     layout.erase(2);
                   },
                   "", "price text"},
        BrokenCase{"UpgradePanelWithoutACard", "templates/ui_root.json",
                   [](nlohmann::json& j) {
                     // Finds the panel by name, then its card by position: index 1 is the "card 2"
                     // of the reason, which counts from 1.
                     for (auto& panels : j["children"])
                       if (panels.value("name", "") == "Panels")
                         for (auto& p : panels["children"])
                           if (p.value("name", "") == "UpgradePanel")
                             p["children"][2]["children"].erase(1);
                   },
                   "/upgradePanelGameObject", "card 2"},
        BrokenCase{"NamedSceneNotAPath", "build.json",
                   [](nlohmann::json& j) { j["namedScenes"]["practice"] = 3; },
                   "/namedScenes/practice", "expected a path"},
        BrokenCase{"HitTargetWithoutEvent", "scenes/practice.json",
                   [](nlohmann::json& j) {
                     for (auto& o : j["objects"])
                       if (nlohmann::json* c = ComponentOfType(o, "HitPublisher"))
                         c->erase("eventSO");
                   },
                   "/eventSO", "hit event"},
        BrokenCase{"FirstLevelWithoutHints", "scenes/level1.json",
                   [](nlohmann::json& j) { RemovePlacement(j, "onboarding"); }, "/objects",
                   "\"Onboarding\""},
        BrokenCase{"SecondLevelWithoutGuideLine", "scenes/level2.json",
                   [](nlohmann::json& j) { RemovePlacement(j, "guide_line"); }, "/objects",
                   "guide line"},
        BrokenCase{"UnboundButtonInAScene", "scenes/level1.json",
                   [](nlohmann::json& j) {
                     // Drops whichever override stands last, so the row expects only the general
                     // reason; it depends on that last override being a button's binding.
                     for (auto& o : j["objects"])
                       if (o.value("template", "") == "templates/ui_root.json")
                         o["overrides"].erase(o["overrides"].size() - 1);
                   },
                   "", "must be bound to an operation"},
        // The template leaves the shop's buttons to the level; every scene that places it,
        // the named practice scene too, must bind each one.
        BrokenCase{"UnboundUpgradeButtonInALaterLevel", "scenes/level5.json",
                   [](nlohmann::json& j) { DropOverride(j, "Panels/UpgradePanel/IceReachButton"); },
                   "", "IceReachButton operation: a button in a scene must be bound"},
        BrokenCase{
            "UnboundClawChoiceInThePracticeScene", "scenes/practice.json",
            [](nlohmann::json& j) { DropOverride(j, "Panels/ClawChangePanel/DefaultChoice"); }, "",
            "DefaultChoice operation: a button in a scene must be bound"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
