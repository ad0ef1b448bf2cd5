#include "platform/input/ScriptedInput.h"

#include <algorithm>
#include <mutex>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace engine {
namespace {

struct LocatorEntry {
  std::string name;
  int priority;
  ScriptedInput::Locator locator;
};

struct Locators {
  std::mutex mutex;
  std::vector<LocatorEntry> list;
};

Locators& L() {
  static Locators locators;
  return locators;
}

}  // namespace

GameObject* ScriptedInput::FindActive(std::string_view path) {
  auto slash = path.find('/');
  GameObject* root = Engine::Current().Find(path.substr(0, slash));
  if (!root || slash == std::string_view::npos) return root;
  GameObject* found = root->FindPath(path.substr(slash + 1));
  return found && found->activeInHierarchy() ? found : nullptr;
}

void ScriptedInput::AddLocator(std::string_view name, int priority, Locator locator) {
  std::lock_guard lock(L().mutex);
  auto& list = L().list;
  std::erase_if(list, [name](const LocatorEntry& e) { return e.name == name; });
  list.push_back({std::string(name), priority, std::move(locator)});
  std::stable_sort(list.begin(), list.end(),
                   [](const LocatorEntry& a, const LocatorEntry& b) { return a.priority < b.priority; });
}

std::optional<Vec2> ScriptedInput::Locate(const GameObject& object) {
  std::vector<Locator> locators;
  {
    std::lock_guard lock(L().mutex);
    for (const auto& e : L().list) locators.push_back(e.locator);
  }
  for (const auto& locate : locators)
    if (auto point = locate(object)) return point;
  return std::nullopt;
}

ScriptedInput& ScriptedInput::Add(Step step) {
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
  s.target = Ref<GameObject>(const_cast<GameObject*>(&object));
  return Add(std::move(s));
}
ScriptedInput& ScriptedInput::TapOn(std::string_view path) {
  Step s{Kind::TapOn};
  s.text = path;
  return Add(std::move(s));
}
ScriptedInput& ScriptedInput::Press(const Vec2& point) {
  Step s{Kind::Press};
  s.points = {point};
  return Add(std::move(s));
}
ScriptedInput& ScriptedInput::Hold(int frames) {
  Step s{Kind::Hold};
  s.frames = frames;
  return Add(std::move(s));
}
ScriptedInput& ScriptedInput::Drag(std::vector<Vec2> points, int frames) {
  if (points.empty()) return *this;
  Step s{Kind::Drag};
  s.points = std::move(points);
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
ScriptedInput& ScriptedInput::WaitUntilSeconds(std::function<bool()> condition, double maxSeconds) {
  Step s{Kind::WaitUntilSeconds};
  s.condition = std::move(condition);
  s.seconds = maxSeconds;
  return Add(std::move(s));
}

Vec2 ScriptedInput::AlongPath(const std::vector<Vec2>& points, float fraction) const {
  if (points.size() == 1) return points.front();
  float total = 0.0f;
  for (size_t i = 1; i < points.size(); ++i) total += glm::length(points[i] - points[i - 1]);
  if (total <= 0.0f) return points.back();
  float left = std::clamp(fraction, 0.0f, 1.0f) * total;
  for (size_t i = 1; i < points.size(); ++i) {
    float segment = glm::length(points[i] - points[i - 1]);
    if (left <= segment && segment > 0.0f) return points[i - 1] + (points[i] - points[i - 1]) * (left / segment);
    left -= segment;
  }
  return points.back();
}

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
        Log::Warning("[INPUT] Scripted tap on '" + (step.text.empty() ? std::string("(gone)") : step.text) +
                     (target ? "' ('" + target->name() + "')" : "'") + " skipped: not on screen");
        finished = true;
        return false;
      }
      step.kind = Kind::Tap;
      step.points = {*point};
      step.frame = 0;
      return Play(step, out, finished);
    }
    case Kind::Tap:
      _position = step.points.front();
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
      if (step.frames <= 0) {
        finished = true;
        return false;
      }
      finished = ++step.frame >= step.frames;
      break;
    case Kind::Drag:
      if (first && !_pressed) {
        // This frame only presses; the motion follows.
        _position = step.points.front();
        _pressed = true;
        break;
      }
      ++step.frame;
      _pressed = true;
      _position = AlongPath(step.points, static_cast<float>(step.frame) / static_cast<float>(step.frames));
      finished = step.frame >= step.frames;
      break;
    case Kind::Release:
      _pressed = false;
      finished = true;
      break;
    case Kind::Key:
      out.keysHeld.push_back(step.key);
      finished = ++step.frame >= step.frames;
      break;
    case Kind::Type:
      out.typed = step.text;
      finished = true;
      break;
    case Kind::WaitSeconds: {
      double now = Time::unscaledTimeAsDouble();
      if (first) step.startTime = now;
      if (now - step.startTime + 1e-6 >= step.seconds) {
        finished = true;
        return false;
      }
      break;
    }
    case Kind::WaitUntil:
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
        return false;
      }
      break;
    }
  }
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
  out.pressed = _pressed;
  out.position = _position;
  return out;
}

}  // namespace engine
