// Object trees from content: placed templates with overrides, references inside templates,
// scenes going through the world.
#include <gmock/gmock.h>

#include "content_fixture.h"

using content_test::ContentDir;
using content_test::Everything;
using engine::ContentLibrary;
using engine::SceneObject;

namespace {

// The root points at its own Body and at the Body's component; the body points back up.
const char* kZombie = R"({
  "name": "Zombie", "layer": "Enemy", "tag": "Enemy",
  "components": [{"type": "Everything", "count": 1,
                  "target": {"ref": "Zombie/Body"}, "peer": {"ref": "Zombie/Body"},
                  "targets": [{"ref": "Zombie"}, {"ref": "Zombie/Body/Head"}]}],
  "children": [
    {"name": "Body", "components": [{"type": "Everything", "text": "body",
                                     "target": {"ref": "Zombie"}}],
     "children": [{"name": "Head"}]},
    {"name": "IceCube"}
  ]
})";

// Finds a descendant by a slash-separated path that starts below `o`: "Body/Head" leaves out the
// zombie's own name, while the "ref" strings in the JSON start with the root's name.
SceneObject& ChildAt(SceneObject& o, const char* path) {
  engine::Transform* t = o.transform().Find(path);
  EXPECT_NE(t, nullptr) << path;
  return t->object();
}

// One placement uses every way a scene may change a template here: its own keys, overrides on
// inner parts, an added component and an added child. No World exists, so the tree is checked as
// built.
TEST(ContentTrees, PlacedTemplateTakesKeysAndOverrides) {
  ContentDir content;
  content.WriteAll({
      {"templates/zombie.json", kZombie},
      {"scenes/main.json", R"({"objects": [
        {"name": "Keeper"},
        {"template": "templates/zombie.json", "name": "Zombie 1", "position": [3, 0, 4],
         "overrides": [
           {"path": "Body", "component": "Everything", "enabled": false,
            "fields": {"text": "green", "target": {"ref": "Keeper"}}},
           {"path": "IceCube", "active": false, "layer": 4},
           {"component": "Everything", "fields": {"count": 5}}
         ],
         "components": [{"type": "Everything", "text": "added",
                         "target": {"ref": "Zombie 1/Body/Head"}}],
         "children": [{"name": "Hat"}]}
      ]})"},
  });
  ContentLibrary library(content.dir());
  auto roots = library.BuildScene(0);
  ASSERT_EQ(roots.size(), 2u);
  SceneObject& keeper = *roots[0];
  SceneObject& zombie = *roots[1];
  EXPECT_EQ(zombie.name, "Zombie 1");
  EXPECT_EQ(zombie.tag, "Enemy");
  // The template gives its layer by name, "Enemy", which reads back as 6; the IceCube override
  // gives the number 4. Both forms must load.
  EXPECT_EQ(zombie.layer(), 6);
  EXPECT_EQ(zombie.transform().LocalPosition(), engine::Vec3(3, 0, 4));
  SceneObject& body = ChildAt(zombie, "Body");
  SceneObject& head = ChildAt(zombie, "Body/Head");
  SceneObject& ice = ChildAt(zombie, "IceCube");
  EXPECT_FALSE(ice.ActiveSelf());
  EXPECT_EQ(ice.layer(), 4);
  // Body and IceCube come from the template and Hat from the placement, so Hat has index 2.
  ASSERT_EQ(zombie.transform().ChildCount(), 3u);
  EXPECT_EQ(zombie.transform().Child(2).object().name, "Hat") << "children are added after";

  // Fatal on purpose: the casts below are unchecked and rely on the template's component being at
  // 0 and the placement's at 1.
  ASSERT_EQ(zombie.ComponentCount(), 2u);
  auto& rootPart = static_cast<Everything&>(zombie.ComponentAt(0));
  auto& added = static_cast<Everything&>(zombie.ComponentAt(1));
  // An override without a "path" applies to the placed root itself, here changing count from 1 to
  // 5.
  EXPECT_EQ(rootPart.count, 5);
  EXPECT_EQ(rootPart.target.Get(), &body) << "template references follow the copy";
  // `target` and `peer` hold the same text, "Zombie/Body", yet one yields the object and the other
  // its component: the type of the field decides what a path resolves to.
  EXPECT_EQ(rootPart.peer.Get(), body.Get<Everything>());
  EXPECT_EQ(rootPart.targets[0].Get(), &zombie);
  EXPECT_EQ(rootPart.targets[1].Get(), &head);
  EXPECT_EQ(added.text, "added");
  EXPECT_EQ(added.target.Get(), &head) << "scene paths use the placed name";

  auto* bodyPart = body.Get<Everything>();
  EXPECT_FALSE(bodyPart->enabled());
  EXPECT_EQ(bodyPart->text, "green");
  EXPECT_EQ(bodyPart->target.Get(), &keeper) << "override references are the scene's";

  // Each value read below is one the placement changed: the name to "Zombie 1", IceCube to
  // inactive, the text to "green", the count to 5. An override written through to the shared
  // template would show here.
  engine::TemplateRef tmpl = library.LoadTemplate("templates/zombie.json");
  EXPECT_EQ(tmpl.root->name, "Zombie") << "the template itself is untouched";
  EXPECT_TRUE(ChildAt(*tmpl.root, "IceCube").ActiveSelf());
  EXPECT_EQ(ChildAt(*tmpl.root, "Body").Get<Everything>()->text, "body");
  EXPECT_EQ(tmpl.root->Get<Everything>()->count, 1);
}

