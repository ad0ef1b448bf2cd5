/*
 * Turns the JSON steps of a scene into queued pointer, key and typing input, and feeds that to the
 * input system. On a scene load PlayScene makes a fresh ScriptedInput, and AddSteps checks the
 * fields of all steps before ReadSteps hands each one to the Add function of its kind. Those
 * functions append to the script without acting, so objects are looked up later, while the script
 * plays. Source stands between the script and the input system, where a watcher's tap or a
 * full-screen ad can hold the script up. Errors in reading and in playing both end in Fail, which
 * sets the flag that failed() returns.
 */
#include "app/Autoplayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "flow/FlowScenes.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/engine/Log.h"
#include "platform/engine/ObjectPath.h"
#include "platform/engine/Road.h"
#include "platform/input/Input.h"
#include "platform/services/MediationSdk.h"

namespace app {

using engine::ObjectPath;
using engine::ScriptedInput;
using engine::Vec2;
using engine::Vec3;
using Json = nlohmann::ordered_json;

namespace {
// Waits are seconds of game time, so a run on the wall clock plays the same road as simulated time.
constexpr float kDefaultTapWait = 20.0f;
constexpr int kDefaultDragFrames = 30;
constexpr int kDefaultStrokeFrames = 60;
constexpr int kStrokeFramesPerRow = 30;

// Leaves `out` alone when it returns false, so a caller can try the point form first and then go
// on to another, as AddPress and AddDrag do with paths.
bool Point(const Json& v, Vec2& out) {
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return false;
  out = {v[0].get<float>(), v[1].get<float>()};
  return true;
}

bool Point3(const Json& v, Vec3& out) {
  // The two-number form gets z = 0: [0.1, 0.5] becomes (0.1, 0.5, 0).
  Vec2 p;
  if (Point(v, p)) {
    out = Vec3(p, 0.0f);
    return true;
  }
  if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) return false;
  out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
  return true;
}

// The test for the key comes first because operator[] on a const Json has no defined result for a
// missing key. A value of the wrong type gives the fallback too, but CheckSteps has turned such a
// step away by then.
float Number(const Json& s, const char* key, float fallback) {
  return s.contains(key) && s[key].is_number() ? s[key].get<float>() : fallback;
}
int Integer(const Json& s, const char* key, int fallback) {
  return s.contains(key) && s[key].is_number_integer() ? s[key].get<int>() : fallback;
}
bool Flag(const Json& s, const char* key, bool fallback) {
  return s.contains(key) && s[key].is_boolean() ? s[key].get<bool>() : fallback;
}

// "'A', 'B' did not show within 20 s": a required object that never came fails the play-through.
std::string NeverShowed(const std::vector<std::string>& paths, double seconds) {
  std::string names;
  for (const auto& p : paths) names += (names.empty() ? "'" : ", '") + p + "'";
  char within[32];
  // "%g" drops trailing zeros, so 20 reads "20" and 1.5 reads "1.5", where std::to_string would
  // print six decimals.
  std::snprintf(within, sizeof within, "%g", seconds);
  return names + " did not show within " + within + " s";
}

// Waits (at most `seconds`) until every named object is active; the lookups are cached, not searched
// every frame. When `required`, the bound running out fails the play-through.
void WaitForActive(ScriptedInput& script, const std::vector<std::string>& paths, float seconds, bool required = true) {
  // The condition is run long after this function has returned, so it owns its lookups through
  // shared pointers; copies of the lambda then share the same cached objects.
  std::vector<std::shared_ptr<ObjectPath>> objects;
  for (const auto& p : paths) objects.push_back(std::make_shared<ObjectPath>(p));
  script.WaitUntilSeconds(
      [objects] {
        // All objects have to be active at the same check: one that shows and hides again before
        // the others come does not count.
        return std::all_of(objects.begin(), objects.end(), [](const auto& o) { return o->Active() != nullptr; });
      },
      seconds, required ? NeverShowed(paths, seconds) : std::string());
}

// One kind of step: the member that names it, and how it goes into the script.
struct StepKind {
  const char* key;
  // On failure `error` gets the reason without the step's number, which ReadSteps puts in front.
  std::function<bool(const Json& step, ScriptedInput& script, std::string& error)> add;
};

bool AddTap(const Json& s, ScriptedInput& script, std::string& error) {
  // The comma expression stores the message and yields false, so one return does both; the other
  // Add functions use the same form. Reading s["tap"] is sound because ReadSteps picked this
  // function by that member.
  if (!s["tap"].is_string()) return (error = "\"tap\" names an object by its path", false);
  std::string path = s["tap"].get<std::string>();
  bool optional = Flag(s, "optional", false);
  // Not showing is a normal outcome for an optional tap, so it waits 1 s instead of 20 and its
  // wait carries no failure text. A "within" in the step replaces either bound.
  WaitForActive(script, {path}, Number(s, "within", optional ? 1.0f : kDefaultTapWait), !optional);
  if (optional) {
    script.TapOnIfShown(path);
  } else {
    script.TapOn(path).Wait(1);
  }
  return true;
}

bool AddType(const Json& s, ScriptedInput& script, std::string& error) {
  if (!s["type"].is_string() || !s.contains("into") || !s["into"].is_string())
    return (error = "a typing step is {\"type\": text, \"into\": the field's path}", false);
  std::string field = s["into"].get<std::string>();
  WaitForActive(script, {field}, Number(s, "within", kDefaultTapWait));
  script.TapOn(field).Wait(1);
  // The newline is what ends the edit: "Mia" is typed as "Mia\n" unless "submit" is false.
  script.Type(s["type"].get<std::string>() + (Flag(s, "submit", true) ? "\n" : "")).Wait(1);
  return true;
}

bool AddPress(const Json& s, ScriptedInput& script, std::string& error) {
  Vec2 p;
  // A point has no object to wait for, so it is pressed as soon as the script gets here, and
  // "within" matters only to the path form below.
  if (Point(s["press"], p)) {
    script.Press(p);
    return true;
  }
  if (!s["press"].is_string()) return (error = "\"press\" is an object's path or an [x, y] point", false);
  std::string path = s["press"].get<std::string>();
  WaitForActive(script, {path}, Number(s, "within", kDefaultTapWait));
  script.PressOn(path);
  return true;
}

bool AddHold(const Json& s, ScriptedInput& script, std::string& error) {
  const Json& v = s["hold"];
  // A bare number neither presses nor releases: it keeps the pointer as the earlier steps left it.
  // The path form below is complete in itself, from press to release.
  if (v.is_number_integer()) {
    script.Hold(v.get<int>());
    return true;
  }
  if (!v.is_string()) return (error = "\"hold\" is a number of frames or an object's path", false);
  std::string path = v.get<std::string>();
  WaitForActive(script, {path}, Number(s, "within", kDefaultTapWait));
  script.PressOn(path);
  // "frames" wins when both lengths are given; with neither, the hold lasts 1 s.
  if (s.contains("frames")) {
    script.Hold(Integer(s, "frames", 1));
  } else {
    script.HoldFor(Number(s, "seconds", 1.0f));
  }
  script.Release();
  return true;
}

bool AddRelease(const Json&, ScriptedInput& script, std::string&) {
  script.Release();
  return true;
}

bool AddDrag(const Json& s, ScriptedInput& script, std::string& error) {
  const Json& v = s["drag"];
  if (!v.is_array() || v.empty()) return (error = "a drag is a list of [x, y] points and object paths", false);
  std::vector<ScriptedInput::Anchor> anchors;
  // `anchors` keeps the whole drag in order, while `objects` gathers just the paths, so that a
  // single wait can cover them.
  std::vector<std::string> objects;
  for (const auto& q : v) {
    Vec2 p;
    if (Point(q, p)) {
      anchors.push_back(ScriptedInput::Anchor::At(p));
    } else if (q.is_string()) {
      anchors.push_back(ScriptedInput::Anchor::On(q.get<std::string>()));
      objects.push_back(q.get<std::string>());
    } else {
      return (error = "a drag is a list of [x, y] points and object paths", false);
    }
  }
  // The wait comes before the press, so the drag does not set out for a target that has yet to
  // show. A drag made of points alone starts at once.
  if (!objects.empty()) WaitForActive(script, objects, Number(s, "within", kDefaultTapWait));
  script.DragThrough(std::move(anchors), Integer(s, "frames", kDefaultDragFrames));
  if (Flag(s, "release", true)) script.Release();
  return true;
}

// A zigzag over the rectangle of two corners, in `rows` rows from the first corner's side.
std::vector<Vec3> Zigzag(const Vec3& a, const Vec3& b, int rows) {
  std::vector<Vec3> out;
  for (int r = 0; r < rows; ++r) {
    // `t` goes from 0 at the first corner's y to 1 at the second's. A single row runs through the
    // middle, since rows - 1 would be a division by zero. Corners (0, 0) and (1, 1) in 3 rows give
    // (0, 0), (1, 0), (1, 0.5), (0, 0.5), (0, 1), (1, 1).
    float t = rows == 1 ? 0.5f : static_cast<float>(r) / static_cast<float>(rows - 1);
    float y = a.y + (b.y - a.y) * t;
    // Odd rows run backwards, so a row starts on the side where the last one ended and the pointer
    // moves in y alone between them.
    float from = r % 2 == 0 ? a.x : b.x, to = r % 2 == 0 ? b.x : a.x;
    out.push_back({from, y, a.z});
    out.push_back({to, y, a.z});
  }
  return out;
}

bool AddStroke(const Json& s, ScriptedInput& script, std::string& error) {
  if (!s["stroke"].is_string()) return (error = "\"stroke\" names the object it goes over", false);
  std::string object = s["stroke"].get<std::string>();
  std::vector<Vec3> path;
  if (s.contains("path") && s["path"].is_array()) {
    for (const auto& q : s["path"]) {
      Vec3 p;
      if (!Point3(q, p)) return (error = "a stroke's path is a list of [x, y] or [x, y, z] points", false);
      path.push_back(p);
    }
  }
  if (path.empty()) return (error = "a stroke needs a \"path\" of points", false);
  static const std::pair<const char*, ScriptedInput::PathSpace> kSpaces[] = {
      {"surface", ScriptedInput::PathSpace::Surface},
      {"local", ScriptedInput::PathSpace::Local},
      {"pixels", ScriptedInput::PathSpace::Pixels}};
  std::string spaceName = s.contains("space") && s["space"].is_string() ? s["space"].get<std::string>() : "surface";
  const auto* space =
      std::find_if(std::begin(kSpaces), std::end(kSpaces), [&](const auto& e) { return spaceName == e.first; });
  if (space == std::end(kSpaces)) return (error = "a stroke's space is \"surface\", \"local\" or \"pixels\"", false);
  int rows = Integer(s, "rows", 0);
  int frames = kDefaultStrokeFrames;
  // Without "rows", or with 0, the path is followed as it was given, whatever its number of
  // points.
  if (rows > 0) {
    if (path.size() != 2) return (error = "a stroke with rows has a path of two corners", false);
    path = Zigzag(path[0], path[1], rows);
    // Keeps the pace the same for any number of rows: 6 rows take 180 frames. This is still just
    // the fallback for a "frames" in the step.
    frames = kStrokeFramesPerRow * rows;
  }
  WaitForActive(script, {object}, Number(s, "within", kDefaultTapWait));
  script.Stroke(object, std::move(path), space->second, Integer(s, "frames", frames));
  return true;
}

bool AddWaitFor(const Json& s, ScriptedInput& script, std::string& error) {
  if (!s["waitFor"].is_string()) return (error = "\"waitFor\" names an object by its path", false);
  const std::string path = s["waitFor"].get<std::string>();
  auto object = std::make_shared<ObjectPath>(path);
  bool active = Flag(s, "active", true);
  const float timeout = Number(s, "timeout", kDefaultTapWait);
  // Waiting for an object to go away passes no failure text, so one that is still there at the
  // timeout does not fail the play-through and the next step follows.
  script.WaitUntilSeconds([object, active] { return (object->Active() != nullptr) == active; }, timeout,
                          active ? NeverShowed({path}, timeout) : std::string());
  return true;
}

bool AddWait(const Json& s, ScriptedInput& script, std::string& error) {
  if (!s["wait"].is_number()) return (error = "\"wait\" is a number of seconds", false);
  script.WaitSeconds(s["wait"].get<float>());
  return true;
}

bool AddTapAt(const Json& s, ScriptedInput& script, std::string& error) {
  Vec2 p;
  // No wait is queued here, so a step before this one has to make sure that the screen is ready
  // for the tap.
  if (!Point(s["tapAt"], p)) return (error = "\"tapAt\" is an [x, y] point", false);
  script.Tap(p);
  return true;
}

bool AddKey(const Json& s, ScriptedInput& script, std::string& error) {
  // KeyCode::None stands for both a value that is not a string and a name that is not known, so
  // one test below covers the two.
  auto key = s["key"].is_string() ? engine::KeyFromName(s["key"].get<std::string>()) : engine::KeyCode::None;
  if (key == engine::KeyCode::None) return (error = "unknown key", false);
  script.Key(key, Integer(s, "frames", 1));
  return true;
}

// In this order: a step is of the first kind whose member it has ("release" last, since a drag may carry one).
const StepKind kStepKinds[] = {
    {"tap", AddTap},     {"type", AddType},     {"press", AddPress},     {"hold", AddHold},
    {"drag", AddDrag},   {"stroke", AddStroke}, {"waitFor", AddWaitFor}, {"wait", AddWait},
    {"tapAt", AddTapAt}, {"key", AddKey},       {"release", AddRelease},
};

// --- Checks: every field a step may carry, before anything reads it --------------------------------

constexpr double kMaxSeconds = 3600.0;
// 1048576, small enough that Integer can read the value as an int and that kStrokeFramesPerRow *
// rows, at most 31457280, does not overflow.
constexpr int64_t kMaxFrames = 1 << 20;

bool IsPath(const Json& v) {
  return v.is_string() && !v.get_ref<const std::string&>().empty();
}
// Unlike a path, a text may be empty: typing "" with "submit" on still sends the newline.
bool IsText(const Json& v) {
  return v.is_string();
}
bool IsSeconds(const Json& v) {
  // The type test has to come first, because get<double>() throws on a value that is not a number.
  return v.is_number() && std::isfinite(v.get<double>()) && v.get<double>() >= 0.0 && v.get<double>() <= kMaxSeconds;
}
bool IsFrames(const Json& v) {
  // 30.0 is refused, since the parser stores it as floating point. An unsigned value of 2^63 or
  // more turns negative as int64_t and fails the lower bound.
  return v.is_number_integer() && v.get<int64_t>() >= 0 && v.get<int64_t>() <= kMaxFrames;
}
bool IsCoordinate(const Json& v) {
  return v.is_number() && std::isfinite(v.get<double>()) && std::fabs(v.get<double>()) < 1e6;
}
// Three numbers are let through for the sake of stroke paths; "press", "tapAt" and "drag" share
// this check and turn a third number away later, through Point.
bool IsPoint(const Json& v) {
  return v.is_array() && (v.size() == 2 || v.size() == 3) && std::all_of(v.begin(), v.end(), IsCoordinate);
}
bool IsPathOrPoint(const Json& v) {
  return IsPath(v) || IsPoint(v);
}
bool IsFramesOrPath(const Json& v) {
  return IsFrames(v) || IsPath(v);
}
bool IsPoints(const Json& v) {
  // std::all_of is true for an empty list, so emptiness needs its own test.
  return v.is_array() && !v.empty() && std::all_of(v.begin(), v.end(), IsPoint);
}
bool IsPointsOrPaths(const Json& v) {
  return v.is_array() && !v.empty() && std::all_of(v.begin(), v.end(), IsPathOrPoint);
}
bool IsFlag(const Json& v) {
  return v.is_boolean();
}

// Checks go by field name, whatever the kind of step, so a name has to take the same values in all
// kinds that use it.
struct FieldCheck {
  const char* field;
  bool (*valid)(const Json&);
  const char* expected;
};
// A field that is not in this table passes unchecked and is left to its reader and to the catch in
// AddSteps, so a new field needs a row here.
constexpr FieldCheck kFieldChecks[] = {
    {"tap", IsPath, "an object path"},
    {"waitFor", IsPath, "an object path"},
    {"key", IsPath, "a key name"},
    {"type", IsText, "a text"},
    {"into", IsPath, "an object path"},
    {"stroke", IsPath, "an object path"},
    {"space", IsPath, "a space name"},
    {"optional", IsFlag, "true or false"},
    {"release", IsFlag, "true or false"},
    {"submit", IsFlag, "true or false"},
    {"active", IsFlag, "true or false"},
    {"within", IsSeconds, "seconds from 0 to 3600"},
    {"timeout", IsSeconds, "seconds from 0 to 3600"},
    {"wait", IsSeconds, "seconds from 0 to 3600"},
    {"seconds", IsSeconds, "seconds from 0 to 3600"},
    {"tapAt", IsPoint, "a point [x, y]"},
    {"press", IsPathOrPoint, "an object path or a point [x, y]"},
    {"drag", IsPointsOrPaths, "a list of points [x, y] and object paths"},
    {"path", IsPoints, "a list of points"},
    {"hold", IsFramesOrPath, "a whole number of frames or an object path"},
    {"frames", IsFrames, "a whole number of frames"},
    {"rows", IsFrames, "a whole number of rows"},
};

// The first field of the steps that its reader could not take; "" when every field is sound.
std::string CheckSteps(const Json& steps) {
  if (!steps.is_array()) return "a play-through is a list of steps";
  for (size_t i = 0; i < steps.size(); ++i) {
    const Json& s = steps[i];
    // Steps count from 0, here and in ReadSteps, so the second step of a list is "step 1".
    const std::string where = "step " + std::to_string(i);
    if (!s.is_object()) return where + " is not an object";
    for (const auto& check : kFieldChecks) {
      // An absent field is no error here; whether a step needs it is for its Add function to say.
      auto it = s.find(check.field);
      // A "within" of -1 in the third step gives: step 2: "within" expected seconds from 0 to
      // 3600, found -1.
      if (it != s.end() && !check.valid(*it))
        return where + ": \"" + check.field + "\" expected " + check.expected + ", found " + it->dump();
    }
  }
  return "";
}

// Both objects have to be active before the tap is made, so a popup whose button has yet to show
// is left for a later frame.
struct Watcher {
  ObjectPath when;
  ObjectPath tap;
};

// An interstitial or rewarded ad covers the whole screen: nothing under it can be touched.
bool FullScreenAdShows() {
  auto sdk = services::MediationSdk::Current();
  return sdk && !sdk->ShownAdUnit().empty();
}

}  // namespace

