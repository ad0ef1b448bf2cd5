/*
 * Turns the UI panel items named by the settings into live panels under a parent. For each item it
 * makes the template for the panel's position, lays it out, records its shown and hidden anchors
 * on a navigation target, then adds the content and a link back to the item. An item without panel
 * detail or template is passed over, so the result can be shorter than the item list. Without a
 * game mod manager or global configuration it is empty.
 */
#include "ui/UIPanelBuilder.h"

#include <optional>

#include "core/IGameModManager.h"
#include "core/KivoGameManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "ui/GlobalUIConfigurations.h"

namespace kivo {
namespace {

// Anchor values on a single axis, as fractions of the parent: x when onX is set, else y.
struct Anchors {
  float visibleMax, visibleMin, hiddenMax, hiddenMin;
  bool onX;
};

// Where a panel at each edge sits when shown and when hidden, on the axis across its edge.
std::optional<Anchors> EdgeAnchors(UIPanelTypeEnum position) {
  switch (position) {
    case UIPanelTypeEnum::Top:
      // Shown, the panel fills 0.8 to 1.0 of the parent's height; hidden, it fills 1.0 to 1.2, the
      // same size but just past the top edge.
      return Anchors{1.0f, 0.8f, 1.2f, 1.0f, false};
    case UIPanelTypeEnum::Bottom:
      return Anchors{0.2f, 0.0f, 0.0f, -0.2f, false};
    case UIPanelTypeEnum::Left:
      return Anchors{0.2f, 0.0f, 0.0f, -0.2f, true};
    case UIPanelTypeEnum::Right:
      return Anchors{1.0f, 0.8f, 1.2f, 1.0f, true};
    case UIPanelTypeEnum::Fade:
    case UIPanelTypeEnum::Zoom:
      return std::nullopt;
  }
  return std::nullopt;
}

// Applies the item's padding, spacing and alignment, then its extent along the panel. It has to
// run before Anchor, which copies the anchors set here.
void LayOut(engine::GameObject& panel, const UIPanelDetail& detail, bool horizontal) {
  if (auto* group = panel.GetComponent<engine::HorizontalOrVerticalLayoutGroup>()) {
    const auto& p = detail.Padding();
    group->SetPadding({p.left, p.right, p.top, p.bottom});
    group->SetSpacing(detail.Spacing());
    group->SetChildAlignment(static_cast<engine::TextAnchor>(detail.ChildAlignment()));
  }
  auto* rect = dynamic_cast<engine::RectTransform*>(&panel.transform());
  if (!rect) return;
  // Only the axis along the panel changes. A horizontal panel with start 0.1 and end 0.9 gets x
  // from 0.1 to 0.9 and keeps the template's y.
  auto min = rect->anchorMin(), max = rect->anchorMax();
  (horizontal ? min.x : min.y) = detail.StartPercentage();
  (horizontal ? max.x : max.y) = detail.EndPercentage();
  rect->SetAnchorMin(min);
  rect->SetAnchorMax(max);
}

void Anchor(UINavigationTarget& target, const engine::RectTransform* rect, const UIPanelDetail& detail) {
  const engine::Vec2 min = rect ? rect->anchorMin() : engine::Vec2(0.0f);
  const engine::Vec2 max = rect ? rect->anchorMax() : engine::Vec2(1.0f);
  // Shown and hidden start out equal, so the extent along the edge is the same in both; the edge
  // values below replace just the other axis.
  target.anchoredMinVisible = target.anchoredMinHidden = min;
  target.anchoredMaxVisible = target.anchoredMaxHidden = max;
  target.visibleStates = detail.VisibleStates();
  const auto position = detail.PanelPosition();
  target.fadeInOut = position == UIPanelTypeEnum::Fade;
  target.zoomInOut = position == UIPanelTypeEnum::Zoom;
  auto edge = EdgeAnchors(position);
  // Fade and Zoom panels stop here, as they hide without moving.
  if (!edge) return;
  auto set = [&](engine::Vec2& v, float value) { (edge->onX ? v.x : v.y) = value; };
  set(target.anchoredMaxVisible, edge->visibleMax);
  set(target.anchoredMinVisible, edge->visibleMin);
  set(target.anchoredMaxHidden, edge->hiddenMax);
  set(target.anchoredMinHidden, edge->hiddenMin);
}

}  // namespace

std::vector<UINavigationTarget*> UIPanelBuilder::BuildUIPanels(IUISettings& settings, engine::GameObject& parent) {
  std::vector<UINavigationTarget*> panels;
  auto* root = KivoGameManager::Instance();
  auto catalog = root ? root->GameModManager() : nullptr;
  auto config = settings.GetGlobalConfig();
  if (!catalog || !config) return panels;
  auto& engine = engine::Engine::Current();
  for (const auto& item : catalog->GetContentItemsById(settings.GetUIPanelItemIds())) {
    auto detail = item ? item->GetDetail<UIPanelDetail>("") : nullptr;
    if (!detail) continue;
    auto* prefab = config->GetPrefabForPanel(detail->PanelPosition());
    if (!prefab) continue;
    auto* panel = engine.Instantiate(*prefab, &parent);
    if (!panel) continue;
    LayOut(*panel, *detail, config->IsPanelHorizontal(detail->PanelPosition()));
    auto* target = panel->GetComponent<UINavigationTarget>();
    if (!target) target = &panel->AddComponent<UINavigationTarget>();
    Anchor(*target, dynamic_cast<const engine::RectTransform*>(&panel->transform()), *detail);
    // Comes after Anchor, since hiding reads the flags and hidden anchors stored there.
    if (engine::Application::State().isPlaying) target->HideImmidieate();
    for (const auto& content : catalog->GetContentItemsById(detail->ContentPrefabItemIds())) {
      auto prefabDetail = content ? content->GetDetail<PrefabDetail>("") : nullptr;
      if (prefabDetail && prefabDetail->Prefab()) engine.Instantiate(*prefabDetail->Prefab(), panel);
    }
    auto* info = panel->GetComponent<UIPanelInfo>();
    if (!info) info = &panel->AddComponent<UIPanelInfo>();
    info->contentItem = item;
    panels.push_back(target);
  }
  return panels;
}

}  // namespace kivo
