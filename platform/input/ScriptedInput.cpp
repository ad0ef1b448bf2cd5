/*
 * Plays a queue of scripted steps as an input source, one sample per frame. The builder methods
 * append steps; Next() runs the step at the front until one uses the frame, so steps that are
 * skipped or already satisfied cost no frame. Object paths are looked up when a step starts, and
 * the locator hooks turn the objects found into screen points. The pointer's pressed flag and
 * position carry over from step to step, which lets a press last through waits, keys and typing
 * until a step releases it.
 */
#include "platform/input/ScriptedInput.h"

#include <algorithm>
#include <mutex>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/ObjectPath.h"
#include "platform/engine/Time.h"

namespace engine {
namespace {

template <typename F>
struct Entry {
  std::string name;
  int priority;
  F fn;
};

// Hooks added by the libraries above this one, by priority (lowest first).
template <typename F>
class Hooks {
 public:
  // Adding a name again replaces its hook. Among equal priorities the stable sort keeps the order
  // of adding, so a replaced hook goes behind its equals.
  void Add(std::string_view name, int priority, F fn) {
    std::lock_guard lock(_mutex);
    std::erase_if(_list, [name](const Entry<F>& e) { return e.name == name; });
    _list.push_back({std::string(name), priority, std::move(fn)});
    std::stable_sort(_list.begin(), _list.end(),
                     [](const Entry<F>& a, const Entry<F>& b) { return a.priority < b.priority; });
  }
  // Hooks are copied out under the lock and called after it is released. A hook can thus add
  // another one without blocking on the non-recursive mutex.
  std::vector<F> Snapshot() {
    std::lock_guard lock(_mutex);
    std::vector<F> out;
    for (const auto& e : _list) out.push_back(e.fn);
    return out;
  }