// The scene's script, interrupted by a watcher's tap when a popup shows (never in the middle of a press).
// While a full-screen ad shows, nothing goes on: the pointer stays as it was until the ad is closed.
class Autoplayer::Source final : public engine::InputSource {
 public:
  engine::InputSample Next() override {
    if (FullScreenAdShows()) {
      // The sample repeats the pointer of whichever script was playing, without calling its Next.
      // A default sample would lift a finger in the middle of a drag.
      const ScriptedInput& playing = interrupt.done() ? *script : interrupt;
      engine::InputSample held;
      held.pressed = playing.pressed();
      held.position = playing.position();
      return held;
    }
    // Watchers are looked at only between taps of their own and while the script's pointer is up.
    // The first match in file order wins; another popup gets its turn once this interrupt is done.
    if (interrupt.done() && !script->pressed()) {
      for (auto& w : watchers) {
        if (w.when.Active() && w.tap.Active()) {
          // The added wait keeps `interrupt` busy after the tap, so the same popup is not tapped
          // again at once while it may still be closing.
          interrupt.TapOn(w.tap.path()).Wait(10);
          break;
        }
      }
    }
    // The script's Next is not called meanwhile, so it goes on afterwards from the step where it
    // stood.
    if (!interrupt.done()) return interrupt.Next();
    return script->Next();
  }
  std::vector<Watcher> watchers;
  // Starts as an empty script, not null, because Next and PlayScene use it without a test, even
  // before the first scene has loaded.
  std::shared_ptr<ScriptedInput> script = std::make_shared<ScriptedInput>();
  ScriptedInput interrupt;
};

