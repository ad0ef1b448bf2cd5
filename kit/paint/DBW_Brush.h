#pragma once

#include <memory>
#include <string>

#include "kit/paint/DBW_Matrix.h"
#include "kit/paint/DBW_Types.h"
#include "platform/engine/Math.h"
#include "platform/engine/Multicast.h"
#include "platform/render/Texture2D.h"

namespace engine {
class Fields;
}

namespace kivo {

// A brush: a shaped, coloured quad stamped into a writable texture with one of seven blend modes.
// The stamp matrix maps the unit square onto the canvas; every pixel whose integer coordinates map
// inside the square is blended.
//
// As a scene record (a field of each paint trigger): {"Name": "Default", "Opacity": 1, "Angle": 0,
// "Offset": [0, 0], "Size": [10, 10], "Blend": "AlphaBlend", "Shape": "textures/SoftRound",
// "Color": [1, 1, 1, 1], "Direction": [0, 0], "Detail": null, "DetailScale": [0.5, 0.5]}.
//
// The stamp in progress lives in class-wide state, so one stamp runs at a time (main thread only).
class DBW_Brush {
 public:
  std::string Name = "Default";
  float Opacity = 1.0f;             // multiplies the colour's alpha; also the erase amount and the replace factor
  float Angle = 0.0f;               // radians
  engine::Vec2 Offset{0.0f};        // pixels added to the stamp centre
  engine::Vec2 Size{10.0f, 10.0f};  // pixels
  DBW_BlendMode Blend = DBW_BlendMode::AlphaBlend;
  std::shared_ptr<engine::Texture2D> Shape;  // mask sampled over the quad
  engine::Color Color = engine::Color::White();
  engine::Vec2 Direction{0.0f};               // normal offset of NormalBlend
  std::shared_ptr<engine::Texture2D> Detail;  // tiling texture multiplied in
  engine::Vec2 DetailScale{0.5f, 0.5f};       // detail tiles per canvas

  void Bind(engine::Fields& f);

  // Stamps into the canvas through the matrix. A quad with no area touches nothing and raises no event.
  void Paint(engine::Texture2D& newCanvas, const DBW_Matrix& newMatrix) const;
  // Every field copied into the shared temporary brush, which is returned.
  DBW_Brush& GetTempClone() const;
  void CopyTo(DBW_Brush* other) const;
  // The shared temporary brush, made on first use.
  static DBW_Brush& TempInstance();

  // Steps of a stamp, on the stamp in progress.
  // The pixel rectangle the quad covers, clipped to the canvas; false when the quad has no area.
  static bool CalculateRect(DBW_Rect& rect);
  // Whether pixel (x, y) maps inside the unit square, and where.
  static bool IsInsideShape(const DBW_Matrix& inverseMatrix, int x, int y, engine::Vec2& shapeCoord);
  // Bilinear sample of a tiling texture.
  static engine::Color SampleRepeat(const engine::Texture2D& texture, float u, float v);

  // Around every stamp that touches pixels: the canvas and the stamp rectangle.
  static inline engine::Multicast<engine::Texture2D&, const DBW_Rect&> OnPrePaint;
  static inline engine::Multicast<engine::Texture2D&, const DBW_Rect&> OnPostPaint;

  // Whether stamps use the machine's widest vector instructions where it has them (the same pixels either
  // way; off, the portable vector code runs).
  static inline bool UseWidestVectors = true;

  // The blend modes, one class each. Paint walks the stamp rectangle of the stamp in progress; Blend blends
  // one pixel: `old` is the canvas pixel, `shape` and `detail` the samples of the brush's textures (white
  // when it has none).
  template <DBW_BlendMode Mode>
  struct BlendModeClass {
    static void Paint();
    static engine::Color Blend(const engine::Color& old, const engine::Color& shape, const engine::Color& detail);
  };
  using AlphaBlend = BlendModeClass<DBW_BlendMode::AlphaBlend>;
  using AlphaBlendRGB = BlendModeClass<DBW_BlendMode::AlphaBlendRgb>;
  using AlphaErase = BlendModeClass<DBW_BlendMode::AlphaErase>;
  using AdditiveBlend = BlendModeClass<DBW_BlendMode::AdditiveBlend>;
  using SubtractiveBlend = BlendModeClass<DBW_BlendMode::SubtractiveBlend>;
  using NormalBlend = BlendModeClass<DBW_BlendMode::NormalBlend>;
  using Replace = BlendModeClass<DBW_BlendMode::Replace>;
};

}  // namespace kivo
