// Every field kind read from JSON into a component, and the shapes each kind accepts.
#include <gmock/gmock.h>

#include "content_fixture.h"

using content_test::ContentDir;
using content_test::Everything;
using content_test::Knobs;
using engine::ContentLibrary;
using engine::SceneObject;

namespace {

// Loads two objects that each hold an Everything. Holder sets the fields in their usual forms;
// Other leaves most of them out and uses alternative forms: a hex colour, an enum by number and a
// whole number written as 2.0.
TEST(ContentFields, EveryKindLoadsFromJson) {
  ContentDir content;
  content.WriteAll({
      {"scenes/main.json", R"({"objects": [
        {"name": "Holder", "components": [
          {"type": "Everything", "enabled": false,
           "flag": true, "count": 7, "speed": 2.5, "text": "hi",
           "v2": [1, 2], "v3": [1, 2, 3], "v4": [1, 2, 3, 4], "turn": [0, 90, 0],
           "color": [0.5, 0.25, 1], "bytes": {"r": 235, "g": 84, "b": 0, "a": 128},
           "mood": "Angry", "slot": 1,
           "target": {"ref": "Holder/Child"}, "peer": {"ref": "Other"},
           "knobs": {"asset": "assets/knobs.json"}, "spawn": {"template": "templates/thing.json"},
           "numbers": [3, 1, 2], "targets": [{"ref": "Other"}, null, {"ref": "Holder"}],
           "span": {"from": 2}, "spans": [{"to": 5}, {"from": 1, "to": 2}],
           "grid": [["a", "b"], []]}
        ], "children": [{"name": "Child"}]},
        {"name": "Other", "components": [{"type": "Everything", "color": "#ff000080",
                                          "mood": 2, "count": 2.0}]}
      ]})"},
      {"assets/knobs.json", R"({"type": "Knobs", "speed": 3})"},
      {"templates/thing.json", R"({"name": "Thing"})"},
  });
  ContentLibrary library(content.dir());
  auto roots = library.BuildScene(0);
  // Stops here on a wrong count, because the roots are indexed next.
  ASSERT_EQ(roots.size(), 2u);
  SceneObject& holder = *roots[0];
  SceneObject& other = *roots[1];
  auto* e = holder.Get<Everything>();
  ASSERT_NE(e, nullptr);
  EXPECT_FALSE(e->enabled());
  EXPECT_TRUE(e->flag);
  EXPECT_EQ(e->count, 7);
  EXPECT_FLOAT_EQ(e->speed, 2.5f);
  EXPECT_EQ(e->text, "hi");
  EXPECT_EQ(e->v2, engine::Vec2(1, 2));
  EXPECT_EQ(e->v3, engine::Vec3(1, 2, 3));
  EXPECT_EQ(e->v4, engine::Vec4(1, 2, 3, 4));
  // The three angles are in degrees and are stored as a quaternion. It is checked by what it does
  // to a vector, because a quaternion and its negative are the same rotation and comparing
  // components could fail on a correct result.
  engine::Vec3 turned = e->turn * engine::Vec3(0, 0, 1);
  EXPECT_NEAR(turned.x, 1, 1e-5) << "+90 about y turns +z toward +x";
  // The JSON gives three channels, so alpha is filled in as 1.
  EXPECT_EQ(e->color, (engine::Color{0.5f, 0.25f, 1, 1}));
  EXPECT_EQ(e->bytes.r, 235);
  EXPECT_EQ(e->bytes.g, 84);
  EXPECT_EQ(e->bytes.b, 0);
  EXPECT_EQ(e->bytes.a, 128);
  EXPECT_EQ(e->mood, content_test::Mood::Angry);
  // Slot has no EnumNames, so content can give it only as a number.
  EXPECT_EQ(e->slot, content_test::Slot::Second);
  EXPECT_EQ(e->target.Get(), &holder.transform().Child(0).object());
  // A component reference names the object and finds the component on it. Other comes after Holder
  // in the file, so references cannot be resolved until the objects of the scene exist.
  EXPECT_EQ(e->peer.Get(), other.Get<Everything>());
  // Compares addresses: the field and a later LoadAsset call must share one asset, not hold equal
  // copies.
  EXPECT_EQ(e->knobs, &library.LoadAsset<Knobs>("assets/knobs.json"));
  EXPECT_FLOAT_EQ(e->knobs->speed, 3);
  EXPECT_EQ(e->spawn, library.LoadTemplate("templates/thing.json"));
  EXPECT_EQ(e->spawn.path, "templates/thing.json");
  EXPECT_EQ(e->spawn.root->name, "Thing");
  EXPECT_EQ(e->numbers, (std::vector<int>{3, 1, 2}));
  ASSERT_EQ(e->targets.size(), 3u);
  EXPECT_EQ(e->targets[0].Get(), &other);
  // A null in the list keeps its place as an empty reference, so the entry after it is still at
  // index 2.
  EXPECT_FALSE(e->targets[1]);
  EXPECT_EQ(e->targets[2].Get(), &holder);
  EXPECT_FLOAT_EQ(e->span.from, 2);
  EXPECT_FLOAT_EQ(e->span.to, 1) << "fields left out keep the code's defaults";
  ASSERT_EQ(e->spans.size(), 2u);
  EXPECT_FLOAT_EQ(e->spans[0].from, 0);
  EXPECT_FLOAT_EQ(e->spans[0].to, 5);
  EXPECT_FLOAT_EQ(e->spans[1].from, 1);
  // The empty inner list is kept as a row and not dropped.
  EXPECT_EQ(e->grid, (std::vector<std::vector<std::string>>{{"a", "b"}, {}}));

  auto* o = other.Get<Everything>();
  EXPECT_TRUE(o->enabled());
  EXPECT_EQ(o->color.r, 1);
  EXPECT_EQ(o->color.g, 0);
  // The last two hex digits are alpha: 80 is 128, and 128 / 255 is about 0.502.
  EXPECT_NEAR(o->color.a, 128 / 255.f, 1e-6);
  // Numbers follow the order of the enum: Calm 0, Angry 1, Sleepy 2.
  EXPECT_EQ(o->mood, content_test::Mood::Sleepy);
  EXPECT_EQ(o->bytes.r, 255) << "byte channels left out keep the code's defaults";
  EXPECT_EQ(o->bytes.a, 255);
  EXPECT_EQ(o->count, 2) << "2.0 is a whole number";
}

