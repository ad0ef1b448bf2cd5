/*
 * Turns counted painting steps into a fill ratio and acts on it. Painted rows arrive as a list
 * whose length is the count, while markers touched by the rolling trigger raise a separate hit
 * counter. Both routes store the ratio in the same field, show it, check for completion and then
 * forward the step. Awake publishes the instance and registers it with the painter, so it has to
 * run before either source reports.
 */
#include "kit/ColoringHelper.h"

#include <algorithm>
#include <string>

#include "core/IGameEventManager.h"
#include "core/KivoGameManager.h"
#include "flow/LevelEnd.h"
#include "flow/RemoteConfigManager.h"
#include "flow/StaticData.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Log.h"

namespace kivo {

// --- ColoringHelper ---

ColoringHelper::ColoringHelper() {
  Expose("ResetToZeroVal", &ColoringHelper::ResetToZeroVal);
}

void ColoringHelper::Bind(engine::Fields& f) {
  BindRowList(f, "xval", xval);
  f("yval", yval);
  f("currentTotalXValues", currentTotalXValues);
  f("totalXValues", totalXValues);
  f("gameSettings", gameSettings);
  f("obj", obj);
  f("isCompleted", isCompleted);
  f("fillBar", fillBar);
  f("useCollider", useCollider);
  f("extraHit", extraHit);
  f("multiplier", multiplier);
  f("hitVal", hitVal);
  f("eachHit", eachHit);
  f("percentageToComplete", percentageToComplete);
  gm.Bind(f, "gm");
  cleanerSGm.Bind(f, "cleanerSGm");
  f("boundaryVal", boundaryVal);
}

void ColoringHelper::Awake() {
  engine::Application::SetTargetFrameRate(60);
  instance = this;
  DBW_Painter::coverageCounter = *this;
}

void ColoringHelper::Start() {
  // Settings assigned in the scene win over the shared ones. With neither, par stays empty and
  // progress goes out without a level id.
  if (!gameSettings && RemoteConfigManager::instance) gameSettings = RemoteConfigManager::instance->gameSettings;
  if (gameSettings) par = {{"uniqueLevelID", std::to_string(LevelEnd::UniqueLevelIdOfLoadedScene(gameSettings.get()))}};
}

void ColoringHelper::ShowFill(float fill) {
  if (fillBar) fillBar->SetFillAmount(fill);
}

void ColoringHelper::Complete() {
  // Later steps pass the threshold too, so this flag keeps the message to one. It is also a scene
  // field: set to true there, the message is never sent.
  if (isCompleted) return;
  isCompleted = true;
  gameObject().SendMessage("IsColoringCompleted");
}

void ColoringHelper::ForwardEachHit() {
  if (!eachHit) return;
  // One controller at most gets the step; gm wins when both are set.
  if (gm) {
    gm->EachHitColoring();
  } else if (cleanerSGm) {
    cleanerSGm->EachHitColoring();
  }
}

void ColoringHelper::CarpetDirtRemoved() {
  if (!enabled()) return;
  // The list's length counts, not its values, and totalXValues must be nonzero as the divisor.
  // With 500 in total, 350 rows give 0.7, which does not pass the default 0.7 below; row 351 does.
  currentTotalXValues = static_cast<float>(xval ? xval->size() : 0) / totalXValues;
  ShowFill(currentTotalXValues);
  if (KivoGameManager* root = KivoGameManager::Instance()) {
    // What the bar shows, so at most 1; without a bar the ratio held to the same range.
    const float progress = fillBar ? fillBar->fillAmount() : std::clamp(currentTotalXValues, 0.0f, 1.0f);
    if (auto events = root->GameEventManager())
      events->IntegrationEvents().SetLevelProgress(StaticData::GetLevel(), progress, par);
  }
  if (currentTotalXValues > percentageToComplete) Complete();
  ForwardEachHit();
}

void ColoringHelper::HitPlus() {
  if (!enabled()) return;
  hitVal += 1.0f;
  // extraHit is a head start added to the ratio. With extraHit 0.1, totalXValues 10 and multiplier
  // 2, the fourth hit gives 0.1 + 4 / 20 = 0.3. Here reaching the threshold exactly is enough.
  currentTotalXValues = extraHit + hitVal / (totalXValues * multiplier);
  ShowFill(currentTotalXValues);
  if (currentTotalXValues >= percentageToComplete) Complete();
  ForwardEachHit();
}

void ColoringHelper::UpdateBar() {
  currentTotalXValues = static_cast<float>(xval ? xval->size() : 0) / totalXValues;
  ShowFill(currentTotalXValues);
}

void ColoringHelper::ResetToZeroVal() {
  // The list can be the one the painter handed over, so the zeros show on its side as well.
  if (xval) std::fill(xval->begin(), xval->end(), 0);
}

bool ColoringHelper::InBoundary() const {
  if (!obj) return true;
  const float z = obj->transform().position().z;
  // Both ends are inside. With an object set, the default band of 0 to 0 accepts z = 0 alone.
  return z >= boundaryVal.x && z <= boundaryVal.y;
}

// --- ColorTrigger ---

ColorTrigger::ColorTrigger() {
  Expose("OnTriggerEnter", &ColorTrigger::OnTriggerEnter);
  Expose("OnCollisionEnter", &ColorTrigger::OnCollisionEnter);
}

void ColorTrigger::Bind(engine::Fields& f) {
  f("startPoint", startPoint);
  f("rotationVal", rotationVal);
  f("yR", yR);
  f("zR", zR);
}

void ColorTrigger::Update() {
  if (!startPoint) return;
  // The roll follows the straight-line distance, so moving back unrolls it: 0.25 units at 360 per
  // unit is a 90 degree turn.
  const float distance = glm::distance(transform().position(), startPoint->position());
  transform().SetLocalEulerAngles({distance * rotationVal, yR, zR});
}

void ColorTrigger::OnTriggerEnter(engine::Collider* other) {
  if (!other || other->gameObject().name() != "Counter") return;
  // Switched off before it is counted, so one marker does not add a second hit.
  other->gameObject().SetActive(false);
  if (ColoringHelper::instance) ColoringHelper::instance->HitPlus();
}

void ColorTrigger::OnCollisionEnter(engine::Collision* collision) {
  if (engine::GameObject* other = collision ? collision->gameObject() : nullptr)
    engine::Log::Info("Collision at " + other->name());
}

}  // namespace kivo
