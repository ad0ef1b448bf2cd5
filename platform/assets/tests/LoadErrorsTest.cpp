/*
 * Broken scene, prefab and settings files must be refused with an error that says where the fault
 * is, while the scene already running stays as it was. The table cases write their files to a
 * temporary assets root, load scene "Bad" and compare the log with expected fragments. The same
 * fixture checks links that lead out of the root, and a second one checks settings that refer to
 * each other in a loop. The last test reads one scene file through several engines to see when its
 * parsed document is reused.
 */
#include <gtest/gtest.h>

#include <utility>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Resources.h"
#include "platform/assets/tests/TestTypes.h"
#include "platform/engine/Log.h"

using namespace assetstest;

namespace {

// One refused load: the files to write first, and what the log must then hold.
struct BadLoad {
  const char* title;
  // Pairs of a path relative to the assets root and the file's text. Empty when the missing file
  // is itself the fault.
  std::vector<std::pair<std::string, std::string>> files;  // the scene is scenes/Bad.json
  // Each must turn up in an error line, in any order; the log may hold further errors.
  std::vector<std::string> expected;                       // fragments of the error lines
};

// GoogleTest finds this by argument-dependent lookup and prints the title of a failing case
// instead of the struct's raw bytes.
void PrintTo(const BadLoad& c, std::ostream* os) {
  *os << c.title;
}

// Kitchen on a root object with these fields.
std::string KitchenScene(const std::string& fields) {
  // The fields are spliced in as they are, so they must form a whole JSON object, at least "{}".
  // Root also carries a Mover, which lets a reference to "Root" suit a field of that type.
  return R"({"objects": [{"name": "Root", "components": [{"type": "Mover"}, {"type": "Kitchen", "fields": )" + fields +
         "}]}]}";
}

// Objects nested `depth` deep under one root.
std::string NestedScene(int depth) {
  // Depth 1 gives {"objects": [{"name": "N", "children": []}]}. The outer pair makes 2 levels of
  // JSON and each object adds 2 more, so 270 objects are 542 levels: under the text limit of 576,
  // yet over the limit of 256 objects. With 20000 objects the text itself is too deep.
  std::string text = R"({"objects": [)";
  for (int i = 0; i < depth; ++i) text += R"({"name": "N", "children": [)";
  for (int i = 0; i < depth; ++i) text += "]}";
  return text + "]}";
}

// Each case has a fault of one kind, so the fragments show which check refused it. In
// TargetOfAnotherType "pivot" accepts "Root", since the object has a transform, while "mover" is
// refused because no Mover is on it. List positions in field names count from 0: steps[1] is the
// second step. Where an asset or prefab is at fault, the scene's field that asked for it can be
// reported too.
const BadLoad kBadLoads[] = {
    {"UnknownComponentType",
     {{"scenes/Bad.json",
       R"({"objects": [{"name": "Root", "components": [{"type": "Mover"}],
           "children": [{"name": "Child", "components": [{"type": "Nope"}]}]}]})"}},
     {"scenes/Bad.json: object 'Root/Child' component 'Nope': unknown component type"}},
    {"FieldNamesNoTarget",
     {{"scenes/Bad.json", KitchenScene(R"({"steps": [{"target": "Root"}, {"target": "Root/Missing"}]})")}},
     {"scenes/Bad.json: object 'Root' component 'Kitchen' field 'steps[1].target': names no target"}},
    {"TargetOfAnotherType",
     {{"scenes/Bad.json", R"({"objects": [{"name": "Root", "components": [{"type": "Kitchen",
           "fields": {"pivot": "Root", "mover": "Root"}}]}]})"}},
     {R"(scenes/Bad.json: object 'Root' component 'Kitchen' field 'mover': '"Root"' is not of the field's type)"}},
    {"WrongValueType",
     {{"scenes/Bad.json", KitchenScene(R"({"ratio": "fast"})")}},
     {"scenes/Bad.json: object 'Root' component 'Kitchen' field 'ratio': expected a number"}},
    {"UnknownEnumValue",
     {{"scenes/Bad.json", KitchenScene(R"({"mood": "Sleepy"})")}},
     {"scenes/Bad.json: object 'Root' component 'Kitchen' field 'mood': 'Sleepy' is not one of its values"}},
    {"WrongObjectValue",
     {{"scenes/Bad.json", R"({"objects": [{"name": "Root", "position": [1, 2], "components": [{"type": "Mover"}]}]})"}},
     {"scenes/Bad.json: object 'Root' field 'position': expected a list of 3 numbers"}},
    {"TwoTransforms",
     {{"scenes/Bad.json",
       R"({"objects": [{"name": "Root", "components": [{"type": "PaddedTransform"}, {"type": "Transform"}]}]})"}},
     {"scenes/Bad.json: object 'Root' component 'Transform': an object has one transform"}},
    {"MalformedJson",
     {{"scenes/Bad.json", R"({"objects": [{"name": "Root",}]})"}},
     {"scenes/Bad.json: malformed JSON: parse error at line 1"}},
    {"MissingFile", {}, {"scenes/Bad.json: cannot open the file"}},
    {"NoObjectList", {{"scenes/Bad.json", R"({"object": []})"}}, {R"(scenes/Bad.json: expected {"objects": [...]})"}},
    {"MissingAsset",
     {{"scenes/Bad.json", KitchenScene(R"({"settings": "settings/Missing"})")}},
     {"resources/settings/Missing.json: cannot open the file",
      "scenes/Bad.json: object 'Root' component 'Kitchen' field 'settings': settings asset 'settings/Missing' could "
      "not be loaded"}},
    {"UnknownAssetType",
     {{"scenes/Bad.json", KitchenScene(R"({"settings": "settings/Odd"})")},
      {"resources/settings/Odd.json", R"({"type": "Nope", "fields": {}})"}},
     {"resources/settings/Odd.json: unknown asset type 'Nope'"}},
    {"AssetFieldOfWrongType",
     {{"scenes/Bad.json", KitchenScene(R"({"settings": "settings/Odd"})")},
      {"resources/settings/Odd.json", R"({"type": "TestSettings", "fields": {"lives": [3]}})"}},
     {"resources/settings/Odd.json: field 'lives': expected a number"}},
    {"BrokenPrefab",
     {{"scenes/Bad.json", KitchenScene(R"({"prefab": {"prefab": "prefabs/Broken"}})")},
      {"resources/prefabs/Broken.json",
       R"({"object": {"name": "Broken", "components": [{"type": "Holder", "fields": {"shine": "Broken/Gone"}}]}})"}},
     {"resources/prefabs/Broken.json: object 'Broken' component 'Holder' field 'shine': names no target",
      "scenes/Bad.json: object 'Root' component 'Kitchen' field 'prefab': prefab 'prefabs/Broken' could not be "
      "loaded"}},
    {"PathOutOfTheRoot",
     {{"scenes/Bad.json", KitchenScene(R"({"settings": "../settings/Game"})")}},
     {"settings asset '../settings/Game': not a path under the assets folder"}},
    {"NumberOutOfRange",
     {{"scenes/Bad.json", KitchenScene(R"({"count": 1e30, "big": 1e19})")}},
     {"scenes/Bad.json: object 'Root' component 'Kitchen' field 'count': 1e+30 is out of range",
      "scenes/Bad.json: object 'Root' component 'Kitchen' field 'big': 1e+19 is out of range"}},
    {"ChildrenNestedTooDeep", {{"scenes/Bad.json", NestedScene(270)}}, {"\"children\" nest deeper than 256 objects"}},
    // Refused from the text, before the parser would run out of stack.
    {"TextNestedTooDeep",
     {{"scenes/Bad.json", NestedScene(20000)}},
     {"scenes/Bad.json: values nest deeper than 576 levels"}},
    // The depth is refused first, wherever the text is malformed.
    {"TextNestedTooDeepThenMalformed",
     {{"scenes/Bad.json", NestedScene(20000) + ","}},
     {"scenes/Bad.json: values nest deeper than 576 levels"}},
    {"TextMalformedThenNestedTooDeep",
     {{"scenes/Bad.json", "[1 2, " + NestedScene(20000) + "]"}},
     {"scenes/Bad.json: values nest deeper than 576 levels"}},
};