Autoplayer::Autoplayer(engine::Engine& engine, const Json* watchers)
    : _engine(engine), _source(std::make_shared<Source>()) {
  if (watchers && watchers->contains("watch")) {
    const Json& list = (*watchers)["watch"];
    if (!list.is_array()) Fail("autoplay.json: \"watch\" expected a list of watchers");
    // The array test is repeated because Fail returns to its caller; without it an object under
    // "watch" would be walked as if it were a list.
    for (size_t i = 0; list.is_array() && i < list.size(); ++i) {
      const Json& w = list[i];
      if (!w.is_object() || !w.contains("when") || !IsPath(w["when"]) || !w.contains("tap") || !IsPath(w["tap"])) {
        Fail("autoplay.json: watch " + std::to_string(i) + ": expected {\"when\": path, \"tap\": path}, found " +
             w.dump());
        // The remaining watchers are still read, so one run reports all the bad entries, although
        // failed() is already true.
        continue;
      }
      _source->watchers.push_back({ObjectPath(w["when"].get<std::string>()), ObjectPath(w["tap"].get<std::string>())});
    }
  }
  engine::InputSystem::Current().SetSource(_source);
  _sceneKey = engine.sceneLoaded().Add([this](const std::string& name) {
    const Json* doc = engine::AssetDatabase::Current().SceneDocument(name);
    // A named constant, so that both arms of the conditional below are const lvalues and the
    // scene's steps are passed on without a copy. A scene without "autoplay" thus arrives as an
    // empty list, which PlayScene judges.
    static const Json none = Json::array();
    PlayScene(name, doc && doc->contains("autoplay") ? (*doc)["autoplay"] : none);
  });
}

