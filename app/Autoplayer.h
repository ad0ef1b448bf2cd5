#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/input/ScriptedInput.h"

namespace app {

// Plays the game as a person would: each scene file carries its play-through under "autoplay",
// which is fed through the input layer when the scene loads; watchers answer popups that can show
// in any scene (the consent popup, the overlay) by tapping, like a player.
//
//   "autoplay": [
//     {"tap": "Canvas/TapToPlay", "optional": true, "within": 1.0},  tap when it shows (skip if it does not)
//     {"waitFor": "Canvas/UIButtons1", "timeout": 20},              wait until it is active
//     {"tap": "Canvas/UIButtons1/Answer1"},                        wait for it (20 s at most), then tap
//     {"wait": 1.5},                                               seconds of game time
//     {"tapAt": [540, 960]}, {"press": [x, y]}, {"hold": frames}, {"release": true},
//     {"drag": [[x, y], ...], "frames": 30},                       press, move along, release
//     {"key": "Space"}
//   ]
//   autoplay.json beside the scenes: {"watch": [{"when": "Path", "tap": "Path"}]}
//
// Every field is checked before anything is played: a field of the wrong type or out of range is an
// error line on the road naming the scene and the step, and the run fails (failed()).
class Autoplayer {
 public:
  Autoplayer(engine::Engine& engine, const nlohmann::ordered_json* watchers);
  ~Autoplayer();
  Autoplayer(const Autoplayer&) = delete;
  Autoplayer& operator=(const Autoplayer&) = delete;

  // Starts the play-through of a scene (called on every scene load).
  void PlayScene(const std::string& scene, const nlohmann::ordered_json& steps);
  // Parses one play-through into a script; false with `error` naming the step it cannot read.
  static bool AddSteps(engine::ScriptedInput& script, const nlohmann::ordered_json& steps, std::string& error);
  // A play-through or a watcher that could not be read.
  bool failed() const { return _failed; }

 private:
  class Source;
  struct Watcher {
    std::string when;
    std::string tap;
  };
  void Fail(const std::string& error);
  static bool ReadSteps(engine::ScriptedInput& script, const nlohmann::ordered_json& steps, std::string& error);

  engine::Engine& _engine;
  std::shared_ptr<Source> _source;
  engine::ListenerKey _sceneKey;
  bool _failed = false;
};

}  // namespace app
