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
// it (pressed or not) until a step moves it. Steps anchored on objects find where the object shows when
// the step begins; a step whose object is missing or off the screen is skipped with an error line.
//
//   script.TapOn(*playButton).Wait(30).Drag({{100, 300}, {500, 300}}, 20).Release();
//   script.DragThrough({Anchor::On("Cans/Can1"), Anchor::On("Bins/Green")}, 30).Release();
//   script.Stroke("Paper", {{0.1f, 0.5f, 0}, {0.9f, 0.5f, 0}}, PathSpace::Surface, 60);
class ScriptedInput final : public InputSource {
 public:
  // Finds where a point of an object shows on the screen: `local` in the object's own space (for UI
  // elements their rect's space, the pivot at the origin), none for the object itself (a UI element's
  // centre, a scene object's position through the main camera). The UI and camera libraries add theirs
  // at type registration; the first that answers wins.
  using Locator = std::function<std::optional<Vec2>(const GameObject&, const std::optional<Vec3>& local)>;
  static void AddLocator(std::string_view name, int priority, Locator locator);
  static std::optional<Vec2> Locate(const GameObject& object, const std::optional<Vec3>& local = std::nullopt);
  // Turns a point of an object's surface into its own space: texture coordinates on a mesh, fractions of a
  // UI element's rect (0, 0 its lower-left corner). Added at type registration like the locators.
  using SurfaceMapper = std::function<std::optional<Vec3>(const GameObject&, const Vec2& surface)>;
  static void AddSurfaceMapper(std::string_view name, int priority, SurfaceMapper mapper);
  static std::optional<Vec3> SurfacePoint(const GameObject& object, const Vec2& surface);
  // An active object by name, or by a "Root/Child" path whose first segment is found by name.
  static GameObject* FindActive(std::string_view path);

  // Where a step puts the pointer: a screen point, or where an object found by path shows.
  struct Anchor {
    std::optional<Vec2> point;
    std::string path;
    static Anchor At(const Vec2& p) { return {p, {}}; }
    static Anchor On(std::string_view path) { return {std::nullopt, std::string(path)}; }
  };
  // How the points of a stroke are given: on the object's surface (see SurfaceMapper), in its own space,
  // or as screen pixels from where the object shows.
  enum class PathSpace { Surface, Local, Pixels };

  // Press at a point on one frame, release there on the next.
  ScriptedInput& Tap(const Vec2& point);
  // A tap where the object shows when the step begins; skipped with a warning when it is not on screen.
  ScriptedInput& TapOn(const GameObject& object);
  // The same for an object found by name or by a "Root/Child" path among the active objects.
  ScriptedInput& TapOn(std::string_view path);
  // The same for a tap the script may go without: when the object is not on screen, the skip handler
  // hears the warning and decides whether it is written (without a handler it always is).
  ScriptedInput& TapOnIfShown(std::string_view path);
  // Press at a point (one frame); the pointer stays down until Release.
  ScriptedInput& Press(const Vec2& point);
  // Press where an object shows.
  ScriptedInput& PressOn(std::string_view path);
  // Keep the pointer as it is for `frames` frames.
  ScriptedInput& Hold(int frames);
  // Keep the pointer as it is for `seconds` of unscaled game time.
  ScriptedInput& HoldFor(float seconds);
  // Pressed, move along the points over `frames` frames (pressing at the first point when not pressed).
  ScriptedInput& Drag(std::vector<Vec2> points, int frames);
  // The same through points and objects (located when the step begins).
  ScriptedInput& DragThrough(std::vector<Anchor> anchors, int frames);
  // Press at the first point of `path` over the object, move along it over `frames` frames (every frame
  // finds where the path's point shows now) and release.
  ScriptedInput& Stroke(std::string_view object, std::vector<Vec3> path, PathSpace space, int frames);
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
  // The same, at most `maxSeconds` of unscaled game time, however many frames that takes. With a
  // `failure` text, running out is a failure of the script: the failure handler hears the text (after the
  // label of the step, when it has one) and the rest of the script is dropped.
  ScriptedInput& WaitUntilSeconds(std::function<bool()> condition, double maxSeconds, std::string failure = {});

  // Steps added from now on carry this label into their failures ("step 3").
  ScriptedInput& Label(std::string label) {
    _label = std::move(label);
    return *this;
  }
  void SetFailureHandler(std::function<void(const std::string&)> handler) { _failed = std::move(handler); }
  void SetSkipHandler(std::function<void(const std::string& warning)> handler) { _skipped = std::move(handler); }

  bool done() const { return _steps.empty(); }
  size_t pending() const { return _steps.size(); }
  bool pressed() const { return _pressed; }
  const Vec2& position() const { return _position; }

  InputSample Next() override;

 private:
  enum class Kind {
    Tap,
    TapOn,
    Press,
    PressOn,
    Hold,
    HoldFor,
    Drag,
    DragThrough,
    Stroke,
    Release,
    Key,
    Type,
    Wait,
    WaitSeconds,
    WaitUntil,
    WaitUntilSeconds
  };
  struct Step {
    explicit Step(Kind k) : kind(k) {}
    Kind kind;
    std::vector<Vec2> points;
    std::vector<Anchor> anchors;
    std::vector<Vec3> path;
    PathSpace space = PathSpace::Surface;
    int frames = 1;
    KeyCode key = KeyCode::None;
    std::string text;
    Ref<GameObject> target;
    std::function<bool()> condition;
    double seconds = 0.0;
    std::string label;
    std::string failure;
    bool optional = false;
    // Progress.
    bool begun = false;
    int frame = 0;
    double startTime = 0.0;
  };

  ScriptedInput& Add(Step step);
  // Fills `out` for one frame of the front step; false when the step is over without using this frame.
  bool Play(Step& step, InputSample& out, bool& finished);
  // Turns an anchored step into the plain one it stands for; false (logged) when an anchor is not found.
  bool Resolve(Step& step);
  bool PlayStroke(Step& step);
  std::optional<Vec2> StrokePoint(const Step& step, float fraction) const;

  std::deque<Step> _steps;
  std::string _label;
  std::function<void(const std::string&)> _failed;
  std::function<void(const std::string&)> _skipped;
  bool _pressed = false;
  Vec2 _position{0.0f};
};

}  // namespace engine
