#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/input/ScriptedInput.h"

namespace app {

// Plays the game as a person would: each scene file carries its play-through under "autoplay",
// which is fed through the input layer when the scene loads; watchers answer popups that can show
// in any scene (the consent popup, the overlay) by tapping, like a player. While a full-screen ad
// (interstitial or rewarded) is on screen nothing is played: the play-through waits until it is closed.
//
// Objects are named by path ("Canvas/Page/Button": the first name found anywhere, the rest below it);
// UI elements are found on their canvas, scene objects through the main camera. A step that names an
// object first waits until it is active (20 s of game time at most, or "within" seconds), then acts
// where it shows at that moment; an object that does not show within the bound (an optional tap's
// aside) fails the play-through with an error line naming the scene and the step, and so does a scene
// other than the start-up ones that has no play-through.
//
//   "autoplay": [
//     {"tap": "Canvas/TapToPlay", "optional": true, "within": 1.0},  tap when it shows (skip if it does not)
//     {"waitFor": "Canvas/UIButtons1", "timeout": 20},              wait until it is active
//     {"waitFor": "Canvas/Popup", "active": false},                 ... or until it is no longer
//     {"tap": "Canvas/UIButtons1/Answer1"},                        wait for it, then tap
//     {"wait": 1.5},                                               seconds of game time
//     {"type": "Mia", "into": "Canvas/NamePage/NameField"},        tap the field, type, end the edit
//                                                                    ("submit": false leaves it open)
//     {"press": "Tub"}, {"press": [x, y]},                         press on an object / at a point; the
//                                                                    pointer stays down until a release
//     {"hold": "Canvas/Needle", "seconds": 1.2},                   press on it, keep still, release
//     {"hold": frames}, {"release": true},                         keep the pointer as it is; let go
//     {"drag": ["Cans/Can1", "Bins/Green"], "frames": 30},         press on the first, move through the
//                                                                    rest, release ("release": false keeps
//                                                                    it down); objects and [x, y] points mix
//     {"stroke": "Wall", "path": [[0.1, 0.5], [0.9, 0.5]], "space": "surface", "frames": 60},
//                                                                  press, move along the path over the
//                                                                    object (found anew every frame), release
//       "space": "surface" (texture coordinates of its mesh, or fractions of a UI rect from its lower-left
//                 corner; the default), "local" (its own coordinates, [x, y] or [x, y, z]), "pixels"
//                 (screen offsets from where it shows)
//       "rows": 6 with a path of two corners: zigzag over that rectangle in 6 rows (frames default 30 a row)
//     {"tapAt": [540, 960]}, {"drag": [[x, y], ...], "frames": 30}, {"key": "Space", "frames": 1}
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
  // Parses one play-through into a script; returns false and logs for a step it cannot read.
  static bool AddSteps(engine::ScriptedInput& script, const nlohmann::ordered_json& steps, std::string& error);
  // A play-through or a watcher that could not be read.
  bool failed() const { return _failed; }

 private:
  class Source;
  void Fail(const std::string& error);
  static bool ReadSteps(engine::ScriptedInput& script, const nlohmann::ordered_json& steps, std::string& error);
  engine::Engine& _engine;
  std::shared_ptr<Source> _source;
  engine::ListenerKey _sceneKey;
  bool _failed = false;
  std::set<std::string> _skipsLogged;  // scene and warning of each optional step skipped so far
};

}  // namespace app
