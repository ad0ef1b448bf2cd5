// Content that is damaged never hangs the game: the run ends at once with status 1 and an error line on
// the road that names the file, and for a field its object, component and field.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/engine/tests/TempFolder.h"
#include "tests/e2e/PlayRun.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Parsing throws on malformed or unreadable input, so an edit that starts from a bad file fails
// its case instead of writing an empty document. The ordered type keeps keys in file order, so a
// rewritten file differs from the original only in layout and in the damage.
Json ReadJson(const fs::path& file) {
  std::ifstream in(file);
  return Json::parse(in);
}
void WriteText(const fs::path& file, const std::string& text) {
  // The stream is a temporary: it is flushed and closed at the end of this statement, so the whole
  // text is in the file before the game is started on it.
  std::ofstream(file, std::ios::trunc) << text;
}

// The first object of a scene file with this name, searched depth first.
Json* ObjectNamed(Json& objects, const std::string& name) {
  for (auto& o : objects) {
    // An object is compared before its children, and its children before its next sibling. The
    // pointer returned points into the caller's document, so it holds only while that document
    // lives and its arrays are not resized.
    if (o.value("name", "") == name) return &o;
    if (o.contains("children"))
      if (Json* hit = ObjectNamed(o["children"], name)) return hit;
  }
  return nullptr;
}

// Sets one field of the first component of `type` on the named object of a scene file.
void SetSceneField(const fs::path& assets, const std::string& scene, const std::string& object, const std::string& type,
                   const std::string& field, Json value) {
  const fs::path file = assets / "scenes" / (scene + ".json");
  Json doc = ReadJson(file);
  Json* o = ObjectNamed(doc["objects"], object);
  // A fatal assertion leaves only this helper, not the test that called it. Since the file is
  // written last, a missing object leaves the scene as it was and marks the case failed.
  ASSERT_TRUE(o) << object;
  for (auto& c : (*o)["components"])
    if (c["type"] == type) c["fields"][field] = std::move(value);
  WriteText(file, doc.dump());
}

// Replaces one step of a scene's play-through (or the whole list when `step` is negative).
void SetPlayThrough(const fs::path& assets, const std::string& scene, int step, Json value) {
  const fs::path file = assets / "scenes" / (scene + ".json");
  Json doc = ReadJson(file);
  if (step < 0) {
    // The value is stored as given, whatever its type, so a case can put an object or an empty
    // list where the steps belong.
    doc["autoplay"] = std::move(value);
  } else {
    // Steps count from 0, as they do in the game's messages: the case that replaces step 1 expects
    // an error that says "step 1".
    doc["autoplay"][static_cast<size_t>(step)] = std::move(value);
  }
  WriteText(file, doc.dump());
}

// Edits one settings asset or other resource file in place.
void EditResource(const fs::path& assets, const std::string& resource, const std::function<void(Json&)>& edit) {
  // The resource is a path below `resources` without its extension, and may hold folders:
  // "settings/LevelsOrder/LevelsOrder" becomes resources/settings/LevelsOrder/LevelsOrder.json.
  const fs::path file = assets / "resources" / (resource + ".json");
  Json doc = ReadJson(file);
  // The edit changes the parsed document in place. Nothing is written until it returns, so an edit
  // that throws leaves the file untouched.
  edit(doc);
  WriteText(file, doc.dump());
}

// A FIFO in place of a file: opening it for reading would wait for a writer that never comes.
void ReplaceWithFifo(const fs::path& file) {
  // The file has to go first, because mkfifo fails with EEXIST when the path is already taken.
  fs::remove(file);
  ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
}

