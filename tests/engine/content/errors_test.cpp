// Bad content: each case names the file, the JSON pointer and the reason a designer needs.
#include <gmock/gmock.h>

#include "content_fixture.h"
#include "engine/content/file_load.h"
#include "engine/content/json_text.h"

using content_test::ContentDir;
using engine::ContentError;
using engine::ContentLibrary;

namespace {

// Which call is expected to throw. Open makes no call after the constructor, for errors found
// while the library opens.
enum class Load { Open, Scene, Template, Asset, SceneIndex5, CheckAll };

// One broken content folder and the error it must give. The file and the pointer are compared
// whole, the reason only as a substring.
struct BadCase {
  const char* name;
  // Written over the files ContentDir starts with, so a case lists only what it changes or adds. A
  // case that leaves out build.json keeps the default one, with scenes/main.json as scene 0.
  std::map<std::string, std::string> files;
  Load load;
  // The file to blame, which need not be the one loaded or the one missing. TemplateCycle loads
  // templates/a.json, but the link that closes the circle is in templates/b.json; MissingAssetFile
  // blames the scene that names the absent asset.
  std::string file;
  // Empty when the problem belongs to the file as a whole, as with malformed JSON or a file over
  // the size limit. For an override it leads to the value in the scene that places the template,
  // not into the template.
  std::string pointer;
  std::string reason;  // a part of the reason
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const BadCase& c, std::ostream* os) {
  *os << c.name;
}

// A scene with one object holding an Everything with the given fields.
std::string SceneWith(const std::string& fields) {
  // The fields follow a comma, so an empty string would leave a trailing comma and turn the case
  // into a parse error. The child has no components, which gives RefToObjectWithoutTheComponent an
  // object at A/Child that exists but lacks an Everything.
  return R"({"objects": [{"name": "A", "components": [{"type": "Everything", )" + fields +
         "}], \"children\": [{\"name\": \"Child\"}]}]}";
}

// Where SceneWith puts its Everything: the first component of the first object.
const std::string kComponent = "/objects/0/components/0";

// `leaf` under `levels - 1` objects of one child each.
std::string NestedAround(int levels, const std::string& leaf) {
  // Three levels around {} give {"children": [{"children": [{}]}]}. With one level the loop does
  // not run and the leaf comes back unchanged.
  std::string open, close;
  for (int i = 1; i < levels; ++i) {
    open += R"({"children": [)";
    close += "]}";
  }
  return open + leaf + close;
}
// The innermost {} counts as a level, so Nested(1) is a bare object and Nested(40) is 40 objects
// deep.
std::string Nested(int levels) {
  return NestedAround(levels, "{}");
}
// The pointer of the object at `level` of such a tree whose root is at `root`.
std::string ChildPointer(const std::string& root, int level) {
  // Levels count from 1, as in NestedAround: level 1 is the root itself, and level 3 under
  // /objects/0 is /objects/0/children/0/children/0.
  std::string p = root;
  for (int i = 1; i < level; ++i) p += "/children/0";
  return p;
}
// Three levels give [[[]]], so the number of levels is also the number of arrays open at the
// middle.
std::string Brackets(int levels) {
  return std::string(levels, '[') + std::string(levels, ']');
}

// Some numbers here follow from the text. In MalformedJson two spaces start the second line, which
// puts the brace after the last comma at column 16. In ATemplatePlacedTooDeep the template's root
// takes level 31 and its 40 levels end at 70, past 64, though 40 alone would fit. In
// ThirtyThousandLevels the root object and the "objects" array are levels 1 and 2, so the nth
// nested object is at level 2n + 1 and the 256th is at 513, the first past 512.
std::vector<BadCase> Cases() {
  // Makes a pointer inside the first component of the first object: at("/speed") is
  // /objects/0/components/0/speed. A case whose problem lies elsewhere writes its pointer out in
  // full.
  auto at = [](const std::string& rest) { return kComponent + rest; };
  return {
      {"MalformedJson",
       {{"scenes/main.json", "{\"objects\": [\n  {\"name\": \"A\",}\n]}"}},
       Load::Scene,
       "scenes/main.json",
       "",
       "line 2, column 16"},
      {"UnknownComponentType",
       {{"scenes/main.json", R"({"objects": [{"components": [
          {"type": "Hospitl"}]}]})"}},
       Load::Scene,
       "scenes/main.json",
       at("/type"),
       "unknown component type \"Hospitl\""},
      {"ComponentWithoutType",
       {{"scenes/main.json", R"({"objects": [{"components": [{}]}]})"}},
       Load::Scene,
       "scenes/main.json",
       kComponent,
       "needs a \"type\""},
      {"UnknownField",
       {{"scenes/main.json", SceneWith(R"("speeed": 1)")}},
       Load::Scene,
       "scenes/main.json",
       at("/speeed"),
       "unknown field \"speeed\""},
      {"UnknownFieldInRecord",
       {{"scenes/main.json", SceneWith(R"("spans": [{"form": 1}])")}},
       Load::Scene,
       "scenes/main.json",
       at("/spans/0/form"),
       "unknown field \"form\""},
      {"UnknownObjectKey",
       {{"scenes/main.json", R"({"objects": [{"nmae": "A"}]})"}},
       Load::Scene,
       "scenes/main.json",
       "/objects/0/nmae",
       "unknown key \"nmae\""},
      {"WrongJsonType",
       {{"scenes/main.json", SceneWith(R"("speed": "fast")")}},
       Load::Scene,
       "scenes/main.json",
       at("/speed"),
       "expected a number, found a string"},
      {"WrongTypeInArray",
       {{"scenes/main.json", SceneWith(R"("numbers": [1, true])")}},
       Load::Scene,
       "scenes/main.json",
       at("/numbers/1"),
       "found a boolean"},
      {"ShortVector",
       {{"scenes/main.json", SceneWith(R"("v3": [1, 2])")}},
       Load::Scene,
       "scenes/main.json",
       at("/v3"),
       "expected [x, y, z], found an array of 2"},
      {"NonWholeInt",
       {{"scenes/main.json", SceneWith(R"("count": 2.5)")}},
       Load::Scene,
       "scenes/main.json",
       at("/count"),
       "expected a whole number, found 2.5"},
      {"IntOutOfRange",
       {{"scenes/main.json", SceneWith(R"("count": 3000000000)")}},
       Load::Scene,
       "scenes/main.json",
       at("/count"),
       "out of range"},
      {"ColourOutOfRange",
       {{"scenes/main.json", SceneWith(R"("color": [2, 0, 0])")}},
       Load::Scene,
       "scenes/main.json",
       at("/color/0"),
       "0..1"},
      {"ByteColourOutOfRange",
       {{"scenes/main.json", SceneWith(R"("bytes": {"r": 10, "g": 256})")}},
       Load::Scene,
       "scenes/main.json",
       at("/bytes/g"),
       "colour bytes are in 0..255"},
      {"ByteColourUnknownChannel",
       {{"scenes/main.json", SceneWith(R"("bytes": {"red": 10})")}},
       Load::Scene,
       "scenes/main.json",
       at("/bytes/red"),
       "unknown"},
      {"ByteColourNotWhole",
       {{"scenes/main.json", SceneWith(R"("bytes": {"b": 1.5})")}},
       Load::Scene,
       "scenes/main.json",
       at("/bytes/b"),
       "whole number"},
      {"BadHexColour",
       {{"scenes/main.json", SceneWith(R"("color": "#12345")")}},
       Load::Scene,
       "scenes/main.json",
       at("/color"),
       "#rrggbb"},
      {"UnknownEnumName",
       {{"scenes/main.json", SceneWith(R"("mood": "Happy")")}},
       Load::Scene,
       "scenes/main.json",
       at("/mood"),
       "unknown value \"Happy\" (one of: Calm, Angry, Sleepy)"},
      {"EnumNumberOutOfRange",
       {{"scenes/main.json", SceneWith(R"("mood": 3)")}},
       Load::Scene,
       "scenes/main.json",
       at("/mood"),
       "no value has the number 3"},
      {"RefToMissingObject",
       {{"scenes/main.json", SceneWith(R"("target": {"ref": "A/Kid"})")}},
       Load::Scene,
       "scenes/main.json",
       at("/target/ref"),
       "no object at \"A/Kid\""},
      {"RefToObjectWithoutTheComponent",
       {{"scenes/main.json", SceneWith(R"("peer": {"ref": "A/Child"})")}},
       Load::Scene,
       "scenes/main.json",
       at("/peer/ref"),
       "\"A/Child\" has no Everything component"},
      {"RefWithExtraKeys",
       {{"scenes/main.json", SceneWith(R"("target": {"ref": "A", "x": 1})")}},
       Load::Scene,
       "scenes/main.json",
       at("/target"),
       "expected {\"ref\": \"path\"}"},
      {"RefInAnAsset",
       {{"assets/k.json", R"({"type": "Knobs", "target": {"ref": "A"}})"}},
       Load::Asset,
       "assets/k.json",
       "/target",
       "an asset cannot refer to objects"},
      {"MissingTemplateFile",
       {{"scenes/main.json", R"({"objects": [
          {"template": "templates/zombie.json"}]})"}},
       Load::Scene,
       "scenes/main.json",
       "/objects/0/template",
       "cannot find \"templates/zombie.json\""},
      {"MissingAssetFile",
       {{"scenes/main.json", SceneWith(R"("knobs": {"asset": "assets/none.json"})")}},
       Load::Scene,
       "scenes/main.json",
       at("/knobs/asset"),
       "cannot find \"assets/none.json\""},
      {"AssetOfTheWrongType",
       {{"scenes/main.json", SceneWith(R"("knobs": {"asset": "assets/project.json"})")}},
       Load::Scene,
       "scenes/main.json",
       at("/knobs/asset"),
       "expected Knobs asset, but \"assets/project.json\" is ProjectSettings"},
      {"UnknownAssetType",
       {{"assets/k.json", R"({"type": "Nobs"})"}},
       Load::Asset,
       "assets/k.json",
       "/type",
       "unknown asset type \"Nobs\""},
      {"TemplateCycle",
       {{"templates/a.json", R"({"name": "A", "children": [{"template": "templates/b.json"}]})"},
        {"templates/b.json", R"({"name": "B", "children": [{"template": "templates/a.json"}]})"}},
       Load::Template,
       "templates/b.json",
       "/children/0/template",
       "template cycle: templates/a.json -> templates/b.json -> templates/a.json"},
      {"TemplatePlacesItself",
       {{"templates/a.json", R"({"children": [{"template": "./templates/a.json"}]})"}},
       Load::Template,
       "templates/a.json",
       "/children/0/template",
       "template cycle: templates/a.json -> templates/a.json"},
      {"SceneAsTemplate",
       {{"templates/a.json", R"({"objects": []})"}},
       Load::Template,
       "templates/a.json",
       "",
       "this is a scene"},
      {"OverridesWithoutTemplate",
       {{"scenes/main.json", R"({"objects": [{"overrides": []}]})"}},
       Load::Scene,
       "scenes/main.json",
       "/objects/0/overrides",
       "only a placed template"},
      {"OverrideOfAMissingChild",
       {{"templates/t.json", R"({"name": "T"})"},
        {"scenes/main.json", R"({"objects": [{"template": "templates/t.json",
            "overrides": [{"path": "Arm", "active": false}]}]})"}},
       Load::Scene,
       "scenes/main.json",
       "/objects/0/overrides/0/path",
       "the template has no object at \"Arm\""},
      {"OverrideOfAMissingComponent",
       {{"templates/t.json", R"({"name": "T"})"},
        {"scenes/main.json", R"({"objects": [{"template": "templates/t.json",
            "overrides": [{"component": "Everything", "fields": {}}]}]})"}},
       Load::Scene,
       "scenes/main.json",
       "/objects/0/overrides/0/component",
       "\"T\" has no Everything component"},
      {"SceneIndexOutOfRange",
       {{"scenes/main.json", R"({"objects": []})"}},
       Load::SceneIndex5,
       "build.json",
       "/scenes",
       "there is no scene 5 (the build has 1)"},
      {"BuildNamesAMissingScene",
       {{"build.json", R"({"scenes": ["scenes/level9.json"]})"}},
       Load::Open,
       "build.json",
       "/scenes/0",
       "cannot find \"scenes/level9.json\""},
      {"BuildWithAnUnknownKey",
       {{"build.json", R"({"scenes": [], "scene": []})"}},
       Load::Open,
       "build.json",
       "/scene",
       "unknown key \"scene\""},
      {"PathEscapingTheFolder",
       {{"scenes/main.json", R"({"objects": [
          {"template": "../outside.json"}]})"}},
       Load::Scene,
       "scenes/main.json",
       "/objects/0/template",
       "leaves the content folder"},
      {"AbsolutePath",
       {{"scenes/main.json", SceneWith(R"("knobs": {"asset": "/etc/passwd"})")}},
       Load::Scene,
       "scenes/main.json",
       at("/knobs/asset"),
       "is absolute"},
      {"UnknownLayerName",
       {{"scenes/main.json", R"({"objects": [{"layer": "Enemies"}]})"}},
       Load::Scene,
       "scenes/main.json",
       "/objects/0/layer",
       "no layer is named \"Enemies\""},
      {"LayerOutOfRange",
       {{"scenes/main.json", R"({"objects": [{"layer": 32}]})"}},
       Load::Scene,
       "scenes/main.json",
       "/objects/0/layer",
       "0..31"},
      {"ComponentValidateProblem",
       {{"scenes/main.json", SceneWith(R"("count": -1)")}},
       Load::Scene,
       "scenes/main.json",
       at("/count"),
       "must not be negative"},
      {"ValidateReferencesProblem",
       {{"scenes/main.json", R"({"objects": [{"name": "Forbidden"}, {"components": [
          {"type": "Everything", "target": {"ref": "Forbidden"}}]}]})"}},
       Load::Scene,
       "scenes/main.json",
       "/objects/1/components/0/target",
       "points at a forbidden object"},
      {"NumberTooLarge",
       {{"scenes/main.json", SceneWith(R"("speed": 1e999)")}},
       Load::Scene,
       "scenes/main.json",
       "",
       "number overflow"},
      {"FloatTooLarge",
       {{"scenes/main.json", SceneWith(R"("speed": 1e300)")}},
       Load::Scene,
       "scenes/main.json",
       at("/speed"),
       "too large"},
      {"OverrideValidateProblem",
       {{"templates/t.json", R"({"components": [{"type": "Everything"}]})"},
        {"scenes/main.json", R"({"objects": [{"template": "templates/t.json",
            "overrides": [{"component": "Everything", "fields": {"count": -2}}]}]})"}},
       Load::Scene,
       "scenes/main.json",
       "/objects/0/overrides/0/fields/count",
       "must not be negative"},
      {"AssetValidateProblem",
       {{"assets/k.json", R"({"type": "Knobs", "speed": -1})"}},
       Load::Asset,
       "assets/k.json",
       "/speed",
       "must not be negative"},
      {"AssetValidateSeesTheAssetsItPointsTo",
       {{"assets/k.json", R"({"type": "Knobs", "limit": 1, "next": {"asset": "assets/j.json"}})"},
        {"assets/j.json", R"({"type": "Knobs", "speed": 2, "next": {"asset": "assets/k.json"}})"}},
       Load::Asset,
       "assets/k.json",
       "/next",
       "is faster than the limit"},
      {"ProjectLayerProblem",
       {{"assets/project.json",
         R"({"type": "ProjectSettings", "layers": ["Default"], "ignoreCollisions": [["A", "B"]]})"}},
       Load::Open,
       "assets/project.json",
       "/ignoreCollisions/0",
       "no layer is named \"A\""},
      {"ObjectsNestedTooDeeply",
       {{"scenes/main.json",
         R"({"objects": [)" + Nested(engine::content::kMaxObjectDepth + 1) + "]}"}},
       Load::Scene,
       "scenes/main.json",
       ChildPointer("/objects/0", engine::content::kMaxObjectDepth + 1),
       "nested too deeply, at most 64 levels of objects"},
      {"ATemplatePlacedTooDeep",
       {{"templates/tall.json", Nested(40)},
        {"scenes/main.json",
         R"({"objects": [)" + NestedAround(31, R"({"template": "templates/tall.json"})") + "]}"}},
       Load::Scene,
       "scenes/main.json",
       ChildPointer("/objects/0", 31) + "/template",
       "nested too deeply"},
      // Far beyond any stack: refused while parsing, before anything walks it.
      {"ThirtyThousandLevels",
       {{"scenes/main.json", R"({"objects": [)" + Nested(30000) + "]}"}},
       Load::Scene,
       "scenes/main.json",
       ChildPointer("/objects/0", 256),
       "nested too deeply, at most 512 levels"},
      {"ArraysNestedTooDeeply",
       {{"scenes/main.json", SceneWith(R"("numbers": )" + Brackets(100000))}},
       Load::Scene,
       "scenes/main.json",
       at("/numbers") +
           [] {
             std::string p;
             // The outermost array, at /numbers itself, is level 6: root object, "objects",
             // object, "components", component, array. Each "/0" goes one level deeper, so 507 of
             // them reach level 513, the first past the limit of 512. A change to that limit or to
             // the shape of SceneWith changes this count.
             for (int i = 0; i < 507; ++i) p += "/0";
             return p;
           }(),
       "nested too deeply"},
      {"AKeyGivenTwice",
       {{"scenes/main.json", SceneWith(R"("count": 1, "speed": 2, "count": 3)")}},
       Load::Scene,
       "scenes/main.json",
       at("/count"),
       "the key \"count\" is given twice"},
      {"ATopLevelKeyGivenTwice",
       {{"scenes/main.json", R"({"objects": [], "objects": [{}]})"}},
       Load::Scene,
       "scenes/main.json",
       "/objects",
       "given twice"},
      {"AFileTooLarge",
       {{"scenes/main.json",
         R"({"objects": [)" + std::string(engine::content::kMaxFileBytes, ' ') + "]}"}},
       Load::Scene,
       "scenes/main.json",
       "",
       "larger than 16 MB"},
      {"CheckAllFindsAStrayTemplate",
       {{"scenes/main.json", R"({"objects": []})"},
        {"templates/unused.json", R"({"components": [{"type": "Nope"}]})"}},
       Load::CheckAll,
       "templates/unused.json",
       "/components/0/type",
       "unknown component type"},
      {"CheckAllFindsAStrayAsset",
       {{"scenes/main.json", R"({"objects": []})"},
        {"assets/unused.json", R"({"type": "Knobs", "speed": "x"})"}},
       Load::CheckAll,
       "assets/unused.json",
       "/speed",
       "expected a number"},
  };
}