TEST(ContentTrees, ReferencesInATemplateResolveIntoEachCopy) {
  ContentDir content;
  content.Write("templates/zombie.json", kZombie);
  ContentLibrary library(content.dir());
  engine::TemplateRef tmpl = library.LoadTemplate("templates/zombie.json");
  EXPECT_EQ(library.LoadTemplate("templates/zombie.json"), tmpl) << "loaded once";
  // Being switched on is not enough to be active in the hierarchy: the template is in no world,
  // while its copies turn active below once they are in one.
  EXPECT_FALSE(tmpl.root->InWorld());
  EXPECT_FALSE(tmpl.root->ActiveInHierarchy());

  // The copy calls name no world, so one has to exist before them.
  engine::World world;
  SceneObject& a = engine::CreateCopy(tmpl);
  SceneObject& b = engine::CreateCopy(tmpl);
  for (SceneObject* copy : {&a, &b}) {
    auto* root = copy->Get<Everything>();
    SceneObject& body = ChildAt(*copy, "Body");
    EXPECT_EQ(root->target.Get(), &body);
    EXPECT_EQ(root->peer.Get(), body.Get<Everything>());
    EXPECT_EQ(root->targets[1].Get(), &ChildAt(*copy, "Body/Head"));
    // The upward reference, from Body to the root, must follow the copy as the downward ones do.
    EXPECT_EQ(body.Get<Everything>()->target.Get(), copy);
    EXPECT_TRUE(copy->ActiveInHierarchy());
  }
  EXPECT_NE(a.Get<Everything>()->target.Get(), b.Get<Everything>()->target.Get());
}

