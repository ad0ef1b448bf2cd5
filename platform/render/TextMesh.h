#pragma once

#include <string>
#include <string_view>

#include "platform/engine/Fields.h"
#include "platform/render/Renderer.h"

namespace engine {

// Text placed in the world (a label over an object); state only. It is its own renderer, so its sorting
// order (which of overlapping labels and sprites shows on top) is the renderer's.
// Scene fields: text, color, fontSize, characterSize, sortingOrder, sharedMaterials.
class TextMesh final : public Renderer {
 public:
  void Bind(Fields& f) override {
    Renderer::Bind(f);
    f("text", _text);
    f("color", _color);
    f("fontSize", _fontSize);
    f("characterSize", _characterSize);
  }

  const std::string& text() const { return _text; }
  void SetText(std::string_view text) { _text = text; }
  const Color& color() const { return _color; }
  void SetColor(const Color& color) { _color = color; }
  int fontSize() const { return _fontSize; }
  void SetFontSize(int size) { _fontSize = size; }
  float characterSize() const { return _characterSize; }
  void SetCharacterSize(float size) { _characterSize = size; }

 private:
  std::string _text;
  Color _color = Color::White();
  int _fontSize = 0;
  float _characterSize = 1.0f;
};

}  // namespace engine
