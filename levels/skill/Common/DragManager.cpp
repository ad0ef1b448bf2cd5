/*
 * Moves a tool with the finger and checks the painted coverage when the finger lifts. A press
 * starts the drag, held frames move the drag point with the tool as its child, and the release
 * detaches the tool before comparing the counter's hits with its total.
 */
#include "levels/skill/Common/DragManager.h"

#include <string>

#include "kit/ColoringHelper.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/input/Input.h"

namespace kivo::skill {

using engine::Input;

namespace {
// Share of the counter's trigger hits at which a release completes the level.
constexpr float kReleaseCompletes = 0.75f;
}  // namespace

void DragManager::Bind(engine::Fields& f) {
  f("onMousePoint", onMousePoint);
  f("cam", cam);
  f("dragPoint", dragPoint);
  f("dragObject", dragObject);
  f("multiplier", multiplier);
}

void DragManager::Update() {
  if (Input::GetMouseButtonDown(0)) {
    startDrag = true;
  } else if (!startDrag) {
    return;
  }
  if (Input::GetMouseButton(0) && cam && dragPoint) {
    // ScreenToWorldPoint needs a distance from the camera; reusing the drag point's own keeps it
    // from moving nearer or farther.
    const float depth = cam->WorldToScreenPoint(dragPoint->transform().position()).z;
    const engine::Vec3 pointer = Input::mousePosition();
    dragPoint->transform().SetPosition(
        cam->ScreenToWorldPoint({pointer.x * multiplier, pointer.y * multiplier, depth}));
    if (dragObject) {
      dragObject->transform().SetParent(&dragPoint->transform());
      if (onMousePoint) dragObject->transform().SetLocalPosition(engine::Vec3(0.0f));
    }
  }
  if (!Input::GetMouseButtonUp(0)) return;
  startDrag = false;
  if (dragObject) dragObject->transform().SetParent(nullptr);
  if (!reportsCoverageOnRelease) return;
  const ColoringHelper* counter = ColoringHelper::instance.get();
  if (!counter) return;
  // A total of zero counts as no coverage, which avoids the division. With a total of 40, 30 hits
  // give 0.75 and complete the level, while 29 give 0.725 and do not.
  const float ratio = counter->totalXValues > 0.0f ? counter->hitVal / counter->totalXValues : 0.0f;
  engine::Log::Info("JPercnetage " + std::to_string(ratio));
  if (ratio >= kReleaseCompletes)
    gameObject().SendMessage("IsColoringCompleted", engine::SendMessageOptions::DontRequireReceiver);
}

}  // namespace kivo::skill
