#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/ui/RectTransform.h"

namespace engine {

// The immediate-mode GUI that OnGUI draws with, as state: what was drawn in this frame's pass, for tests
// and tools to read (nothing is drawn on a screen). Rectangles are screen pixels from the top-left
// corner, as immediate GUIs lay out. A button answers true in the pass of the frame in which the pointer
// is released over it after it was pressed there.
class GUI {
 public:
  struct Item {
    enum class Kind { Label, Button };
    Kind kind;
    Rect rect;
    std::string text;
  };

  static void Label(const Rect& rect, std::string_view text);
  static bool Button(const Rect& rect, std::string_view text);
  // What this frame's pass drew, in order (the last pass's until the next one begins).
  static const std::vector<Item>& items();
};

// Keeps the items of the frame's GUI pass.
class GuiLayer final : public EngineSystem {
 public:
  void BeginGui() override;
  std::vector<GUI::Item> items;
  Vec2 pressedAt{-1.0f};
};

}  // namespace engine
