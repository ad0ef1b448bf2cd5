#include "platform/ui/UiTypes.h"

#include <optional>

#include "platform/engine/TypeRegistry.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/PagedScrollView.h"
#include "platform/ui/Selectable.h"

namespace engine {
namespace {

// The centre of a UI element's rect on a screen-space canvas.
std::optional<Vec2> LocateOnCanvas(const GameObject& o) {
  auto* rt = dynamic_cast<RectTransform*>(&o.transform());
  if (!rt) return std::nullopt;
  Canvas* canvas = nullptr;
  for (const GameObject* p = &o; p; p = p->parent())
    if (auto* c = p->GetComponent<Canvas>()) canvas = c;
  if (!canvas || canvas->renderMode() == RenderMode::WorldSpace) return std::nullopt;
  EventSystem::Current().UpdateCanvases();
  return Vec2(rt->TransformPoint(Vec3(rt->rect().center(), 0.0f)));
}

}  // namespace

void RegisterUiTypes() {
  TypeRegistry::RegisterComponent<RectTransform>("RectTransform");
  TypeRegistry::RegisterComponent<Canvas>("Canvas");
  TypeRegistry::RegisterComponent<CanvasScaler>("CanvasScaler");
  TypeRegistry::RegisterComponent<CanvasGroup>("CanvasGroup");
  TypeRegistry::RegisterComponent<GraphicRaycaster>("GraphicRaycaster");
  TypeRegistry::RegisterComponent<Image>("Image");
  TypeRegistry::RegisterComponent<RawImage>("RawImage");
  TypeRegistry::RegisterComponent<Text>("Text");
  TypeRegistry::RegisterComponent<Button>("Button");
  TypeRegistry::RegisterComponent<Toggle>("Toggle");
  TypeRegistry::RegisterComponent<ToggleGroup>("ToggleGroup");
  TypeRegistry::RegisterComponent<InputField>("InputField");
  TypeRegistry::RegisterComponent<HorizontalLayoutGroup>("HorizontalLayoutGroup");
  TypeRegistry::RegisterComponent<VerticalLayoutGroup>("VerticalLayoutGroup");
  TypeRegistry::RegisterComponent<GridLayoutGroup>("GridLayoutGroup");
  TypeRegistry::RegisterComponent<PagedScrollView>("PagedScrollView");
  TypeRegistry::RegisterComponent<EventTrigger>("EventTrigger");
  ScriptedInput::AddLocator("ui", 0, LocateOnCanvas);
}

}  // namespace engine