// Records the error and returns, so callers have to stop by themselves where they must. The flag
// is never cleared: a later scene that plays well does not undo it.
void Autoplayer::Fail(const std::string& error) {
  engine::Log::Error("[AUTOPLAY] " + error);
  engine::Road::Note("error", error);
  _failed = true;
}

Autoplayer::~Autoplayer() {
  // The listener holds `this`, so it has to go before the object does.
  _engine.sceneLoaded().Remove(_sceneKey);
}

void Autoplayer::PlayScene(const std::string& scene, const Json& steps) {
  // Filled aside at first, because the old script is still needed to tell whether and where its
  // pointer is down.
  auto next = std::make_shared<ScriptedInput>();
  // A finger still down when the scene changed (a drag the load cut short) lifts where it is first: a
  // press straight after it would read as the same touch going on, and the new scene's first tap would
  // tap nothing.
  if (_source->script->pressed()) next->Press(_source->script->position()).Release();
  next->SetFailureHandler(
      [this, scene](const std::string& error) { Fail("scene " + scene + ", play-through: " + error); });
  // An optional step skipped on every visit of a scene says so on the first.
  next->SetSkipHandler([this, scene](const std::string& warning) {
    // insert() reports whether the pair is new, so the set is both record and test. The scene is
    // part of the key, so the same warning from another scene is still logged.
    if (_skipsLogged.insert(scene + '\n' + warning).second) engine::Log::Warning(warning);
  });
  // Swapped in before the steps are judged, so that a scene whose steps are refused does not go on
  // with the script of the scene before it.
  _source->script = std::move(next);
  // Only the start-up scenes move on by themselves; any other scene without steps would wait for ever.
  if (!kivo::FlowScenes::IsStartUp(scene) && steps.is_array() && steps.empty()) {
    Fail("scene " + scene + ", play-through: it is missing or has no steps");
    return;
  }
  std::string error;
  // An "autoplay" that is not a list passes the test above and is refused here by CheckSteps; an
  // empty list from a start-up scene adds nothing and succeeds.
  if (!AddSteps(*_source->script, steps, error)) Fail("scene " + scene + ", play-through: " + error);
}

