#include "app/Autoplayer.h"

#include "platform/assets/AssetDatabase.h"
#include "platform/engine/Log.h"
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
  if (watchers && watchers->contains("watch") && (*watchers)["watch"].is_array()) {
    for (const auto& w : (*watchers)["watch"]) {
      if (w.is_object() && w.value("when", "") != "" && w.value("tap", "") != "") {
        _source->watchers.push_back({w["when"].get<std::string>(), w["tap"].get<std::string>()});
      }
    }
  }
  engine::InputSystem::Current().SetSource(_source);
  _sceneKey = engine.sceneLoaded().Add([this](const std::string& name) {
    const Json* doc = engine::AssetDatabase::Current().SceneDocument(name);
    static const Json none = Json::array();
    PlayScene(doc && doc->contains("autoplay") ? (*doc)["autoplay"] : none);
  });
}

Autoplayer::~Autoplayer() {
  _engine.sceneLoaded().Remove(_sceneKey);
}

void Autoplayer::PlayScene(const Json& steps) {
  _source->script = std::make_shared<ScriptedInput>();
  std::string error;
  if (!AddSteps(*_source->script, steps, error)) engine::Log::Error("[AUTOPLAY] " + error);
}

bool Autoplayer::AddSteps(ScriptedInput& script, const Json& steps, std::string& error) {
  if (!steps.is_array()) {
    error = "a play-through is a list of steps";
    return false;
  }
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
