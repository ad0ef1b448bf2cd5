#pragma once

#include "platform/engine/Component.h"
#include "platform/ui/RectTransform.h"

namespace engine {

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

// The root of a UI tree. A screen-space canvas at the root is fitted to the screen: its rect is the
// screen size divided by the scale factor, scaled back up, so world space on it is screen pixels.
// A nested canvas draws with its parent unless it overrides the sorting. A disabled canvas shows
// nothing and takes no pointer.
//
// Scene fields: renderMode ("ScreenSpaceOverlay", "ScreenSpaceCamera", "WorldSpace"), sortingOrder,
// overrideSorting, scaleFactor (used without a CanvasScaler).
class Canvas final : public Component {
 public:
  void Bind(Fields& f) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  RenderMode renderMode() const { return _renderMode; }
  void SetRenderMode(RenderMode mode);
  int sortingOrder() const { return _sortingOrder; }
  void SetSortingOrder(int order) { _sortingOrder = order; }
  bool overrideSorting() const { return _overrideSorting; }
  void SetOverrideSorting(bool on) { _overrideSorting = on; }
  // The scale in effect: the CanvasScaler's when the canvas has an enabled one.
  float scaleFactor() const;
  void SetScaleFactor(float scale);

  bool isRootCanvas() const;
  Canvas* rootCanvas();
  RectTransform* rectTransform() const;
  // Fits a root screen-space canvas to the current screen; no change, no work.
  void Refresh();

 private:
  RenderMode _renderMode = RenderMode::ScreenSpaceOverlay;
  int _sortingOrder = 0;
  bool _overrideSorting = false;
  float _scaleFactor = 1.0f;
};

// Computes the scale factor of its canvas from the screen size.
// Scene fields: uiScaleMode ("ConstantPixelSize", "ScaleWithScreenSize", "ConstantPhysicalSize"),
// scaleFactor, referenceResolution, screenMatchMode ("MatchWidthOrHeight", "Expand", "Shrink"),
// matchWidthOrHeight (0 width .. 1 height), referencePixelsPerUnit.
class CanvasScaler final : public Component {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize };
  enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

  void Bind(Fields& f) override;

  float ScaleFor(float screenWidth, float screenHeight) const;

  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1.0f;
  Vec2 referenceResolution{800.0f, 600.0f};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0.0f;
  float referencePixelsPerUnit = 100.0f;
};

// Fades and switches a subtree: alpha, whether its selectables take input and whether it takes the pointer.
// Scene fields: alpha, interactable, blocksRaycasts, ignoreParentGroups.
class CanvasGroup final : public Component {
 public:
  void Bind(Fields& f) override;

  float alpha() const { return _alpha; }
  void SetAlpha(float alpha);
  bool interactable() const { return _interactable; }
  void SetInteractable(bool on) { _interactable = on; }
  bool blocksRaycasts() const { return _blocksRaycasts; }
  void SetBlocksRaycasts(bool on) { _blocksRaycasts = on; }
  bool ignoreParentGroups() const { return _ignoreParentGroups; }
  void SetIgnoreParentGroups(bool on) { _ignoreParentGroups = on; }

  // Whether the groups over `o` (active, enabled ones) let its selectables take input / take the pointer.
  static bool AllowsInteraction(const GameObject& o);
  static bool AllowsRaycasts(const GameObject& o);

 private:
  float _alpha = 1.0f;
  bool _interactable = true;
  bool _blocksRaycasts = true;
  bool _ignoreParentGroups = false;
};

// Marks a canvas as one the pointer reaches. Hit tests run on every enabled canvas; this is kept so that
// code and scenes that add one find it.
class GraphicRaycaster : public Component {};

// The object's transform as a RectTransform, replacing a plain Transform when needed.
RectTransform& RequireRectTransform(GameObject& o);

}  // namespace engine
