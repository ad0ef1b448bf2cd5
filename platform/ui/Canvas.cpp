/*
 * Fits screen-space canvases to the screen and answers what canvas groups allow. Enabling a canvas
 * registers it with the EventSystem and fits it at once; changing its render mode or scale fits it
 * again. Refresh does the fitting with the value from scaleFactor, which asks an enabled
 * CanvasScaler on the same object first. Groups are read on demand by walking from an object up
 * through its parents, so there is no cached result to renew when one changes.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/EventSystem.h"

namespace engine {
namespace {
// These three lists follow the order of their enumerators in the header; keep them in step.
constexpr std::string_view kRenderModes[] = {"ScreenSpaceOverlay", "ScreenSpaceCamera", "WorldSpace"};
constexpr std::string_view kScaleModes[] = {"ConstantPixelSize", "ScaleWithScreenSize", "ConstantPhysicalSize"};
constexpr std::string_view kMatchModes[] = {"MatchWidthOrHeight", "Expand", "Shrink"};
}  // namespace

RectTransform& RequireRectTransform(GameObject& o) {
  if (auto* rt = o.transform().AsRectTransform()) return *rt;
  return o.AddComponent<RectTransform>();
}

// --- Canvas -------------------------------------------------------------------------------------

void Canvas::Bind(Fields& f) {
  f.Field("renderMode", _renderMode, kRenderModes);
  f("sortingOrder", _sortingOrder);
  f("overrideSorting", _overrideSorting);
  f("scaleFactor", _scaleFactor);
}

void Canvas::Awake() {
  RequireRectTransform(gameObject());
}

void Canvas::OnEnable() {
  EventSystem::Current().AddCanvas(*this);
  Refresh();
}

void Canvas::OnDisable() {
  if (auto* es = Engine::Current().FindSystem<EventSystem>()) es->RemoveCanvas(*this);
}

void Canvas::SetRenderMode(RenderMode mode) {
  _renderMode = mode;
  Refresh();
}

float Canvas::scaleFactor() const {
  if (auto* scaler = gameObject().GetComponent<CanvasScaler>(); scaler && scaler->enabled())
    return scaler->ScaleFor(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
  return _scaleFactor;
}

void Canvas::SetScaleFactor(float scale) {
  _scaleFactor = scale;
  Refresh();
}

bool Canvas::isRootCanvas() const {
  for (GameObject* o = gameObject().parent(); o; o = o->parent())
    if (o->GetComponent<Canvas>()) return false;
  return true;
}

Canvas* Canvas::rootCanvas() {
  Canvas* root = this;
  for (GameObject* o = gameObject().parent(); o; o = o->parent())
    if (auto* c = o->GetComponent<Canvas>()) root = c;
  return root;
}

RectTransform* Canvas::rectTransform() const {
  return transform().AsRectTransform();
}

void Canvas::Refresh() {
  if (!HasGameObject() || _renderMode == RenderMode::WorldSpace || !isRootCanvas()) return;
  RectTransform& rt = RequireRectTransform(gameObject());
  float scale = scaleFactor();
  // Written as a negated test so that NaN fails it too; the size below is divided by this scale.
  if (!(scale > 0.0f) || !std::isfinite(scale)) scale = 1.0f;
  Vec2 screen(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
  if (rt.anchorMin() != Vec2(0.0f)) rt.SetAnchorMin(Vec2(0.0f));
  if (rt.anchorMax() != Vec2(0.0f)) rt.SetAnchorMax(Vec2(0.0f));
  if (rt.pivot() != Vec2(0.5f)) rt.SetPivot(Vec2(0.5f));
  // A 1920x1080 screen at scale 2 gives a 960x540 rect scaled by 2. With both anchors at the same
  // point, the size delta is the whole size.
  if (rt.sizeDelta() != screen / scale) rt.SetSizeDelta(screen / scale);
  if (rt.localScale() != Vec3(scale)) rt.SetLocalScale(Vec3(scale));
  if (rt.localRotation() != Quat(1.0f, 0.0f, 0.0f, 0.0f)) rt.SetLocalRotation(Quat(1.0f, 0.0f, 0.0f, 0.0f));
  // The pivot is the rect's middle, so half the screen size puts its corner at the screen's
  // origin.
  if (rt.anchoredPosition() != screen * 0.5f) rt.SetAnchoredPosition(screen * 0.5f);
}

// --- CanvasScaler -------------------------------------------------------------------------------

void CanvasScaler::Bind(Fields& f) {
  f.Field("uiScaleMode", uiScaleMode, kScaleModes);
  f("scaleFactor", scaleFactor);
  f("referenceResolution", referenceResolution);
  f.Field("screenMatchMode", screenMatchMode, kMatchModes);
  f("matchWidthOrHeight", matchWidthOrHeight);
  f("referencePixelsPerUnit", referencePixelsPerUnit);
}

float CanvasScaler::ScaleFor(float screenWidth, float screenHeight) const {
  if (uiScaleMode != ScaleMode::ScaleWithScreenSize) return scaleFactor;
  // Zero, negative and NaN resolutions all end here, before the divisions.
  if (!(referenceResolution.x > 0.0f) || !(referenceResolution.y > 0.0f)) return 1.0f;
  float wide = screenWidth / referenceResolution.x;
  float high = screenHeight / referenceResolution.y;
  switch (screenMatchMode) {
    case ScreenMatchMode::MatchWidthOrHeight: {
      // Blend in log space, so that halving one side and doubling the other cancel out.
      float t = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
      // With a reference of 800x600, a 1600x300 screen has ratios 2 and 0.5; at t = 0.5 the logs 1
      // and -1 cancel and the scale is 1. A screen side of 0 yields 0 or NaN, which Refresh
      // replaces with 1.
      return std::exp2(std::log2(wide) * (1.0f - t) + std::log2(high) * t);
    }
    case ScreenMatchMode::Expand:
      // The smaller ratio keeps the canvas at least as large as the reference: 1600x600 against
      // 800x600 gives scale 1 and a 1600x600 canvas. Shrink takes 2 and gives 800x300, at most the
      // reference.
      return std::min(wide, high);
    case ScreenMatchMode::Shrink:
      return std::max(wide, high);
  }
  return 1.0f;
}

// --- CanvasGroup --------------------------------------------------------------------------------

void CanvasGroup::Bind(Fields& f) {
  f("alpha", _alpha);
  f("interactable", _interactable);
  f("blocksRaycasts", _blocksRaycasts);
  f("ignoreParentGroups", _ignoreParentGroups);
  // Loaded values bypass SetAlpha, so the range is enforced here as well.
  if (f.IsReading()) _alpha = std::clamp(_alpha, 0.0f, 1.0f);
}

void CanvasGroup::SetAlpha(float alpha) {
  _alpha = std::clamp(alpha, 0.0f, 1.0f);
}

namespace {
// Walks up from the object until an enabled group refuses or one ignores its parents. The latter
// takes effect after the whole object is checked, so other groups beside it still count. With no
// groups at all the answer is yes.
template <typename Allows>
bool GroupsAllow(const GameObject& start, Allows allows) {
  for (const GameObject* o = &start; o; o = o->parent()) {
    bool stop = false;
    for (const auto& c : o->components()) {
      auto* g = dynamic_cast<const CanvasGroup*>(c.get());
      if (!g || !g->enabled()) continue;
      if (!allows(*g)) return false;
      stop = stop || g->ignoreParentGroups();
    }
    if (stop) return true;
  }
  return true;
}
}  // namespace

bool CanvasGroup::AllowsInteraction(const GameObject& o) {
  return GroupsAllow(o, [](const CanvasGroup& g) { return g.interactable(); });
}
bool CanvasGroup::AllowsRaycasts(const GameObject& o) {
  return GroupsAllow(o, [](const CanvasGroup& g) { return g.blocksRaycasts(); });
}

}  // namespace engine