TEST(ContentFields, ObjectKeysSetTheTree) {
  ContentDir content;
  content.Write("scenes/main.json", R"({"objects": [
    {"name": "Hero", "tag": "Player", "layer": "Player", "active": false,
     "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
     "children": [{"layer": 4}, {"name": "B"}]},
    {}
  ]})");
  ContentLibrary library(content.dir());
  auto roots = library.BuildScene(0);
  ASSERT_EQ(roots.size(), 2u);
  SceneObject& hero = *roots[0];
  EXPECT_EQ(hero.name, "Hero");
  EXPECT_EQ(hero.tag, "Player");
  // The name is looked up in the fixture's project settings, where "Player" is the eighth entry,
  // index 7. The blank entries before it count as layers.
  EXPECT_EQ(hero.layer(), 7);
  EXPECT_FALSE(hero.ActiveSelf());
  EXPECT_EQ(hero.transform().LocalPosition(), engine::Vec3(1, 2, 3));
  // Angles are worked back from the stored rotation, hence the tolerance; position and scale are
  // compared exactly.
  EXPECT_NEAR(hero.transform().LocalEulerAngles().y, 90, 1e-3);
  EXPECT_EQ(hero.transform().LocalScale(), engine::Vec3(2, 2, 2));
  ASSERT_EQ(hero.transform().ChildCount(), 2u);
  // The default name for an object that gives none. The empty object at the root gets it as well.
  EXPECT_EQ(hero.transform().Child(0).object().name, "Object");
  EXPECT_EQ(hero.transform().Child(0).object().layer(), 4);
  EXPECT_EQ(hero.transform().Child(1).object().name, "B");
  EXPECT_EQ(roots[1]->name, "Object");
  EXPECT_TRUE(roots[1]->ActiveSelf());
  // BuildScene returns trees that do not belong to a world yet; the caller has to place them.
  EXPECT_FALSE(hero.InWorld());
}

TEST(ContentFields, AssetsLoadOnceAndMayPointAtEachOther) {
  ContentDir content;
  content.WriteAll({
      {"assets/a.json", R"({"type": "Knobs", "speed": 1, "next": {"asset": "assets/b.json"}})"},
      {"assets/b.json", R"({"type": "Knobs", "speed": 2, "next": {"asset": "./assets/a.json"},
                            "spawn": {"template": "templates/t.json"}})"},
      {"templates/t.json", R"({"name": "T", "components": [
          {"type": "Everything", "knobs": {"asset": "assets/b.json"}}]})"},
  });
  ContentLibrary library(content.dir());
  // Loading a follows the whole circle: a names b, b names a again and also a template, and that
  // template names b. An asset therefore has to be findable before its own fields are finished, or
  // the loading would not end.
  Knobs& a = library.LoadAsset<Knobs>("assets/a.json");
  Knobs& b = library.LoadAsset<Knobs>("assets/../assets/b.json");
  EXPECT_EQ(a.next, &b);
  EXPECT_EQ(b.next, &a);
  EXPECT_EQ(&library.LoadAsset<Knobs>("assets//a.json"), &a) << "one asset per normalised path";
  // The normalised form is kept, not the spelling of whichever request came first.
  EXPECT_EQ(a.assetPath, "assets/a.json");
  ASSERT_TRUE(b.spawn);
  EXPECT_EQ(b.spawn.root->Get<Everything>()->knobs, &b)
      << "a template may point back at the asset that names it";
  EXPECT_EQ(library.LoadTemplate("templates/t.json"), b.spawn);
  // The file is already loaded as Knobs by now, so the type must be checked even for an asset the
  // library holds.
  EXPECT_THROW(library.LoadAsset<engine::ProjectSettings>("assets/a.json"), engine::ContentError);
}