// Starts each test with a good scene running, so that a failed load has something to leave alone.
// Tests made with TEST_F share the setup but have no parameter and must not call GetParam.
class LoadErrors : public ::testing::TestWithParam<BadLoad> {
 protected:
  void SetUp() override {
    // The types come first, because loading "Previous" below already needs Mover.
    RegisterTestTypes();
    db().SetRoot(folder.Path());
    // Registered as a document, so the temporary folder holds only the files of the case.
    db().RegisterSceneDocument("Previous", Json::parse(R"({"objects": [{"name": "Keeper",
        "components": [{"type": "Mover", "fields": {"speed": 1}}]}]})"));
    ASSERT_TRUE(engine.LoadSceneNow("Previous"));
    // Loading "Previous" woke Keeper's Mover. Dropping that entry lets the tests read an empty
    // list as "the failed load woke nothing".
    Awakened().clear();
  }
  AssetDatabase& db() { return AssetDatabase::Current(); }
  // Declared before the engine and so destroyed after it: the files outlive the engine that reads
  // them.
  TempAssets folder;
  Engine engine;
};

TEST_P(LoadErrors, NameTheFileAndFieldAndLeaveNoHalfScene) {
  const BadLoad& c = GetParam();
  for (const auto& [path, text] : c.files) folder.Write(path, text);
  // Has to succeed even for MissingFile, as registering a scene does not yet need its file; the
  // refusal must come from the load.
  ASSERT_TRUE(db().RegisterScene("Bad"));
  // Counted with "Previous" loaded, so an equal count afterwards means that no object of the
  // refused scene was left behind.
  size_t objectsBefore = engine.liveObjectCount();
  LogCapture log;

  EXPECT_FALSE(engine.LoadSceneNow("Bad"));

  for (const auto& fragment : c.expected) EXPECT_TRUE(log.Contains(LogLevel::Error, fragment)) << log.Joined();
  EXPECT_FALSE(db().lastErrors().empty());
  EXPECT_EQ(engine.activeScene().name(), "Previous");
  ASSERT_NE(engine.Find("Keeper"), nullptr);
  EXPECT_EQ(engine.liveObjectCount(), objectsBefore);
  // Prefab templates live in this scene. In BrokenPrefab the template fails on a reference after
  // its object was described, and it must not stay here.
  EXPECT_TRUE(engine.templateScene().GetRootGameObjects().empty());
  // No Awake may run before the whole file is accepted, not even for the valid components ahead of
  // the fault.
  EXPECT_TRUE(Awakened().empty());
}