class BadContent : public testing::TestWithParam<BadCase> {};

// Writes the case's files, opens a library on them and makes the one call the case asks for. The
// constructor is inside the try because the Open cases expect it to throw; an exception of another
// type is not caught here and fails the test.
TEST_P(BadContent, NamesFilePointerAndReason) {
  const BadCase& c = GetParam();
  // Its folder is named after the running test, and the case name is part of that, so two cases do
  // not share a folder.
  ContentDir content;
  // Lands beside the content folder, not in it. PathEscapingTheFolder names this file, so it has
  // to exist: the refusal then cannot be mistaken for a missing file.
  content.Write("../outside.json", R"({"name": "Outside"})");
  // Must come before the library is made, since its constructor already reads build.json and the
  // project settings.
  content.WriteAll(c.files);
  try {
    ContentLibrary library(content.dir());
    switch (c.load) {
      case Load::Open:
        break;
      case Load::Scene:
        library.BuildScene(0);
        break;
      case Load::SceneIndex5:
        // The default build.json lists one scene, so only index 0 exists.
        library.BuildScene(5);
        break;
      case Load::Template:
        // The path is fixed, so a case with Load::Template has to supply templates/a.json.
        library.LoadTemplate("templates/a.json");
        break;
      case Load::Asset:
        // Likewise assets/k.json for Load::Asset. In AssetValidateSeesTheAssetsItPointsTo the two
        // assets point at each other, and k with limit 1 is checked against the speed 2 of j, so
        // validation has to wait until j has been read.
        library.LoadAsset<content_test::Knobs>("assets/k.json");
        break;
      case Load::CheckAll:
        // The stray cases put their bad file where no scene mentions it, so only a check that goes
        // beyond what the build refers to can find it.
        library.CheckAll();
        break;
    }
    // Reached only when nothing threw. FAIL returns from the test, so a case that loads cannot
    // pass unnoticed.
    FAIL() << "loaded without an error";
  } catch (const ContentError& e) {
    EXPECT_EQ(e.file(), c.file);
    // An exact match, so a pointer to the parent or to a neighbouring field fails even when the
    // reason is right.
    EXPECT_EQ(e.pointer(), c.pointer);
    EXPECT_THAT(e.reason(), testing::HasSubstr(c.reason));
  }
}

