#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/input/InputSource.h"

namespace engine {

// Input played from a script, one step after the other, frame by frame: what tests and the autoplayer
// use to play as a person would. Each call appends a step; the pointer stays where the last step left
// it (pressed or not) until a step moves it.
//
//   script.TapOn(*playButton).Wait(30).Drag({{100, 300}, {500, 300}}, 20).Release();
class ScriptedInput final : public InputSource {
 public:
  // Finds where an object shows on the screen (UI elements by their rect, scene objects through the
  // main camera). The UI and camera libraries add theirs at type registration; the first that answers wins.
  using Locator = std::function<std::optional<Vec2>(const GameObject&)>;
  static void AddLocator(std::string_view name, int priority, Locator locator);
  static std::optional<Vec2> Locate(const GameObject& object);
  // An active object by name, or by a "Root/Child" path whose first segment is found by name.
  static GameObject* FindActive(std::string_view path);

  // Press at a point on one frame, release there on the next.
  ScriptedInput& Tap(const Vec2& point);
  // A tap where the object shows when the step begins; skipped with a warning when it is not on screen.
  ScriptedInput& TapOn(const GameObject& object);
  // The same for an object found by name or by a "Root/Child" path among the active objects.
  ScriptedInput& TapOn(std::string_view path);
  // Press at a point (one frame); the pointer stays down until Release.
  ScriptedInput& Press(const Vec2& point);
  // Keep the pointer as it is for `frames` frames.
  ScriptedInput& Hold(int frames);
  // Pressed, move along the points over `frames` frames (pressing at the first point when not pressed).
  ScriptedInput& Drag(std::vector<Vec2> points, int frames);
  // Release where the pointer is (one frame).
  ScriptedInput& Release();
  // Hold a key for `frames` frames (down on the first).
  ScriptedInput& Key(KeyCode key, int frames = 1);
  // Text typed in one frame ("\n" ends an edit).
  ScriptedInput& Type(std::string text);
  ScriptedInput& Wait(int frames);
  ScriptedInput& WaitSeconds(float seconds);
  // Idle until the condition holds (checked at the start of each frame), at most `maxFrames` frames.
  ScriptedInput& WaitUntil(std::function<bool()> condition, int maxFrames);
  // The same, at most `maxSeconds` of unscaled game time, however many frames that takes.
  ScriptedInput& WaitUntilSeconds(std::function<bool()> condition, double maxSeconds);

  bool done() const { return _steps.empty(); }
  size_t pending() const { return _steps.size(); }
  bool pressed() const { return _pressed; }
  const Vec2& position() const { return _position; }

  InputSample Next() override;

 private:
  enum class Kind { Tap, TapOn, Press, Hold, Drag, Release, Key, Type, Wait, WaitSeconds, WaitUntil, WaitUntilSeconds };
  struct Step {
    explicit Step(Kind k) : kind(k) {}
    Kind kind;
    std::vector<Vec2> points;
    int frames = 1;
    KeyCode key = KeyCode::None;
    std::string text;
    Ref<GameObject> target;
    std::function<bool()> condition;
    double seconds = 0.0;
    // Progress.
    bool begun = false;
    int frame = 0;
    double startTime = 0.0;
  };

  ScriptedInput& Add(Step step);
  // Fills `out` for one frame of the front step; false when the step is over without using this frame.
  bool Play(Step& step, InputSample& out, bool& finished);
  Vec2 AlongPath(const std::vector<Vec2>& points, float fraction) const;

  std::deque<Step> _steps;
  bool _pressed = false;
  Vec2 _position{0.0f};
};

}  // namespace engine
