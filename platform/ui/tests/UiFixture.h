#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiTypes.h"

namespace uitest {

using namespace engine;

// An engine with a 1000 x 2000 screen, scripted input and helpers that build canvases in code.
// On a root canvas with scale 1 an element anchored at the centre sits at (500, 1000) + its position.
class UiTest : public ::testing::Test {
 public:
  static Vec2 At(Vec2 fromCentre) { return Vec2(500, 1000) + fromCentre; }

 protected:
  void SetUp() override {
    RegisterUiTypes();
    InputSystem::Current().SetSource(script);
    Screen::SetResolution(1000, 2000);
  }

  GameObject& MakeCanvas(std::string_view name, int sortingOrder = 0) {
    auto& o = GameObject::Create(name);
    o.AddComponent<RectTransform>();
    o.AddComponent<Canvas>().SetSortingOrder(sortingOrder);
    return o;
  }

  template <typename T = Image>
  T& Element(std::string_view name, GameObject& parent, Vec2 position, Vec2 size) {
    auto& o = GameObject::Create(name, &parent);
    auto& rt = o.AddComponent<RectTransform>();
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(position);
    return o.AddComponent<T>();
  }

  // A button with its own image, as the toolkit builds them.
  Button& MakeButton(std::string_view name, GameObject& parent, Vec2 position, Vec2 size = {200, 100}) {
    auto& image = Element<Image>(name, parent, position, size);
    return image.gameObject().AddComponent<Button>();
  }

  Engine engine;
  std::shared_ptr<ScriptedInput> script = std::make_shared<ScriptedInput>();
};

}  // namespace uitest
