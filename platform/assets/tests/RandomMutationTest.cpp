// Bounded random mutations (fixed seed) of a scene document: the loader builds the scene or refuses it
// whole, and nothing it does is undefined (the sanitized build runs this too).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/tests/TestTypes.h"
#include "platform/engine/Log.h"
#include "platform/engine/tests/Mutations.h"

using namespace assetstest;

namespace {

void Collect(Json& node, std::vector<Json*>& out) {
  out.push_back(&node);
  if (node.is_structured())
    for (auto& child : node) Collect(child, out);
}

// The document with one value, anywhere in it, replaced by a value a damaged file could hold.
Json MutateValue(Json document, std::mt19937& random) {
  static const Json kValues[] = {nullptr,
                                 true,
                                 -1,
                                 0,
                                 2147483648LL,
                                 1e30,
                                 -1e30,
                                 1.5,
                                 "",
                                 "x",
                                 "Root/Nowhere",
                                 Json::array(),
                                 Json::array({1, 2}),
                                 Json::object(),
                                 Json::parse(R"({"prefab": "prefabs/Nope"})"),
                                 "../outside",
                                 Json::parse(R"({"name": "Extra", "children": [{"name": "Deeper"}]})")};
  std::vector<Json*> nodes;
  Collect(document, nodes);
  std::uniform_int_distribution<size_t> node(1, nodes.size() - 1), value(0, std::size(kValues) - 1);
  *nodes[node(random)] = kValues[value(random)];
  return document;
}

TEST(RandomMutations, TheSceneLoaderBuildsOrRefusesEveryDamagedScene) {
  RegisterTestTypes();
  Engine engine;
  TempAssets folder;
  const std::filesystem::path data = std::filesystem::path(KIVO_TEST_DATA_DIR) / "data";
  std::filesystem::copy(data / "resources", folder.Path() / "resources", std::filesystem::copy_options::recursive);
  auto& db = AssetDatabase::Current();
  db.SetRoot(folder.Path());
  std::ifstream in(data / "scenes/Kitchen.json");
  const std::string scene((std::istreambuf_iterator<char>(in)), {});
  ASSERT_FALSE(scene.empty());

  LogCapture quiet;  // thousands of refusals
  std::mt19937 random(17);
  for (int i = 0; i < engine::kMutationCount; ++i) {
    // Parsed here rather than written to a file: a file per input would make the check slow, and the
    // text reader is the JSON library's; what is checked is what the loader does with a document.
    // Every other input keeps valid JSON with one value made wrong, which reaches deeper into the loader.
    auto document =
        i % 2 ? MutateValue(Json::parse(scene), random) : Json::parse(engine::Mutate(scene, random), nullptr, false);
    if (document.is_discarded()) continue;
    db.RegisterSceneDocument("Mutated", std::move(document));
    const bool built = engine.LoadSceneNow("Mutated");
    // Built whole or not at all: a refusal names what it refused.
    if (!built) {
      EXPECT_FALSE(db.lastErrors().empty());
    }
    engine.Frame();  // the replaced scene's objects go
    quiet.Clear();
    Awakened().clear();
  }
}

}  // namespace