// The title becomes the end of the test's name, so titles must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, LoadErrors, ::testing::ValuesIn(kBadLoads),
                         [](const auto& p) { return std::string(p.param.title); });

// The paths asked for look harmless as text; only following the links shows that the files lie
// elsewhere.
TEST_F(LoadErrors, AFileReachedThroughALinkOutOfTheFolderIsRefused) {
  TempAssets outside;
  outside.Write("Game.json", R"({"type": "TestSettings", "fields": {"lives": 3}})");
  outside.Write("Out.json", KitchenScene("{}"));
  // Creating a link does not create the folders above it. "scenes" is left out here, because that
  // name becomes a link itself.
  std::filesystem::create_directories(folder.Path() / "resources/settings");
  std::filesystem::create_symlink(outside.Path() / "Game.json", folder.Path() / "resources/settings/Linked.json");
  // Now scenes/Out.json leads to Out.json in the other folder, though the file itself is no link.
  std::filesystem::create_symlink(outside.Path(), folder.Path() / "scenes");  // a linked folder on the way
  LogCapture log;
  EXPECT_EQ(Resources::Load<TestSettings>("settings/Linked"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "resources/settings/Linked.json: leaves the assets folder"))
      << log.Joined();
  ASSERT_TRUE(db().RegisterScene("Out"));
  EXPECT_FALSE(engine.LoadSceneNow("Out"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "scenes/Out.json: leaves the assets folder")) << log.Joined();
  // A link that stays inside is followed.
  folder.Write("resources/settings/Real.json", R"({"type": "TestSettings", "fields": {"lives": 4}})");
  // A relative target is resolved from the link's own folder, so this is
  // resources/settings/Real.json.
  std::filesystem::create_symlink("Real.json", folder.Path() / "resources/settings/Alias.json");
  auto alias = Resources::Load<TestSettings>("settings/Alias");
  ASSERT_NE(alias, nullptr);
  EXPECT_EQ(alias->lives, 4);
}