// One way to damage the content together with the error it must cause. The test body is the same
// for all of them, so a new case needs only a new value in one of the lists below.
struct Damage {
  const char* name;
  // Gets the case's own copy of the assets, which it may change freely, and an empty folder beside
  // it for files that lie outside the content.
  std::function<void(const fs::path& assets, const fs::path& outside)> apply;
  // Matched anywhere in the line's detail, so it can leave out a changing start or end, but it
  // must be specific enough that no other error would satisfy it.
  const char* error;   // a fragment of the road's error line
  // Left out by cases that fail while loading. Cases whose content loads well and fails only when
  // its steps are carried out pass false, which selects the second set of checks in the test.
  bool atLoad = true;  // nothing is played at all; else the run ends where the play-through fails
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of Damage. Without it
// a failing case would be shown as the raw bytes of the struct rather than by its name.
void PrintTo(const Damage& d, std::ostream* out) {
  *out << d.name;
}

class DamagedAssets : public ::testing::TestWithParam<Damage> {};

// Copies the content, damages the copy, plays one level from it and reads the outcome from the
// exit code and the road. The checks on the road then depend on whether the damage shows at load
// or during play.
TEST_P(DamagedAssets, EndTheRunWithAnErrorLineAndStatusOne) {
  engine::TempFolder folder("kivo-damaged");
  const fs::path assets = folder.Path() / "assets";
  const fs::path outside = folder.Path() / "outside";
  // Also makes the parent folder if needed, which the copy below relies on: fs::copy creates the
  // assets folder itself but not the folders above it.
  fs::create_directories(outside);
  fs::copy(KIVO_ASSETS_DIR, assets, fs::copy_options::recursive);
  // Runs on the copy and before the game starts, so the shared assets stay whole and no case sees
  // the damage of another.
  GetParam().apply(assets, outside);

  // Bounded past the game's own guard against a scene that never moves on, so that guard is what ends it.
  auto run = e2e::Play(folder.Path() / "data", {"--assets", assets.string(), "--levels", "1", "--seconds", "900"});
  // Does not stop the test on failure, so a wrong status is reported together with what the road
  // did or did not say.
  EXPECT_EQ(run.code, 1) << run.road;
  const auto lines = e2e::RoadLines(run.road);
  bool reported = false;
  // Both conditions must hold on the same line: the expected text on a line of another kind, or an
  // error with other text, does not count.
  for (const auto& line : lines)
    reported = reported || (line.kind == "error" && line.detail.find(GetParam().error) != std::string::npos);
  EXPECT_TRUE(reported) << run.road;
  if (GetParam().atLoad) {
    // Nothing is played after it: the run ended in the frame the load failed.
    for (const auto& line : lines) EXPECT_NE(line.kind, "level-start") << run.road;
    // The scan below is for failures during play, where scenes and levels may rightly have started
    // before the error.
    return;
  }
  // The run ended where the play-through failed: no scene or level comes after the error line.
  bool after = false;
  for (const auto& line : lines) {
    // Becomes true on the error line itself and stays true. That line passes the check below
    // because its own kind is "error".
    after = after || (line.kind == "error" && line.detail.find(GetParam().error) != std::string::npos);
    if (after) {
      // Lines of other kinds may still follow the error; only signs that the game went on playing
      // are refused.
      EXPECT_TRUE(line.kind != "scene" && line.kind != "level-start" && line.kind != "level-end") << run.road;
    }
  }
}

// With no name generator the cases are numbered from 0 in list order. Their own names hold spaces,
// which GoogleTest does not allow in a test name, so they appear through PrintTo instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedAssets,
    ::testing::Values(Damage{"truncated scene",
                             [](const fs::path& a, const fs::path&) {
                               const fs::path file = a / "scenes/MirrorScene.json";
                               std::string text;
                               {
                                 // The inner block closes the reader before the same file is
                                 // truncated and written again.
                                 std::ifstream in(file);
                                 text.assign(std::istreambuf_iterator<char>(in), {});
                               }
                               // Half of the text keeps the opening brace and loses the closing
                               // one, so the parser reaches the end of the file inside an open
                               // value.
                               WriteText(file, text.substr(0, text.size() / 2));
                             },
                             "scenes/MirrorScene.json: malformed JSON"},
                      Damage{"field of the wrong type",
                             [](const fs::path& a, const fs::path&) {
                               // The file stays valid JSON and the field keeps its name, so only
                               // the check of the field's type can refuse it. The string is not
                               // taken as a yes.
                               SetSceneField(a, "MirrorScene", "GameManager", "MirrorScene.GameManager",
                                             "forceLoadTapToPlay", "yes");
                             },
                             "scenes/MirrorScene.json: object 'GameManager' component 'MirrorScene.GameManager' field "
                             "'forceLoadTapToPlay': expected true or false"},
                      Damage{"reference to no object",
                             [](const fs::path& a, const fs::path&) {
                               SetSceneField(a, "MirrorScene", "GameManager", "MirrorScene.GameManager", "tapToPlay",
                                             "Canvas/Nowhere");
                             },
                             "field 'tapToPlay': names no target"},
                      Damage{"number out of range",
                             [](const fs::path& a, const fs::path&) {
                               // 1e300 is a finite double, so it is written and parsed as a normal
                               // JSON number, but it is far beyond the largest float, about
                               // 3.4e38. The message prints it back as 1e+300.
                               SetSceneField(a, "MirrorScene", "Main Camera", "Camera", "fieldOfView", 1e300);
                             },
                             "object 'Main Camera' component 'Camera' field 'fieldOfView': 1e+300 is out of range"},
                      Damage{"settings path outside the folder",
                             [](const fs::path& a, const fs::path&) {
                               // Counted from assets/resources, the two steps up reach the case's
                               // folder and then `outside`. No file is put there: the message
                               // expected is about the path, not about a file that was not found.
                               SetSceneField(a, "MirrorScene", "GameManager", "MirrorScene.GameManager", "gameSettings",
                                             "../../outside/GameSettings");
                             },
                             "'../../outside/GameSettings': not a path under the assets folder"},
                      Damage{"settings asset in a cycle",
                             [](const fs::path& a, const fs::path&) {
                               const fs::path file = a / "resources/settings/GameSettings.json";
                               Json doc = ReadJson(file);
                               // The shortest cycle there is: the asset refers to itself, so the
                               // chain in the message holds the same name twice.
                               doc["fields"]["levelOrders"] = "settings/GameSettings";
                               WriteText(file, doc.dump());
                             },
                             "is part of a cycle: settings/GameSettings -> settings/GameSettings"},
                      Damage{"settings asset linked from outside",
                             [](const fs::path& a, const fs::path& out) {
                               const fs::path file = a / "resources/settings/GameSettings.json";
                               // The content is kept intact and only moves, so the error can come
                               // from nothing but its place. The copy comes before the removal,
                               // and the removal before the link, since a link cannot be created
                               // over an existing file.
                               fs::copy_file(file, out / "GameSettings.json");
                               fs::remove(file);
                               fs::create_symlink(out / "GameSettings.json", file);
                             },
                             "resources/settings/GameSettings.json: leaves the assets folder"},
                      Damage{"objects nested too deep",
                             [](const fs::path& a, const fs::path&) {
                               const fs::path file = a / "scenes/MirrorScene.json";
                               Json doc = ReadJson(file);
                               // 20,000 levels, built as text: a nested value made in code would itself be deep to
                               // free.
                               std::string deep;
                               // Each round opens an object and an array, so 20,000 rounds nest
                               // 40,000 values, far past the limit of 576.
                               for (int i = 0; i < 20000; ++i) deep += R"({"name":"N","children":[)";
                               deep += R"({"name":"Leaf"})";
                               // Closes what the first loop opened, innermost first. The text is
                               // balanced and well formed, so depth is the only thing wrong with
                               // it.
                               for (int i = 0; i < 20000; ++i) deep += "]}";
                               std::string text = doc.dump();
                               // The searched text is 11 characters long, so the insertion lands
                               // just after the bracket, and the comma parts the new object from
                               // the first existing one. The search relies on dump() without an
                               // indent, which writes no space after the colon.
                               text.insert(text.find("\"objects\":[") + 11, deep + ",");
                               WriteText(file, text);
                             },
                             "scenes/MirrorScene.json: values nest deeper than 576 levels"},
                      Damage{"backend settings truncated",
                             [](const fs::path& a, const fs::path&) {
                               // Ends after a key, with no colon, value or closing brace.
                               WriteText(a / "resources/KivoPlatformSettings.json", "{\"type\"");
                             },
                             "resources/KivoPlatformSettings.json: malformed JSON"},
                      Damage{"scene file that is a FIFO",
                             [](const fs::path& a, const fs::path&) { ReplaceWithFifo(a / "scenes/MirrorScene.json"); },
                             "scenes/MirrorScene.json: is not a regular file"},
                      Damage{"settings asset that is a folder",
                             [](const fs::path& a, const fs::path&) {
                               // The folder takes the file's exact name, so the path still exists
                               // and only its kind is wrong. The file must be gone before a folder
                               // can be created there.
                               fs::remove(a / "resources/KivoPlatformSettings.json");
                               fs::create_directory(a / "resources/KivoPlatformSettings.json");
                             },
                             "resources/KivoPlatformSettings.json: is a folder, not a file"},
                      Damage{"level order naming no built-in scene",
                             [](const fs::path& a, const fs::path&) {
                               EditResource(a, "settings/LevelsOrder/LevelsOrder", [](Json& d) {
                                 // Index 5 is the sixth entry, and the message must name that
                                 // index, so the error leads to the entry and not just to the
                                 // list.
                                 d["fields"]["levelsOrder"]["scenesName"][5] = "NoSuchScene";
                               });
                             },
                             "resources/settings/LevelsOrder/LevelsOrder.json: levelsOrder.scenesName[5] names no "
                             "built-in scene 'NoSuchScene'"}));

