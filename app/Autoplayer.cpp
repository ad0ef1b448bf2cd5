#include "app/Autoplayer.h"

#include <cmath>

#include "platform/assets/AssetDatabase.h"
#include "platform/engine/Log.h"
#include "platform/engine/Road.h"
#include "platform/input/Input.h"

namespace app {

using engine::ScriptedInput;
using Json = nlohmann::ordered_json;

namespace {
// Waits are seconds of game time, so a run on the wall clock plays the same road as simulated time.
constexpr float kDefaultTapWait = 20.0f;

bool Point(const Json& v, engine::Vec2& out) {
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return false;
  out = {v[0].get<float>(), v[1].get<float>()};
  return true;
}

bool Active(std::string_view path) {
  return ScriptedInput::FindActive(path) != nullptr;
}

// --- Checks: every field a step may carry, before anything reads it --------------------------------

constexpr double kMaxSeconds = 3600.0;
constexpr int64_t kMaxFrames = 1 << 20;

bool IsPath(const Json& v) {
  return v.is_string() && !v.get_ref<const std::string&>().empty();
}
bool IsSeconds(const Json& v) {
  return v.is_number() && std::isfinite(v.get<double>()) && v.get<double>() >= 0.0 && v.get<double>() <= kMaxSeconds;
}
bool IsFrames(const Json& v) {
  return v.is_number_integer() && v.get<int64_t>() >= 0 && v.get<int64_t>() <= kMaxFrames;
}
bool IsPoint(const Json& v) {
  return v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number() && std::isfinite(v[0].get<double>()) &&
         std::isfinite(v[1].get<double>()) && std::fabs(v[0].get<double>()) < 1e6 &&
         std::fabs(v[1].get<double>()) < 1e6;
}
bool IsPoints(const Json& v) {
  if (!v.is_array() || v.empty()) return false;
  for (const auto& p : v)
    if (!IsPoint(p)) return false;
  return true;
}
bool IsFlag(const Json& v) {
  return v.is_boolean();
}

struct FieldCheck {
  const char* field;
  bool (*valid)(const Json&);
  const char* expected;
};
constexpr FieldCheck kFieldChecks[] = {
    {"tap", IsPath, "an object path"},
    {"waitFor", IsPath, "an object path"},
    {"key", IsPath, "a key name"},
    {"optional", IsFlag, "true or false"},
    {"release", IsFlag, "true or false"},
    {"within", IsSeconds, "seconds from 0 to 3600"},
    {"timeout", IsSeconds, "seconds from 0 to 3600"},
    {"wait", IsSeconds, "seconds from 0 to 3600"},
    {"tapAt", IsPoint, "a point [x, y]"},
    {"press", IsPoint, "a point [x, y]"},
    {"drag", IsPoints, "a list of points [x, y]"},
    {"hold", IsFrames, "a whole number of frames"},
    {"frames", IsFrames, "a whole number of frames"},
};

// The first field of the steps that its reader could not take; "" when every field is sound.
std::string CheckSteps(const Json& steps) {
  if (!steps.is_array()) return "a play-through is a list of steps";
  for (size_t i = 0; i < steps.size(); ++i) {
    const Json& s = steps[i];
    const std::string where = "step " + std::to_string(i);
    if (!s.is_object()) return where + " is not an object";
    for (const auto& check : kFieldChecks) {
      auto it = s.find(check.field);
      if (it != s.end() && !check.valid(*it))
        return where + ": \"" + check.field + "\" expected " + check.expected + ", found " + it->dump();
    }
  }
  return "";
}

}  // namespace

// The scene's script, interrupted by a watcher's tap when a popup shows (never in the middle of a press).
class Autoplayer::Source final : public engine::InputSource {
 public:
  engine::InputSample Next() override {
    if (interrupt.done() && !script->pressed()) {
      for (const auto& w : watchers) {
        if (Active(w.when) && Active(w.tap)) {
          interrupt.TapOn(w.tap).Wait(10);
          break;
        }
      }
    }
    if (!interrupt.done()) return interrupt.Next();
    return script->Next();
  }
  std::vector<Watcher> watchers;
  std::shared_ptr<ScriptedInput> script = std::make_shared<ScriptedInput>();
  ScriptedInput interrupt;
};

Autoplayer::Autoplayer(engine::Engine& engine, const Json* watchers)
    : _engine(engine), _source(std::make_shared<Source>()) {
  if (watchers && watchers->contains("watch")) {
    const Json& list = (*watchers)["watch"];
    if (!list.is_array()) Fail("autoplay.json: \"watch\" expected a list of watchers");
    for (size_t i = 0; list.is_array() && i < list.size(); ++i) {
      const Json& w = list[i];
      if (!w.is_object() || !w.contains("when") || !IsPath(w["when"]) || !w.contains("tap") || !IsPath(w["tap"])) {
        Fail("autoplay.json: watch " + std::to_string(i) + ": expected {\"when\": path, \"tap\": path}, found " +
             w.dump());
        continue;
      }
      _source->watchers.push_back({w["when"].get<std::string>(), w["tap"].get<std::string>()});
    }
  }
  engine::InputSystem::Current().SetSource(_source);
  _sceneKey = engine.sceneLoaded().Add([this](const std::string& name) {
    const Json* doc = engine::AssetDatabase::Current().SceneDocument(name);
    static const Json none = Json::array();
    PlayScene(name, doc && doc->contains("autoplay") ? (*doc)["autoplay"] : none);
  });
}

void Autoplayer::Fail(const std::string& error) {
  engine::Log::Error("[AUTOPLAY] " + error);
  engine::Road::Note("error", error);
  _failed = true;
}

Autoplayer::~Autoplayer() {
  _engine.sceneLoaded().Remove(_sceneKey);
}

void Autoplayer::PlayScene(const std::string& scene, const Json& steps) {
  _source->script = std::make_shared<ScriptedInput>();
  std::string error;
  if (!AddSteps(*_source->script, steps, error)) Fail("scene " + scene + ", play-through: " + error);
}

bool Autoplayer::AddSteps(ScriptedInput& script, const Json& steps, std::string& error) {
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
    engine::Vec2 p;
    if (s.contains("tap")) {
      std::string path = s["tap"].get<std::string>();
      bool optional = s.value("optional", false);
      float within = s.value("within", optional ? 1.0f : kDefaultTapWait);
      script.WaitUntilSeconds([path] { return Active(path); }, within);
      script.TapOn(path);
      if (!optional) script.Wait(1);
    } else if (s.contains("waitFor")) {
      std::string path = s["waitFor"].get<std::string>();
      script.WaitUntilSeconds([path] { return Active(path); }, s.value("timeout", kDefaultTapWait));
    } else if (s.contains("wait")) {
      script.WaitSeconds(s["wait"].get<float>());
    } else if (s.contains("tapAt") && Point(s["tapAt"], p)) {
      script.Tap(p);
    } else if (s.contains("press") && Point(s["press"], p)) {
      script.Press(p);
    } else if (s.contains("hold")) {
      script.Hold(s["hold"].get<int>());
    } else if (s.contains("release")) {
      script.Release();
    } else if (s.contains("drag") && s["drag"].is_array()) {
      std::vector<engine::Vec2> points;
      for (const auto& q : s["drag"]) {
        if (!Point(q, p)) {
          error = where + ": a drag is a list of [x, y] points";
          return false;
        }
        points.push_back(p);
      }
      script.Drag(std::move(points), s.value("frames", 30));
      script.Release();
    } else if (s.contains("key")) {
      auto key = engine::KeyFromName(s["key"].get<std::string>());
      if (key == engine::KeyCode::None) {
        error = where + ": unknown key";
        return false;
      }
      script.Key(key, s.value("frames", 1));
    } else {
      error = where + " has no step this player knows";
      return false;
    }
  }
  return true;
}

}  // namespace app
