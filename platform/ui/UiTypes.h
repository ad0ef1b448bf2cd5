#pragma once

namespace engine {

// Registers the UI components by the names scene files use (RectTransform, Canvas, CanvasScaler,
// CanvasGroup, GraphicRaycaster, Image, RawImage, Text, Button, Toggle, ToggleGroup, InputField,
// HorizontalLayoutGroup, VerticalLayoutGroup, GridLayoutGroup, PagedScrollView, EventTrigger), and
// lets scripted input find UI elements on the screen.
void RegisterUiTypes();

}  // namespace engine