// Animator controllers name their states and parameters: a name that refers to nothing fails the load.
INSTANTIATE_TEST_SUITE_P(
    Animators, DamagedAssets,
    ::testing::Values(
        Damage{"transition to no state",
               [](const fs::path& a, const fs::path&) {
                 EditResource(a, "Animators/MirrorScene/Mother", [](Json& d) {
                   // Replaces all transitions of the first state, which the message calls 'Idle'.
                   // The condition is kept valid, so the unknown target is the only error.
                   d["fields"]["layers"][0]["states"][0]["transitions"] =
                       Json::parse(R"([{"to": "Nowhere", "conditions": [{"parameter": "Happy", "mode": "If"}]}])");
                 });
               },
               "resources/Animators/MirrorScene/Mother.json: layer 'Base Layer' state 'Idle': transition to unknown "
               "state 'Nowhere'"},
        Damage{"default state that is none of its states",
               [](const fs::path& a, const fs::path&) {
                 EditResource(a, "Animators/MirrorScene/Mother",
                              [](Json& d) { d["fields"]["layers"][0]["defaultState"] = "Asleep"; });
               },
               "resources/Animators/MirrorScene/Mother.json: layer 'Base Layer': default state 'Asleep' is not one of "
               "its states"},
        Damage{"condition on no parameter",
               [](const fs::path& a, const fs::path&) {
                 EditResource(a, "Animators/MirrorScene/Mother", [](Json& d) {
                   // The reverse of the first case: here the target state exists and the
                   // condition's parameter does not.
                   d["fields"]["layers"][0]["states"][0]["transitions"] =
                       Json::parse(R"([{"to": "Happy", "conditions": [{"parameter": "Laugh", "mode": "If"}]}])");
                 });
               },
               "state 'Idle': condition on unknown parameter 'Laugh'"}));

