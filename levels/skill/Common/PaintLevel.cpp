/*
 * Provides the finger dragging and colour index check that painting levels share. Update runs the
 * drag from press to release, while the following and the letting go are separate steps, so a
 * derived manager can replace Update and still reuse them. CleaningFurniture's drag manager does
 * so to aim between the two.
 */
#include "levels/skill/Common/PaintLevel.h"

#include <string>

#include "kit/ColoringHelper.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/input/Input.h"

namespace kivo::skill {

using engine::Input;

namespace {
// The share of the counter's trigger hits that completes the colouring on a release.
constexpr float kReleaseCompletes = 0.75f;
}  // namespace

// With a count of 0 the result is still 0, which is no valid index, so a caller whose list may be
// empty has to check the lookup as well.
int ColourIndexOrFirst(int index, size_t count, std::string_view what) {
  if (index >= 0 && static_cast<size_t>(index) < count) return index;
  engine::Log::Warning(std::string(what) + ": colour " + std::to_string(index) + " is not one of " +
                       std::to_string(count) + "; the first colour is used");
  return 0;
}

void PaintDragManager::Bind(engine::Fields& f) {
  f("onMousePoint", onMousePoint);
  f("cam", cam);
  f("dragPoint", dragPoint);
  f("dragObject", dragObject);
  f("multiplier", multiplier);
}

void PaintDragManager::Update() {
  if (Input::GetMouseButtonDown(0)) {
    startDrag = true;
  } else if (!startDrag) {
    return;
  }
  if (Input::GetMouseButton(0)) {
    FollowFinger();
    if (dragObject && dragPoint) {
      dragObject->transform().SetParent(&dragPoint->transform());
      if (onMousePoint) dragObject->transform().SetLocalPosition(engine::Vec3(0.0f));
    }
  }
  if (Input::GetMouseButtonUp(0)) Release();
}

void PaintDragManager::FollowFinger() {
  if (!cam || !dragPoint) return;
  // The depth is read before the move and passed back in, so the point slides across the view at a
  // constant distance.
  const float depth = cam->WorldToScreenPoint(dragPoint->transform().position()).z;
  const engine::Vec3 pointer = Input::mousePosition();
  dragPoint->transform().SetPosition(cam->ScreenToWorldPoint({pointer.x * multiplier, pointer.y * multiplier, depth}));
}

void PaintDragManager::Release() {
  startDrag = false;
  if (dragObject) dragObject->transform().SetParent(nullptr);
  if (!_releaseCheck) return;
  ColoringHelper* counter = ColoringHelper::instance.get();
  // Leaving on a total of zero keeps the division below defined and sends no message.
  if (!counter || counter->totalXValues <= 0.0f) return;
  const float ratio = counter->hitVal / counter->totalXValues;
  engine::Log::Info("JPercnetage " + std::to_string(ratio));
  if (ratio >= kReleaseCompletes)
    gameObject().SendMessage("IsColoringCompleted", engine::SendMessageOptions::DontRequireReceiver);
}

}  // namespace kivo::skill