// Two levels of templates: each placed zombie brings references of its own, and the horde adds one
// that crosses from Z2 into Z1.
TEST(ContentTrees, NestedPlacementsAndTemplateFieldsOnCopies) {
  ContentDir content;
  content.WriteAll({
      {"templates/zombie.json", kZombie},
      {"templates/horde.json", R"({"name": "Horde",
         "components": [{"type": "Everything", "spawn": {"template": "templates/horde.json"}}],
         "children": [
           {"template": "templates/zombie.json", "name": "Z1"},
           {"template": "templates/zombie.json", "name": "Z2",
            "overrides": [{"path": "Body", "component": "Everything",
                           "fields": {"target": {"ref": "Horde/Z1/Body/Head"}}}]}
         ]})"},
  });
  ContentLibrary library(content.dir());
  engine::TemplateRef horde = library.LoadTemplate("templates/horde.json");
  // horde.json names itself in "spawn", so loading must cope with a template that is still being
  // loaded and end up with the same one, not a second instance.
  EXPECT_EQ(horde.root->Get<Everything>()->spawn, horde) << "a template field may name itself";
  SceneObject& z1 = ChildAt(*horde.root, "Z1");
  SceneObject& z2 = ChildAt(*horde.root, "Z2");
  // The zombie file says "Zombie/Body" though this placement is called Z1: references inside a
  // template use that file's own names, whatever name the placement gives.
  EXPECT_EQ(z1.Get<Everything>()->target.Get(), &ChildAt(z1, "Body"));
  // The override's path starts at "Horde", the root of the file that holds the override, which is
  // how it can reach the sibling Z1.
  EXPECT_EQ(ChildAt(z2, "Body").Get<Everything>()->target.Get(), &ChildAt(z1, "Body/Head"));

  engine::World world;
  SceneObject& copy = engine::CreateCopy(horde);
  SceneObject& copyZ1 = ChildAt(copy, "Z1");
  // Copying the horde must move this cross-link to the Z1 of the copy; a link left on the
  // template's Z1 would point outside the world.
  EXPECT_EQ(ChildAt(copy, "Z2/Body").Get<Everything>()->target.Get(),
            &ChildAt(copyZ1, "Body/Head"));
  // Unlike an object reference, a template field is not remapped, even when it names the very tree
  // being copied.
  EXPECT_EQ(copy.Get<Everything>()->spawn, horde) << "template fields are kept by copies";
}

TEST(ContentTrees, SceneThroughTheWorldRunsHooksInFileOrder) {
  ContentDir content;
  content.WriteAll({
      {"templates/probed.json", R"({"name": "T", "components": [{"type": "Probe"}],
                                    "children": [{"name": "TChild",
                                                  "components": [{"type": "Probe"}]}]})"},
      {"scenes/main.json", R"({"objects": [
        {"name": "A", "components": [{"type": "Probe"}, {"type": "Probe", "label": "A2"}],
         "children": [{"name": "A1", "components": [{"type": "Probe"}]},
                      {"name": "Off", "active": false, "components": [{"type": "Probe"}]}]},
        {"template": "templates/probed.json"},
        {"name": "B", "components": [{"type": "Probe", "enabled": false}, {"type": "Probe"}]}
      ]})"},
  });
  ContentLibrary library(content.dir());
  engine::World world;
  world.SetSceneSource(&library);
  // The probe log is shared with other tests, so old entries have to go first.
  test::ProbeLog().clear();
  // The built trees are dropped at once, so the empty log also shows that objects which never
  // joined a world run no destroy hooks.
  library.BuildScene(0);
  EXPECT_TRUE(test::ProbeLog().empty()) << "building runs no hooks";
  world.LoadSceneNow(0);
  EXPECT_EQ(world.ActiveSceneIndex(), 0);
  // An object's components come first, each created and then enabled before the next, then its
  // children, then the next root. Off is inactive and logs nothing. B's first probe is disabled,
  // so it gives a create with no enable, hence the two "B.create" in a row. No frame has run, so
  // there is no start.
  EXPECT_EQ(test::ProbeLog(),
            (std::vector<std::string>{"A.create", "A.enable", "A2.create", "A2.enable", "A1.create",
                                      "A1.enable", "T.create", "T.enable", "TChild.create",
                                      "TChild.enable", "B.create", "B.create", "B.enable"}));
  // Only A, T and B count; their children are not roots.
  EXPECT_EQ(world.Roots().size(), 3u);
}

TEST(ContentTrees, CheckAllPassesOnSoundContent) {
  ContentDir content;
  content.WriteAll({
      {"templates/zombie.json", kZombie},
      {"assets/k.json", R"({"type": "Knobs", "spawn": {"template": "templates/zombie.json"}})"},
      {"scenes/unlisted.json", R"({"objects": [{"template": "templates/zombie.json"}]})"},
      {".hidden/broken.json", "{"},
      {"notes.txt", "not json"},
  });
  // Two of the files would fail as JSON, the one under .hidden and notes.txt, so passing means
  // CheckAll leaves dot folders and other file types alone.
  ContentLibrary library(content.dir());
  EXPECT_NO_THROW(library.CheckAll());
}

}  // namespace
