/*
 * Turns swipes into a blend shape weight in two stages. Leaving the collider during a drag sets a
 * goal, and Update then walks the shown weight toward it, passes it to the level's fill bar and,
 * at full, hides this object and reports to the level.
 */
#include "levels/skill/ForthScene/DragForDressUp.h"

#include <string>

#include "levels/skill/ForthScene/GameManager.h"
#include "platform/engine/Log.h"

using engine::Input;

void DragForDressUp::Bind(engine::Fields& f) {
  f("helpObj", helpObj);
  f("skin", skin);
}

void DragForDressUp::OnMouseDown() {
  lastMouseInput = Input::mousePosition();
}

void DragForDressUp::OnMouseDrag() {
  isDrag = true;
  if (helpObj) helpObj->SetActive(false);
}

void DragForDressUp::OnMouseExit() {
  if (!isDrag) return;
  const float d = engine::math::Distance(lastMouseInput, Input::mousePosition());
  engine::Log::Info("Distance is " + std::to_string(d));
  if (d <= kLeastSwipe) return;
  engine::Log::Info("Swipe Up");
  currentBlendValue = (skin ? skin->GetBlendShapeWeight(0) : 0.0f) + kSwipeStep;
}

void DragForDressUp::OnMouseUp() {
  isDrag = false;
}

void DragForDressUp::Update() {
  // Caps the goal before the follow step. From weight 0, three swipes that each settle set goals
  // 35, 71 and 107, cut to 100; the weight stops at 36, 72 and 100.
  if (currentBlendValue >= kFull) currentBlendValue = kFull;
  if (currentBlendValue > expectedValue) expectedValue += kFollowStep;
  if (skin) skin->SetBlendShapeWeight(0, expectedValue);
  ForthScene::GameManager* gm = ForthScene::GameManager::instance.get();
  if (gm) gm->UpdateFillBar(expectedValue / kFull);
  if (expectedValue >= kFull) {
    isCompleted = true;
    gameObject().SetActive(false);
    if (gm) gm->DressUpCompleted();
  }
}