 private:
  std::mutex _mutex;
  std::vector<Entry<F>> _list;
};

// A static inside a function is built on first use, so hooks can be added even while other static
// objects are being initialised.
Hooks<ScriptedInput::Locator>& LocatorHooks() {
  static Hooks<ScriptedInput::Locator> hooks;
  return hooks;
}
Hooks<ScriptedInput::SurfaceMapper>& SurfaceHooks() {
  static Hooks<ScriptedInput::SurfaceMapper> hooks;
  return hooks;
}

// A point `fraction` (0..1) of the way along a polyline, by length.
template <typename V>
V AlongPolyline(const std::vector<V>& points, float fraction) {
  // Needs at least one point; the builders refuse empty paths. For (0,0), (3,0), (3,4) and
  // fraction 0.5 the length is 7 and 3.5 remains to walk: the first segment takes 3, and the last
  // 0.5 ends at (3, 0.5).
  if (points.size() == 1) return points.front();
  float total = 0.0f;
  for (size_t i = 1; i < points.size(); ++i) total += glm::length(points[i] - points[i - 1]);
  // All points coincide, so there is no length to divide by.
  if (total <= 0.0f) return points.back();
  float left = std::clamp(fraction, 0.0f, 1.0f) * total;
  for (size_t i = 1; i < points.size(); ++i) {
    float segment = glm::length(points[i] - points[i - 1]);
    if (left <= segment && segment > 0.0f) return points[i - 1] + (points[i] - points[i - 1]) * (left / segment);
    left -= segment;
  }
  // Reached when rounding leaves a tiny rest after the last segment.
  return points.back();
}

// The path is empty for a tap made from an object reference, which has no path to show.
std::string Quoted(const std::string& path) {
  return "'" + (path.empty() ? std::string("(gone)") : path) + "'";
}

}  // namespace

GameObject* ScriptedInput::FindActive(std::string_view path) {
  return ObjectPath::FindActive(path);
}

void ScriptedInput::AddLocator(std::string_view name, int priority, Locator locator) {
  LocatorHooks().Add(name, priority, std::move(locator));
}

std::optional<Vec2> ScriptedInput::Locate(const GameObject& object, const std::optional<Vec3>& local) {
  // Hooks are asked from the lowest priority up, and the first one with an answer wins.
  for (const auto& locate : LocatorHooks().Snapshot())
    if (auto point = locate(object, local)) return point;
  return std::nullopt;
}

void ScriptedInput::AddSurfaceMapper(std::string_view name, int priority, SurfaceMapper mapper) {
  SurfaceHooks().Add(name, priority, std::move(mapper));
}

std::optional<Vec3> ScriptedInput::SurfacePoint(const GameObject& object, const Vec2& surface) {
  for (const auto& map : SurfaceHooks().Snapshot())
    if (auto point = map(object, surface)) return point;
  return std::nullopt;
}

ScriptedInput& ScriptedInput::Add(Step step) {
  // Each step keeps the label current when it was added, for use in its failure message.
  step.label = _label;
  _steps.push_back(std::move(step));
  return *this;
}

ScriptedInput& ScriptedInput::Tap(const Vec2& point) {
  Step s{Kind::Tap};
  s.points = {point};
  return Add(std::move(s));
}
ScriptedInput& ScriptedInput::TapOn(const GameObject& object) {
  Step s{Kind::TapOn};
  // `text` stays empty here; that is how Play knows to use this reference instead of looking up a
  // path.
  s.target = Ref<GameObject>(const_cast<GameObject*>(&object));
  return Add(std::move(s));
}
ScriptedInput& ScriptedInput::TapOn(std::string_view path) {
  Step s{Kind::TapOn};
  // The path is stored and searched for when the step starts, so the object need not exist while
  // the script is being written.
  s.text = path;
  return Add(std::move(s));
}
ScriptedInput& ScriptedInput::TapOnIfShown(std::string_view path) {
  Step s{Kind::TapOn};
  s.text = path;
  s.optional = true;
  return Add(std::move(s));
}
ScriptedInput& ScriptedInput::Press(const Vec2& point) {
  Step s{Kind::Press};
  s.points = {point};
  return Add(std::move(s));
}
ScriptedInput& ScriptedInput::PressOn(std::string_view path) {
  Step s{Kind::PressOn};
  s.text = path;
  return Add(std::move(s));
}
ScriptedInput& ScriptedInput::Hold(int frames) {
  Step s{Kind::Hold};
  s.frames = frames;
  return Add(std::move(s));
}
ScriptedInput& ScriptedInput::HoldFor(float seconds) {
  Step s{Kind::HoldFor};
  s.seconds = static_cast<double>(seconds);
  return Add(std::move(s));
}
ScriptedInput& ScriptedInput::Drag(std::vector<Vec2> points, int frames) {
  // An empty path is dropped without adding a step, because playing it reads the first point.
  if (points.empty()) return *this;
  Step s{Kind::Drag};
  s.points = std::move(points);
  // At least one frame, since the progress along the path is divided by this count.
  s.frames = std::max(1, frames);
  return Add(std::move(s));
}
ScriptedInput& ScriptedInput::DragThrough(std::vector<Anchor> anchors, int frames) {
  if (anchors.empty()) return *this;
  Step s{Kind::DragThrough};
  s.anchors = std::move(anchors);
  s.frames = std::max(1, frames);
  return Add(std::move(s));
}
ScriptedInput& ScriptedInput::Stroke(std::string_view object, std::vector<Vec3> path, PathSpace space, int frames) {
  if (path.empty()) return *this;
  Step s{Kind::Stroke};
  s.text = object;
  s.path = std::move(path);
  s.space = space;
  s.frames = std::max(1, frames);
  return Add(std::move(s));
}
ScriptedInput& ScriptedInput::Release() {
  return Add(Step{Kind::Release});
}
ScriptedInput& ScriptedInput::Key(KeyCode key, int frames) {
  Step s{Kind::Key};
  s.key = key;
  s.frames = std::max(1, frames);
  return Add(std::move(s));
}
ScriptedInput& ScriptedInput::Type(std::string text) {
  Step s{Kind::Type};
  s.text = std::move(text);
  return Add(std::move(s));
}
ScriptedInput& ScriptedInput::Wait(int frames) {
  Step s{Kind::Wait};
  s.frames = frames;
  return Add(std::move(s));
}
ScriptedInput& ScriptedInput::WaitSeconds(float seconds) {
  Step s{Kind::WaitSeconds};
  s.seconds = static_cast<double>(seconds);
  return Add(std::move(s));
}
ScriptedInput& ScriptedInput::WaitUntil(std::function<bool()> condition, int maxFrames) {
  Step s{Kind::WaitUntil};
  s.condition = std::move(condition);
  s.frames = maxFrames;
  return Add(std::move(s));
}
ScriptedInput& ScriptedInput::WaitUntilSeconds(std::function<bool()> condition, double maxSeconds,
                                               std::string failure) {
  Step s{Kind::WaitUntilSeconds};
  s.condition = std::move(condition);
  s.seconds = maxSeconds;
  s.failure = std::move(failure);
  return Add(std::move(s));
}

// Fixes all anchors to pixels as the step starts and rewrites it into a plain Press or Drag.
// Objects that move later are not followed. One anchor without a screen point skips the whole
// step, before anything is pressed.
bool ScriptedInput::Resolve(Step& step) {
  const char* what = step.kind == Kind::PressOn ? "press" : "drag";
  if (step.kind == Kind::PressOn) step.anchors = {Anchor::On(step.text)};
  std::vector<Vec2> points;
  for (const auto& a : step.anchors) {
    if (a.point) {
      points.push_back(*a.point);
      continue;
    }
    GameObject* o = FindActive(a.path);
    std::optional<Vec2> p = o ? Locate(*o) : std::nullopt;
    if (!p) {
      Log::Error(std::string("[INPUT] Scripted ") + what + " skipped: " + Quoted(a.path) +
                 (o ? " is not on screen" : " is not an active object"));
      return false;
    }
    points.push_back(*p);
  }
  step.points = std::move(points);
  step.kind = step.kind == Kind::PressOn ? Kind::Press : Kind::Drag;
  return true;
}

// Worked out anew for each frame, so unlike a drag the stroke follows an object that moves.
std::optional<Vec2> ScriptedInput::StrokePoint(const Step& step, float fraction) const {
  GameObject* o = step.target.get();
  if (!o || !o->activeInHierarchy()) return std::nullopt;
  Vec3 p = AlongPolyline(step.path, fraction);
  switch (step.space) {
    case PathSpace::Surface: {
      // Surface coordinates take two hooks: a mapper gives the local point, then a locator gives
      // its pixel. Either one may have no answer.
      auto local = SurfacePoint(*o, Vec2(p));
      return local ? Locate(*o, *local) : std::nullopt;
    }
    case PathSpace::Local:
      return Locate(*o, p);
    case PathSpace::Pixels: {
      // Here the path is an offset in pixels from the object's own screen point.
      auto at = Locate(*o);
      return at ? std::optional<Vec2>(*at + Vec2(p)) : std::nullopt;
    }
  }
  return std::nullopt;
}

// A stroke presses on its first frame and releases on the frame after its last point.
bool ScriptedInput::PlayStroke(Step& step) {
  if (step.frame == 0) {
    GameObject* o = FindActive(step.text);
    if (!o) {
      Log::Error("[INPUT] Scripted stroke skipped: " + Quoted(step.text) + " is not an active object");
      return false;
    }
    step.target = o;
  }
  if (step.frame > step.frames) {
    _pressed = false;
    return true;
  }
  auto point = StrokePoint(step, static_cast<float>(step.frame) / static_cast<float>(step.frames));
  if (!point) {
    Log::Error("[INPUT] Scripted stroke over " + Quoted(step.text) + " stopped: its path is not on screen");
    // With the pointer up there is nothing to release, so the step ends without using the frame.
    // Otherwise this frame becomes the release, and the raised count makes Play finish the step
    // right after it.
    if (!_pressed) return false;
    _pressed = false;
    step.frame = step.frames + 1;
    return true;
  }
  _position = *point;
  _pressed = true;
  return true;
}

// Returns whether the step used this frame, while `finished` tells Next() to remove it. A step
// that returns false must also set `finished`, or Next() would play it again without end.
bool ScriptedInput::Play(Step& step, InputSample& out, bool& finished) {
  bool first = !step.begun;
  step.begun = true;
  switch (step.kind) {
    case Kind::TapOn: {
      GameObject* target = step.target.get();
      if (!step.text.empty()) target = FindActive(step.text);
      std::optional<Vec2> point;
      if (target && target->activeInHierarchy()) point = Locate(*target);
      if (!point) {
        std::string warning = "[INPUT] Scripted tap on " + Quoted(step.text) +
                              (target ? " ('" + target->name() + "')" : "") + " skipped: not on screen";
        if (step.optional && _skipped) {
          _skipped(warning);
        } else {
          Log::Warning(warning);
        }
        finished = true;
        return false;
      }
      // Rewritten as a Tap at a fixed point, so press and release land on the same pixel even if
      // the object moves between them.
      step.kind = Kind::Tap;
      step.points = {*point};
      step.frame = 0;
      return Play(step, out, finished);
    }
    case Kind::PressOn:
    case Kind::DragThrough:
      if (!Resolve(step)) {
        finished = true;
        return false;
      }
      // The drag must see itself as just begun; otherwise its separate press frame would be lost.
      step.begun = false;
      return Play(step, out, finished);
    case Kind::Stroke:
      if (!PlayStroke(step)) {
        finished = true;
        return false;
      }
      finished = ++step.frame > step.frames + 1;
      break;
    case Kind::Tap:
      _position = step.points.front();
      // The first sample presses and the second releases.
      _pressed = step.frame == 0;
      finished = ++step.frame >= 2;
      break;
    case Kind::Press:
      _position = step.points.front();
      _pressed = true;
      finished = true;
      break;
    case Kind::Hold:
    case Kind::Wait:
      // Zero or negative counts pass straight on to the next step in the same frame.
      if (step.frames <= 0) {
        finished = true;
        return false;
      }
      finished = ++step.frame >= step.frames;
      break;
    case Kind::HoldFor:
    case Kind::WaitSeconds: {
      double now = Time::unscaledTimeAsDouble();
      if (first) step.startTime = now;
      // The small margin keeps rounding in the summed time from costing an extra frame. The frame
      // on which the time is reached goes to the next step.
      if (now - step.startTime + 1e-6 >= step.seconds) {
        finished = true;
        return false;
      }
      break;
    }
    case Kind::Drag:
      // The count is not raised here, so a drag of 4 frames takes 5 samples from a released
      // pointer and 4 from a pressed one. The pointer stays down at the end, and a Release has to
      // follow.
      if (first && !_pressed) {
        // This frame only presses; the motion follows.
        _position = step.points.front();
        _pressed = true;
        break;
      }
      ++step.frame;
      _pressed = true;
      _position = AlongPolyline(step.points, static_cast<float>(step.frame) / static_cast<float>(step.frames));
      finished = step.frame >= step.frames;
      break;
    case Kind::Release:
      _pressed = false;
      finished = true;
      break;
    case Kind::Key:
      // Keys go into this sample alone, so the key is up again as soon as the step is over.
      out.keysHeld.push_back(step.key);
      finished = ++step.frame >= step.frames;
      break;
    case Kind::Type:
      out.typed = step.text;
      finished = true;
      break;
    case Kind::WaitUntil:
      // Tested before the count, so a condition that already holds costs no frame. With a limit of
      // 3, three samples are used and the fourth test gives up.
      if (step.condition && step.condition()) {
        finished = true;
        return false;
      }
      if (++step.frame > step.frames) {
        Log::Warning("[INPUT] Scripted wait gave up after " + std::to_string(step.frames) + " frames");
        finished = true;
        return false;
      }
      break;
    case Kind::WaitUntilSeconds: {
      if (step.condition && step.condition()) {
        finished = true;
        return false;
      }
      double now = Time::unscaledTimeAsDouble();
      if (first) step.startTime = now;
      if (now - step.startTime + 1e-6 >= step.seconds) {
        Log::Warning("[INPUT] Scripted wait gave up after " + std::to_string(step.seconds) + " s");
        finished = true;
        if (!step.failure.empty()) {
          const std::string failure = step.label.empty() ? step.failure : step.label + ": " + step.failure;
          // A wait with a failure text ends the script. The front step stays for now because
          // `step` still refers to it; Next() removes it. Without a text the following steps go
          // on.
          _steps.erase(_steps.begin() + 1, _steps.end());
          if (_failed) _failed(failure);
        }
        return false;
      }
      break;
    }
  }
  // Key, text and wait steps also report the pointer, so a press continues underneath them.
  out.pressed = _pressed;
  out.position = _position;
  return true;
}

InputSample ScriptedInput::Next() {
  InputSample out;
  while (!_steps.empty()) {
    bool finished = false;
    bool used = Play(_steps.front(), out, finished);
    if (finished) _steps.pop_front();
    if (used) return out;
  }
  // An exhausted script keeps reporting the last pointer state; a pointer left pressed stays
  // pressed.
  out.pressed = _pressed;
  out.position = _position;
  return out;
}

}  // namespace engine
