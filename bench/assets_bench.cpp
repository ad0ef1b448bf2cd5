/*
 * Times the stages of bringing a scene in from disk: parsing and building a generated scene,
 * building the same scene from a document already read, and parsing the shipped scenes without
 * building them. The first two write the generated scene to a temporary folder, create an engine
 * and let Setup register the types that the scene names, and only then load. Work that would blur
 * a figure, such as compaction after an unload, runs with the timer paused.
 */
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/JsonDocument.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Fields.h"
#include "platform/engine/TypeRegistry.h"

using namespace engine;

namespace {

struct BenchSettings : Asset {
  void Bind(Fields& f) override { f("speed", speed); }
  float speed = 0.0f;
};

// The fields cover different kinds of value: a number, a string, a vector, a colour and a list.
struct BenchMover : Component {
  void Bind(Fields& f) override {
    f("speed", speed);
    f("label", label);
    f("offset", offset);
    f("tint", tint);
    f("steps", steps);
  }
  float speed = 0.0f;
  std::string label;
  Vec3 offset{0.0f};
  Color tint;
  std::vector<int> steps;
};

// Holds the three kinds of reference a load has to resolve: an object, a component on an object,
// and a shared asset. In the JSON all three are plain path strings.
struct BenchLink : Component {
  void Bind(Fields& f) override {
    f("target", target);
    f("mover", mover);
    f("settings", settings);
  }
  Ref<GameObject> target;
  Ref<BenchMover> mover;
  std::shared_ptr<BenchSettings> settings;
};

// One path serves as both target and mover. That works because each node made here carries a
// BenchMover, so the object at the path also has the component.
Json Node(const std::string& name, int index, const std::string& linkTo) {
  Json fields = {
      {"speed", index * 0.5}, {"label", name}, {"offset", {index, 1, 2}}, {"tint", "#336699"}, {"steps", {1, 2, 3}}};
  Json link = {{"target", linkTo}, {"mover", linkTo}, {"settings", "settings/Bench"}};
  return {{"name", name},
          {"position", {index, 0, 0}},
          {"rotation", {0, index % 360, 0}},
          {"components", {{{"type", "BenchMover"}, {"fields", fields}}, {{"type", "BenchLink"}, {"fields", link}}}},
          {"children", Json::array()}};
}

// 50 roots of 10 objects each (a root, 3 children, 2 grandchildren apiece); every object links
// forward to the next root's first child.
std::string GenerateScene() {
  constexpr int kRoots = 50;
  Json objects = Json::array();
  int index = 0;
  // Each root takes 1 + 3 + 6 indices, so the 50 roots make the 500 objects in the benchmarks'
  // names.
  for (int r = 0; r < kRoots; ++r) {
    std::string rootName = "Root" + std::to_string(r);
    // Root0 links to Root1/C0, which comes later in the document, so such a link cannot be
    // resolved while its own object is being read. The modulo sends Root49 back to Root0/C0.
    std::string next = "Root" + std::to_string((r + 1) % kRoots) + "/C0";
    Json root = Node(rootName, index++, next);
    for (int c = 0; c < 3; ++c) {
      Json child = Node("C" + std::to_string(c), index++, next);
      for (int g = 0; g < 2; ++g) child["children"].push_back(Node("G" + std::to_string(g), index++, next));
      root["children"].push_back(std::move(child));
    }
    objects.push_back(std::move(root));
  }
  return Json{{"objects", std::move(objects)}}.dump();
}

// Holds the generated scene and the settings asset its links name, laid out as the asset database
// expects under its root, and removes the folder when it goes.
class BenchFolder {
 public:
  BenchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kivo-assets-bench-XXXXXX").string();
    // mkdtemp fills in the X's within the pattern's own buffer, so the pattern is the real path
    // only after the call.
    if (::mkdtemp(pattern.data())) path = pattern;
    std::filesystem::create_directories(path / "scenes");
    std::filesystem::create_directories(path / "resources/settings");
    std::ofstream(path / "scenes/Gen.json") << GenerateScene();
    std::ofstream(path / "resources/settings/Bench.json") << R"({"type": "BenchSettings", "fields": {"speed": 2}})";
  }
  ~BenchFolder() {
    std::error_code ec;
    // The overload with an error code reports a failed removal without throwing out of the
    // destructor.
    std::filesystem::remove_all(path, ec);
  }
  std::filesystem::path path;
};

// The scene file refers to these types by name, so they have to be registered before the first
// load.
void Setup(const BenchFolder& folder) {
  TypeRegistry::RegisterAsset<BenchSettings>("BenchSettings");
  TypeRegistry::RegisterComponent<BenchMover>("BenchMover");
  TypeRegistry::RegisterComponent<BenchLink>("BenchLink");
  AssetDatabase::Current().SetRoot(folder.path);
}

// Reading and parsing the file, then building the scene (and unloading the previous copy).
void BM_LoadScene500FromFile(benchmark::State& state) {
  BenchFolder folder;
  Engine engine;
  Setup(folder);
  auto& db = AssetDatabase::Current();
  for (auto _ : state) {
    std::ifstream in(folder.path / "scenes/Gen.json");
    std::stringstream text;
    text << in.rdbuf();
    db.RegisterSceneDocument("Gen", Json::parse(text.str()));
    if (!engine.LoadSceneNow("Gen")) state.SkipWithError("load failed");
    state.PauseTiming();
    db.RegisterSceneDocument("Gen", Json::object());  // drops the parsed document outside the timing
    engine.Frame();                                   // lets the engine compact what the last unload left
    state.ResumeTiming();
  }
  state.counters["objects"] = static_cast<double>(engine.liveObjectCount());
}
BENCHMARK(BM_LoadScene500FromFile)->Unit(benchmark::kMillisecond);

// The document read once (as repeated loads of one scene do): building only.
void BM_LoadScene500Cached(benchmark::State& state) {
  BenchFolder folder;
  Engine engine;
  Setup(folder);
  AssetDatabase::Current().RegisterScene("Gen");
  for (auto _ : state) {
    if (!engine.LoadSceneNow("Gen")) state.SkipWithError("load failed");
    state.PauseTiming();
    // Runs untimed for the same reason as in the benchmark above, so that one unload's leftovers
    // do not slow the next load.
    engine.Frame();
    state.ResumeTiming();
  }
  state.counters["objects"] = static_cast<double>(engine.liveObjectCount());
}
BENCHMARK(BM_LoadScene500Cached)->Unit(benchmark::kMillisecond);

// Parsing the text of every shipped scene into its document, as a scene load does on a first visit.
void BM_ParseShippedScenes(benchmark::State& state) {
  std::vector<std::string> texts;
  // The texts are read before the timed loop, so disk access stays out of the figure.
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(KIVO_ASSETS_DIR) / "scenes")) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    texts.push_back(text.str());
  }
  size_t bytes = 0;
  for (const auto& text : texts) bytes += text.size();
  for (auto _ : state) {
    for (const auto& text : texts) {
      auto document = ParseJsonDocument(text);
      // Keeps the compiler from dropping a parse whose result is not used. The document is
      // destroyed at the end of each pass, so freeing it is part of the time.
      benchmark::DoNotOptimize(document);
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["scenes"] = static_cast<double>(texts.size());
}
BENCHMARK(BM_ParseShippedScenes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
