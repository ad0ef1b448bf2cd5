/*
 * Shows or hides a screen element at once by one of three means: its canvas group, its scale or
 * its anchors. The fade flag is tested first, then the zoom flag, and the anchors move when
 * neither is set. Showing and hiding test in the same order, so each undoes the other.
 */
#include "ui/UINavigationTarget.h"

#include "platform/engine/GameObject.h"

namespace kivo {

UINavigationTarget::UINavigationTarget() {
  Expose("ShowUI", &UINavigationTarget::ShowUI);
  Expose("HideImmidieate", &UINavigationTarget::HideImmidieate);
  Expose("HideUI", &UINavigationTarget::HideUI);
}

void UINavigationTarget::Bind(engine::Fields& f) {
  f("visibleStates", visibleStates);
  f("anchoredMaxVisible", anchoredMaxVisible);
  f("anchoredMaxHidden", anchoredMaxHidden);
  f("anchoredMinVisible", anchoredMinVisible);
  f("anchoredMinHidden", anchoredMinHidden);
  f("fadeInOut", fadeInOut);
  f("zoomInOut", zoomInOut);
}

void UINavigationTarget::Awake() {
  TakeParts();
}

// Looks up only the parts still missing, so showing and hiding also work when called before Awake.
void UINavigationTarget::TakeParts() {
  if (!_rect) _rect = dynamic_cast<engine::RectTransform*>(&transform());
  if (!_canvasGroup) _canvasGroup = gameObject().GetComponent<engine::CanvasGroup>();
}

void UINavigationTarget::ShowUI() {
  TakeParts();
  if (fadeInOut) {
    if (!_canvasGroup) return;
    _canvasGroup->SetAlpha(1.0f);
    _canvasGroup->SetBlocksRaycasts(true);
    _canvasGroup->SetInteractable(true);
  } else if (zoomInOut) {
    transform().SetLocalScale({1.0f, 1.0f, 1.0f});
  } else if (_rect) {
    _rect->SetAnchorMax(anchoredMaxVisible);
    _rect->SetAnchorMin(anchoredMinVisible);
  }
}

void UINavigationTarget::HideImmidieate() {
  TakeParts();
  if (fadeInOut) {
    if (!_canvasGroup) return;
    // Input goes off together with the alpha, because alpha 0 alone would leave an unseen element
    // taking clicks.
    _canvasGroup->SetBlocksRaycasts(false);
    _canvasGroup->SetInteractable(false);
    _canvasGroup->SetAlpha(0.0f);
  } else if (zoomInOut) {
    transform().SetLocalScale({0.0f, 0.0f, 0.0f});
  } else if (_rect) {
    _rect->SetAnchorMax(anchoredMaxHidden);
    _rect->SetAnchorMin(anchoredMinHidden);
  }
}

}  // namespace kivo
