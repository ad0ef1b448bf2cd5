#pragma once

#include <vector>

#include "core/IGameStateManager.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace kivo {

// A screen element shown in some game states and hidden in the others: by fading its canvas group, by
// scaling it, or by moving its anchors between a visible and a hidden place. No animation.
class UINavigationTarget : public engine::Component {
 public:
  UINavigationTarget();
  void Bind(engine::Fields& f) override;
  void Awake() override;

  void ShowUI();
  void HideImmidieate();
  void HideUI() { HideImmidieate(); }

  std::vector<GameState> visibleStates;
  engine::Vec2 anchoredMaxVisible{1.0f, 1.0f};
  engine::Vec2 anchoredMaxHidden{1.0f, 1.0f};
  engine::Vec2 anchoredMinVisible{0.0f, 0.0f};
  engine::Vec2 anchoredMinHidden{0.0f, 0.0f};
  bool fadeInOut = false;
  bool zoomInOut = false;

 private:
  void TakeParts();

  engine::Ref<engine::RectTransform> _rect;
  engine::Ref<engine::CanvasGroup> _canvasGroup;
};

}  // namespace kivo