bool Autoplayer::AddSteps(ScriptedInput& script, const Json& steps, std::string& error) {
  // All steps are checked before the first is queued, so a bad field in the last one leaves the
  // script without any of them.
  error = CheckSteps(steps);
  if (!error.empty()) return false;
  try {
    return ReadSteps(script, steps, error);
  } catch (const Json::exception& e) {
    // A field no check knows of yet: still an error of the play-through, not of the game.
    error = std::string("cannot be read: ") + e.what();
    return false;
  }
}

bool Autoplayer::ReadSteps(ScriptedInput& script, const Json& steps, std::string& error) {
  for (size_t i = 0; i < steps.size(); ++i) {
    const Json& s = steps[i];
    std::string where = "step " + std::to_string(i);
    if (!s.is_object()) {
      error = where + " is not an object";
      return false;
    }
    const auto* kind = std::find_if(std::begin(kStepKinds), std::end(kStepKinds),
                                    [&s](const StepKind& k) { return s.contains(k.key); });
    if (kind == std::end(kStepKinds)) {
      error = where + " has no step this player knows";
      return false;
    }
    std::string why;
    // Set before the step is added, so that what it queues carries its name and a wait that fails
    // much later can still say which step it was.
    script.Label(where);
    if (!kind->add(s, script, why)) {
      error = where + ": " + why;
      return false;
    }
  }
  // Clears the label, so that anything queued after the list is not put down to its last step.
  script.Label({});
  return true;
}

}  // namespace app