// The case name becomes the end of the test's name. GoogleTest takes only letters, digits and
// underscores there and wants no duplicates, so each name in the table must keep to that.
INSTANTIATE_TEST_SUITE_P(Cases, BadContent, testing::ValuesIn(Cases()),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(ContentErrors, MessageReadsFilePointerReason) {
  ContentError e("scenes/level1.json", "/objects/3/components/0/speed",
                 "expected a number, found a string");
  // The three parts are joined by a colon and a space. The sound tests search what() for text in
  // this form, so a change of format reaches them too.
  EXPECT_STREQ(e.what(),
               "scenes/level1.json: /objects/3/components/0/speed: expected a number, found a "
               "string");
}

// Asks the same library twice for one broken template. The second call must not be handed anything
// the failed first one left behind, such as a partly built template.
TEST(ContentErrors, AFailedTemplateFailsTheSameWayAgain) {
  ContentDir content;
  content.Write("templates/a.json", R"({"components": [{"type": "Nope"}]})");
  ContentLibrary library(content.dir());
  // These stay empty if a load does not throw.
  std::string first, second;
  try {
    library.LoadTemplate("templates/a.json");
  } catch (const ContentError& e) {
    first = e.what();
  }
  try {
    library.LoadTemplate("templates/a.json");
  } catch (const ContentError& e) {
    second = e.what();
  }
  // Needed beside the comparison below: if both loads succeeded, two empty strings would compare
  // equal.
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(first, second);
}

// The path templates/link.json is well formed and inside the folder as text, so the check on path
// text has no reason to refuse it. The refusal has to come from where the link leads.
TEST(ContentErrors, ASymbolicLinkOutOfTheFolderIsRefused) {
  ContentDir content;
  // A valid template, so the load would succeed if the link were simply followed.
  content.Write("../secret.json", R"({"name": "Secret"})");
  // ContentDir makes folders only for the files it writes, and create_symlink does not create the
  // parent of the link.
  std::filesystem::create_directories(content.dir() / "templates");
  // The target comes first and the new link second.
  std::filesystem::create_symlink(content.outside() / "secret.json",
                                  content.dir() / "templates/link.json");
  ContentLibrary library(content.dir());
  try {
    library.LoadTemplate("templates/link.json");
    FAIL() << "read a file outside the content folder";
  } catch (const ContentError& e) {
    EXPECT_THAT(e.reason(), testing::HasSubstr("outside the content folder"));
  }
}

// A link out of the folder is refused before the file behind it is opened: the build file
// itself, and a file the full check finds while walking the folder. The outside files here are
// not even JSON, so reading them first would give a parse error instead.
TEST(ContentErrors, NothingBehindALinkOutOfTheFolderIsRead) {
  {
    // Both blocks run in one test and so use the same scratch path. The scope removes the first
    // folder before the second is created there.
    ContentDir content;
    content.Write("../build.json", "not json");
    // ContentDir has already written a build.json, and create_symlink fails if something exists at
    // the link's path.
    std::filesystem::remove(content.dir() / "build.json");
    std::filesystem::create_symlink(content.outside() / "build.json", content.dir() / "build.json");
    try {
      // The build file is read on opening, so the constructor is the call that must throw.
      ContentLibrary library(content.dir());
      FAIL() << "used a build file outside the content folder";
    } catch (const ContentError& e) {
      EXPECT_EQ(e.file(), "build.json");
      EXPECT_THAT(e.reason(), testing::HasSubstr("outside the content folder"));
    }
  }
  {
    ContentDir content;
    content.Write("../secret.json", "not json");
    std::filesystem::create_directories(content.dir() / "templates");
    std::filesystem::create_symlink(content.outside() / "secret.json",
                                    content.dir() / "templates/link.json");
    // Outside the try on purpose: the build file is intact here, so opening must succeed, and an
    // error at this point fails the test.
    ContentLibrary library(content.dir());
    try {
      // The scene does not mention the link, so only the walk through the folder comes across it.
      library.CheckAll();
      FAIL() << "checked a file outside the content folder";
    } catch (const ContentError& e) {
      // The error names the link by its path within the content folder, not the file it leads to.
      EXPECT_EQ(e.file(), "templates/link.json");
      EXPECT_THAT(e.reason(), testing::HasSubstr("outside the content folder"));
    }
  }
}

}  // namespace