TEST(ContentFields, ProjectSettingsNameTheLayers) {
  ContentDir content;
  content.Write("scenes/main.json", R"({"objects": []})");
  // Layers is queried through static calls below. Opening the library is what fills it from the
  // project settings, so this has to come first.
  ContentLibrary library(content.dir());
  EXPECT_EQ(engine::Layers::ByName("Enemy"), 6);
  EXPECT_EQ(engine::Layers::ByName("Grabbed"), 14);
  // The settings list Enemy (6) and Grabbed (14) as a pair to ignore. The pair 6 and 7 is not
  // listed and still collides.
  EXPECT_FALSE(engine::Layers::Collides(6, 14));
  EXPECT_TRUE(engine::Layers::Collides(6, 7));
  EXPECT_EQ(library.Project().layers.size(), 15u);
}

TEST(ContentFields, PathsAreNormalisedOrRefused) {
  // A null `normal` also selects the route: accepted paths go through build.json, refused ones
  // through LoadTemplate.
  struct Case {
    const char* path;
    const char* normal;  // null: refused with a reason containing `reason`
    const char* reason;
  };
  const Case cases[] = {
      {"scenes/level1.json", "scenes/level1.json", nullptr},
      {"./scenes//level1.json", "scenes/level1.json", nullptr},
      {"templates/../scenes/level1.json", "scenes/level1.json", nullptr},
      {"", nullptr, "empty"},
      {"/etc/passwd", nullptr, "absolute"},
      {"C:/content/x.json", nullptr, "absolute"},
      {"scenes\\level1.json", nullptr, "forward slashes"},
      {"../secret.json", nullptr, "leaves the content folder"},
      {"scenes/../../secret.json", nullptr, "leaves the content folder"},
      {"scenes/..", nullptr, "content folder itself"},
  };
  ContentDir content;
  content.Write("scenes/level1.json", R"({"objects": []})");
  content.Write("build.json", R"({"scenes": []})");
  // Opened on a build without scenes and used only for the refused paths, so rewriting build.json
  // in the loop does not affect it.
  ContentLibrary library(content.dir());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    if (c.normal) {
      content.Write("build.json", std::string(R"({"scenes": [")") + c.path + R"("]})");
      // A second library is needed because the scene list is read on opening. For
      // templates/../scenes/level1.json the first two parts must cancel out even though this
      // folder has no templates directory.
      ContentLibrary reopened(content.dir());
      EXPECT_EQ(reopened.ScenePath(0), c.normal);
    } else {
      try {
        library.LoadTemplate(c.path);
        // Records the failure and carries on, so one accepted path does not hide the cases after
        // it.
        ADD_FAILURE() << "accepted";
      } catch (const engine::ContentError& e) {
        EXPECT_THAT(e.reason(), testing::HasSubstr(c.reason));
      }
    }
  }
}

// Only the build order and the project settings: the scenes name game types, which the
// scenario tests check with the game's registry.
TEST(ContentFields, TheGamesProjectSettingsLoad) {
  ContentLibrary library(std::filesystem::path(CLAWWARD_SOURCE_DIR) / "content");
  // Has to hold before scene 0 is asked for.
  ASSERT_GE(library.SceneCount(), 1);
  EXPECT_EQ(library.ScenePath(0), "scenes/loading.json");
  EXPECT_EQ(engine::Layers::ByName("Ignore Raycast"), 2);
  EXPECT_EQ(engine::Layers::ByName("Ally"), 13);
  for (const char* layer : {"Enemy", "Ally", "Player"})
    EXPECT_FALSE(
        engine::Layers::Collides(engine::Layers::ByName(layer), engine::Layers::ByName("Grabbed")))
        << layer;
  // A pair that should still collide, so the loop above cannot pass just because collisions are
  // off throughout.
  EXPECT_TRUE(
      engine::Layers::Collides(engine::Layers::ByName("Enemy"), engine::Layers::ByName("Player")));
}

}  // namespace
