/*
 * Makes the UI components creatable under their scene names and lets scripted input aim at them.
 * The two functions handed to ScriptedInput share one helper, which turns away elements without a
 * screen-space canvas and refits the canvases before coordinates are read. One function yields a
 * screen point, the other a point local to the element.
 */
#include "platform/ui/UiTypes.h"

#include <optional>

#include "platform/engine/TypeRegistry.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/PagedScrollView.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"

namespace engine {
namespace {

// The rect transform of an element on a screen-space canvas, with the canvases fitted to the screen.
RectTransform* OnScreenCanvas(const GameObject& o) {
  auto* rt = o.transform().AsRectTransform();
  if (!rt) return nullptr;
  Canvas* canvas = nullptr;
  // The walk goes on to the root and keeps overwriting, so with nested canvases the outermost one
  // decides the render mode.
  for (const GameObject* p = &o; p; p = p->parent())
    if (auto* c = p->GetComponent<Canvas>()) canvas = c;
  if (!canvas || canvas->renderMode() == RenderMode::WorldSpace) return nullptr;
  EventSystem::Current().UpdateCanvases();
  return rt;
}

// A point of a UI element (its rect's centre by default); world space on such a canvas is the screen.
std::optional<Vec2> LocateOnCanvas(const GameObject& o, const std::optional<Vec3>& local) {
  RectTransform* rt = OnScreenCanvas(o);
  if (!rt) return std::nullopt;
  // A given point is local to the element, so the same transform serves both it and the centre.
  return Vec2(rt->TransformPoint(local ? *local : Vec3(rt->rect().center(), 0.0f)));
}

// Fractions of the element's rect, from its lower-left corner.
std::optional<Vec3> RectSurfacePoint(const GameObject& o, const Vec2& surface) {
  RectTransform* rt = OnScreenCanvas(o);
  if (!rt) return std::nullopt;
  Rect r = rt->rect();
  // With min (-50, -20) and size (100, 40), the fraction (0.5, 0.5) gives (0, 0) and (1, 1) gives
  // (50, 20), still in the element's own space.
  return Vec3(r.min + r.size * surface, 0.0f);
}

}  // namespace

void RegisterUiTypes() {
  // These strings must match the type names written in scenes; renaming one breaks the scenes that
  // use it.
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
  TypeRegistry::RegisterComponent<ScrollRect>("ScrollRect");
  TypeRegistry::RegisterComponent<EventTrigger>("EventTrigger");
  ScriptedInput::AddLocator("ui", 0, LocateOnCanvas);
  ScriptedInput::AddSurfaceMapper("ui", 0, RectSurfacePoint);
}

}  // namespace engine
