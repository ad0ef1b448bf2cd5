/*
 * Records the labels and buttons of a GUI pass and answers clicks from the press point, which is
 * kept across frames; BeginGui must run before the pass to empty the list.
 */
#include "platform/ui/Gui.h"

#include "platform/input/Input.h"

namespace engine {
namespace {

// The pointer in GUI space (y down from the top of the screen).
Vec2 GuiPoint(const Vec2& screen) {
  // On a screen 1080 high, y 1000 becomes 80.
  return {screen.x, static_cast<float>(Screen::height()) - screen.y};
}

}  // namespace

void GuiLayer::BeginGui() {
  items.clear();
  auto& input = InputSystem::Current();
  if (input.pointerDown()) pressedAt = GuiPoint(input.pointerPosition());
}

void GUI::Label(const Rect& rect, std::string_view text) {
  Engine::Current().System<GuiLayer>().items.push_back({Item::Kind::Label, rect, std::string(text)});
}

bool GUI::Button(const Rect& rect, std::string_view text) {
  auto& layer = Engine::Current().System<GuiLayer>();
  layer.items.push_back({Item::Kind::Button, rect, std::string(text)});
  auto& input = InputSystem::Current();
  // Only the press and release points count; the pointer may leave in between.
  return input.pointerUp() && rect.Contains(layer.pressedAt) && rect.Contains(GuiPoint(input.pointerPosition()));
}

const std::vector<GUI::Item>& GUI::items() {
  return Engine::Current().System<GuiLayer>().items;
}

}  // namespace engine