// A and B name each other and Self names itself. The files are otherwise valid, which leaves the
// loop as the only reason to refuse them.
class AssetCycles : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestTypes();
    AssetDatabase::Current().SetRoot(folder.Path());
    folder.Write("resources/settings/A.json", R"({"type": "TestSettings", "fields": {"fallback": "settings/B"}})");
    folder.Write("resources/settings/B.json",
                 R"({"type": "TestSettings", "fields": {"lives": 2, "fallback": "settings/A"}})");
    // Uses "extra" where the others use "fallback", so the check is not tied to one field.
    folder.Write("resources/settings/Self.json", R"({"type": "TestSettings", "fields": {"extra": "settings/Self"}})");
  }
  TempAssets folder;
  Engine engine;
};

TEST_F(AssetCycles, FailWithTheLoopNamed) {
  LogCapture log;
  // Loading A binds its fallback and so loads B, whose fallback asks for A while A is still
  // loading. B reports the loop and fails, then A reports that B could not be loaded.
  EXPECT_EQ(Resources::Load<TestSettings>("settings/A"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "resources/settings/B.json: field 'fallback': settings asset 'settings/A' is part of a "
                           "cycle: settings/A -> settings/B -> settings/A"))
      << log.Joined();
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "resources/settings/A.json: field 'fallback': settings asset 'settings/B' could not be "
                           "loaded"));
  // Nothing of the loop was kept half-loaded.
  EXPECT_EQ(Resources::Load<TestSettings>("settings/B"), nullptr);
  // The loop is now listed from B, where this load began. Had B been kept from the first attempt,
  // the load would have returned it instead of failing again.
  EXPECT_TRUE(log.Contains(LogLevel::Error, "cycle: settings/B -> settings/A -> settings/B"));

  EXPECT_EQ(Resources::Load<TestSettings>("settings/Self"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "resources/settings/Self.json: field 'extra': settings asset 'settings/Self' is part of "
                           "a cycle: settings/Self -> settings/Self"));
}

}  // namespace

// A file read again as it was, by another engine of the process, is not parsed again; a changed one is.
TEST(SceneDocuments, AreParsedOncePerTextOfTheirFile) {
  // Outside the lambda, so the file stays in place while engines come and go.
  TempAssets folder;
  folder.Write("scenes/Room.json", R"({"objects": [], "size": 1})");
  // Each call has its own engine, gone when the call returns. The size is therefore read inside,
  // and the returned pointer serves only to compare addresses.
  const auto read = [&] {
    Engine engine;
    AssetDatabase::Current().SetRoot(folder.Path());
    EXPECT_TRUE(AssetDatabase::Current().RegisterScene("Room"));
    const Json* document = AssetDatabase::Current().SceneDocument("Room");
    EXPECT_NE(document, nullptr);
    return std::make_pair(document, document ? (*document)["size"].get<int>() : -1);
  };
  const auto first = read();
  const auto again = read();
  EXPECT_EQ(again.first, first.first);
  EXPECT_EQ(again.second, 1);
  // A check of the file's length alone would miss this change from 1 to 2.
  folder.Write("scenes/Room.json", R"({"objects": [], "size": 2})");  // the same length
  const auto changed = read();
  EXPECT_EQ(changed.second, 2);
}
