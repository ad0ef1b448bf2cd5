/*
 * Follows the pointer and looks for a closed loop in its path. Each IsDone call adds at most one
 * point, and once there are enough points it measures the path again from its start. A long path
 * whose segments add up to a short vector has come back near its beginning and counts as a circle.
 * The points are then dropped, while the count lasts until Restart.
 */
#include "ui/devtools/CircleGesture.h"

#include "platform/engine/Application.h"
#include "platform/input/Input.h"

namespace kivo {
namespace {

constexpr float kMinStep = 10.0f;  // pixels between two sampled points
constexpr size_t kMinPoints = 10;

bool IsTouchPlayer() {
  const auto platform = engine::Application::platform();
  return platform == engine::RuntimePlatform::Android || platform == engine::RuntimePlatform::IPhonePlayer;
}

}  // namespace

void CircleGesture::Add(const engine::Vec2& position) {
  if (_points.empty() || glm::distance(position, _points.back()) > kMinStep) _points.push_back(position);
}

void CircleGesture::Sample() {
  using engine::Input;
  if (IsTouchPlayer()) {
    if (Input::touchCount() != 1) {
      Restart();
      return;
    }
    const auto touch = Input::GetTouch(0);
    if (touch.phase == engine::TouchPhase::Ended || touch.phase == engine::TouchPhase::Canceled)
      _points.clear();
    else if (touch.phase == engine::TouchPhase::Moved)
      Add(touch.position);
    return;
  }
  if (Input::GetMouseButtonUp(0)) {
    Restart();
  } else if (Input::GetMouseButton(0)) {
    const auto position = Input::mousePosition();
    Add({position.x, position.y});
  }
}

bool CircleGesture::IsDone(int circlesToShow) {
  Sample();
  if (_points.size() < kMinPoints) return false;
  _sum = engine::Vec2(0.0f);
  _length = 0.0f;
  engine::Vec2 previous(0.0f);
  // The newest segment is left out: it may still be growing.
  for (size_t i = 0; i + 2 < _points.size(); ++i) {
    const engine::Vec2 segment = _points[i + 1] - _points[i];
    _sum += segment;
    _length += glm::length(segment);
    // The zero starting vector gives a dot product of 0, so the first segment never restarts the
    // stroke.
    if (glm::dot(segment, previous) < 0.0f) {
      Restart();
      return false;
    }
    previous = segment;
  }
  const int extent = engine::Screen::width() + engine::Screen::height();
  // On a 1920 x 1080 screen the extent is 3000: the path must exceed 750 pixels with a net
  // displacement below 375.
  if (_length > static_cast<float>(extent / 4) && glm::length(_sum) < static_cast<float>(extent / 8)) {
    _points.clear();
    ++_count;
    return _count >= circlesToShow;
  }
  return false;
}

}  // namespace kivo