// The play-throughs carried by the scene files and the popup watchers beside them.
INSTANTIATE_TEST_SUITE_P(
    PlayThroughs, DamagedAssets,
    ::testing::Values(
        Damage{"tap on no path",
               [](const fs::path& a, const fs::path&) {
                 SetPlayThrough(a, "MirrorScene", 0, Json::parse(R"({"tap": null})"));
               },
               "scene MirrorScene, play-through: step 0: \"tap\" expected an object path, found null"},
        Damage{"wait of words",
               [](const fs::path& a, const fs::path&) {
                 SetPlayThrough(a, "MirrorScene", 1, Json::parse(R"({"wait": "long"})"));
               },
               "step 1: \"wait\" expected seconds from 0 to 3600, found \"long\""},
        Damage{"hold past any frame count",
               [](const fs::path& a, const fs::path&) {
                 // 1e30 has no fraction, yet it exceeds what a 64-bit integer holds, about 9.2e18.
                 // Converting it unchecked would be undefined behaviour in C++, so the range has
                 // to be tested on the floating-point value.
                 SetPlayThrough(a, "MirrorScene", 0, Json::parse(R"({"hold": 1e30})"));
               },
               "step 0: \"hold\" expected a whole number of frames or an object path, found 1e+30"},
        Damage{"drag through a word",
               [](const fs::path& a, const fs::path&) {
                 // The first point is valid and the second element is neither a point nor a path,
                 // so the case passes only if the elements after the first are checked too.
                 SetPlayThrough(a, "MirrorScene", 0, Json::parse(R"({"drag": [[1, 2], 5]})"));
               },
               "step 0: \"drag\" expected a list of points [x, y] and object paths"},
        Damage{"optional as a word",
               [](const fs::path& a, const fs::path&) {
                 SetPlayThrough(a, "MirrorScene", 0, Json::parse(R"({"tap": "Canvas/TapToPlay", "optional": "yes"})"));
               },
               "step 0: \"optional\" expected true or false"},
        Damage{"play-through that is no list",
               [](const fs::path& a, const fs::path&) {
                 // A single step, well formed as such, stands where the list belongs; -1 replaces
                 // the list as a whole.
                 SetPlayThrough(a, "MirrorScene", -1, Json::parse(R"({"tap": "x"})"));
               },
               "scene MirrorScene, play-through: a play-through is a list of steps"},
        Damage{"watcher of the wrong types",
               [](const fs::path& a, const fs::path&) {
                 // Written whole, since this file lies at the top of the assets and not under
                 // `scenes` or `resources`, where the helpers look. The message repeats the
                 // watcher as it was found.
                 WriteText(a / "autoplay.json", R"({"watch":[{"when":5,"tap":null}]})");
               },
               "autoplay.json: watch 0: expected {\"when\": path, \"tap\": path}, found {\"when\":5,\"tap\":null}"},
        Damage{"watchers in a FIFO", [](const fs::path& a, const fs::path&) { ReplaceWithFifo(a / "autoplay.json"); },
               "autoplay.json: cannot be read as a file"},
        Damage{"tap on an object that never shows",
               [](const fs::path& a, const fs::path&) {
                 // The step is well formed, so it passes the load and fails only when its turn
                 // comes. It sets no time limit of its own, and the message gives 20 s.
                 SetPlayThrough(a, "MirrorScene", 3, Json::parse(R"({"tap": "Canvas/NoSuchButton"})"));
               },
               "scene MirrorScene, play-through: step 3: 'Canvas/NoSuchButton' did not show within 20 s", false},
        Damage{"wait for an object that never shows",
               [](const fs::path& a, const fs::path&) {
                 // Sets its own limit, and the message must show that 5 in place of the 20 s of
                 // the case above.
                 SetPlayThrough(a, "MirrorScene", 1, Json::parse(R"({"waitFor": "Canvas/Nowhere", "timeout": 5})"));
               },
               "scene MirrorScene, play-through: step 1: 'Canvas/Nowhere' did not show within 5 s", false},
        Damage{"no play-through",
               [](const fs::path& a, const fs::path&) {
                 const fs::path file = a / "scenes/MirrorScene.json";
                 Json doc = ReadJson(file);
                 // Removes the key itself, while the next case keeps it with an empty list. Both
                 // must end in the same message.
                 doc.erase("autoplay");
                 WriteText(file, doc.dump());
               },
               "scene MirrorScene, play-through: it is missing or has no steps", false},
        Damage{"empty play-through",
               [](const fs::path& a, const fs::path&) { SetPlayThrough(a, "MirrorScene", -1, Json::array()); },
               "scene MirrorScene, play-through: it is missing or has no steps", false},
        Damage{"no consent watcher",
               [](const fs::path& a, const fs::path&) { WriteText(a / "autoplay.json", R"({"watch": []})"); },
               "scene SplashScreen: nothing moved the game on for 600 s of game time", false}));

}  // namespace
