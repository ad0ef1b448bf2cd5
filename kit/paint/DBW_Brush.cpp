/*
 * Stamps a brush into a canvas. Paint copies the brush, canvas and matrix into one static state,
 * works out the rectangle to touch, and picks a walk by blend mode; the walks take no brush
 * argument and read everything from that state. Each mode is tied at compile time to a formula,
 * which serves both whole stamps and single-pixel blends.
 */
#include "kit/paint/DBW_Brush.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "kit/paint/DBW_BrushStamp.h"
#include "platform/engine/Fields.h"

namespace kivo {

using engine::Color;
using engine::Texture2D;
using engine::TextureFormat;
using engine::Vec2;
using namespace brush;

StampState& brush::Stamp() {
  static StampState state;
  return state;
}

namespace {

// The formula of each blend mode.
template <DBW_BlendMode Mode>
struct FormulaFor;
// The primary template has no definition, so using a mode without a specialization here fails to
// compile.
template <>
struct FormulaFor<DBW_BlendMode::AlphaBlend> : std::type_identity<AlphaBlendFormula> {};
template <>
struct FormulaFor<DBW_BlendMode::AlphaBlendRgb> : std::type_identity<AlphaBlendRgbFormula> {};
template <>
struct FormulaFor<DBW_BlendMode::AlphaErase> : std::type_identity<AlphaEraseFormula> {};
template <>
struct FormulaFor<DBW_BlendMode::AdditiveBlend> : std::type_identity<AdditiveFormula> {};
template <>
struct FormulaFor<DBW_BlendMode::SubtractiveBlend> : std::type_identity<SubtractiveFormula> {};
template <>
struct FormulaFor<DBW_BlendMode::NormalBlend> : std::type_identity<NormalFormula> {};
template <>
struct FormulaFor<DBW_BlendMode::Replace> : std::type_identity<ReplaceFormula> {};
template <DBW_BlendMode Mode>
using FormulaOf = typename FormulaFor<Mode>::type;

// The eight-at-a-time walk where it applies, else pixel by pixel.
template <typename Formula>
void PaintMode(DBW_BlendMode mode) {
  if (!TryPaintVector(mode)) WalkPixels<Formula>();
}

// The samples reach the formula only if the stamp in progress has the matching texture; otherwise
// the arguments are ignored. Paint clears both texture pointers at its end, so a call between
// stamps blends as if there were neither, with the colour and opacity of the last stamp.
template <typename Formula>
Color BlendOne(const Color& old, const Color& shape, const Color& detail) {
  const StampState& s = Stamp();
  const Rgba<float> sh = FromColor(shape), de = FromColor(detail);
  return ToColor(Formula::Apply(FromColor(old), s.shape ? &sh : nullptr, s.detail ? &de : nullptr, ConstantsOf(s)));
}

}  // namespace

// --- DBW_Brush ---

void DBW_Brush::Bind(engine::Fields& f) {
  f("Name", Name);
  f("Opacity", Opacity);
  f("Angle", Angle);
  f("Offset", Offset);
  f("Size", Size);
  f.Field("Blend", Blend, kDBW_BlendModeNames);
  f("Shape", Shape);
  f("Color", Color);
  f("Direction", Direction);
  f("Detail", Detail);
  f("DetailScale", DetailScale);
}

DBW_Brush& DBW_Brush::TempInstance() {
  static DBW_Brush temp;
  return temp;
}

// Each call overwrites the same object, so a returned reference holds this brush's values only
// until the next clone is taken.
DBW_Brush& DBW_Brush::GetTempClone() const {
  DBW_Brush& temp = TempInstance();
  CopyTo(&temp);
  return temp;
}

// A field added to the brush must be added here too, or the temporary brush keeps its earlier
// value. The textures are shared with the copy, not duplicated.
void DBW_Brush::CopyTo(DBW_Brush* other) const {
  if (!other || other == this) return;
  other->Name = Name;
  other->Opacity = Opacity;
  other->Angle = Angle;
  other->Offset = Offset;
  other->Size = Size;
  other->Blend = Blend;
  other->Shape = Shape;
  other->Color = Color;
  other->Direction = Direction;
  other->Detail = Detail;
  other->DetailScale = DetailScale;
}

// Takes the box around the four mapped corners, which also holds for a turned quad, and rounds
// outwards: 2.3 to 5.6 becomes 2 to 6, the maximum being exclusive. A quad wholly off the canvas
// still returns true with an empty rectangle: on a width of 100, 120 to 130 clamps to 100 to 100.
bool DBW_Brush::CalculateRect(DBW_Rect& rect) {
  const StampState& s = Stamp();
  const Vec2 corners[] = {s.matrix.MultiplyPoint(0, 0), s.matrix.MultiplyPoint(1, 0), s.matrix.MultiplyPoint(0, 1),
                          s.matrix.MultiplyPoint(1, 1)};
  Vec2 lo = corners[0], hi = corners[0];
  for (const Vec2& c : corners) lo = glm::min(lo, c), hi = glm::max(hi, c);
  // The negated test also rejects bounds that are NaN, since comparisons with NaN are false.
  if (!(lo.x < hi.x && lo.y < hi.y)) return false;
  // Clamped while still a float, because converting a value outside the integer range is
  // undefined.
  const auto clampTo = [](float v, int size) {
    return static_cast<int32_t>(std::clamp(v, 0.0f, static_cast<float>(size)));
  };
  rect.Set(clampTo(std::floor(lo.x), s.width), clampTo(std::ceil(hi.x), s.width), clampTo(std::floor(lo.y), s.height),
           clampTo(std::ceil(hi.y), s.height));
  return true;
}

bool DBW_Brush::IsInsideShape(const DBW_Matrix& inverseMatrix, int x, int y, Vec2& shapeCoord) {
  shapeCoord = inverseMatrix.MultiplyPoint(static_cast<float>(x), static_cast<float>(y));
  // The upper edges are excluded: an upright quad from 0 to 10 covers pixels 0 to 9.
  return shapeCoord.x >= 0.0f && shapeCoord.x < 1.0f && shapeCoord.y >= 0.0f && shapeCoord.y < 1.0f;
}

engine::Color DBW_Brush::SampleRepeat(const Texture2D& texture, float u, float v) {
  // The remainder keeps its sign: 2.25 samples at 0.25, while -0.25 is passed on unchanged.
  return texture.GetPixelBilinear(std::fmod(u, 1.0f), std::fmod(v, 1.0f));
}

void DBW_Brush::Paint(Texture2D& newCanvas, const DBW_Matrix& newMatrix) const {
  StampState& s = Stamp();
  // Canvas size and matrix must be in place before CalculateRect, which reads them from the state.
  s.canvas = &newCanvas;
  s.width = newCanvas.width();
  s.height = newCanvas.height();
  s.matrix = newMatrix;
  // A quad of no area covers no pixel, even turned so that its box has one (its matrix would invert to
  // the identity and paint the canvas corner).
  if (!CalculateRect(s.rect) || newMatrix.Determinant() == 0.0f) return;
  s.inverse = newMatrix.Inverse();
  s.opacity = Opacity;
  s.color = Color;
  s.direction = Direction;
  s.shape = Shape.get();
  s.detail = Detail.get();
  s.detailScale = DetailScale;
  // Listeners run before any pixel changes but after the state is filled, so one that stamps from
  // here would replace the values this stamp still needs.
  if (!OnPrePaint.Empty()) OnPrePaint.Raise(newCanvas, s.rect);
  switch (Blend) {
    case DBW_BlendMode::AlphaBlend:
      AlphaBlend::Paint();
      break;
    case DBW_BlendMode::AlphaBlendRgb:
      AlphaBlendRGB::Paint();
      break;
    case DBW_BlendMode::AlphaErase:
      AlphaErase::Paint();
      break;
    case DBW_BlendMode::AdditiveBlend:
      AdditiveBlend::Paint();
      break;
    case DBW_BlendMode::SubtractiveBlend:
      SubtractiveBlend::Paint();
      break;
    case DBW_BlendMode::NormalBlend:
      NormalBlend::Paint();
      break;
    case DBW_BlendMode::Replace:
      Replace::Paint();
      break;
  }
  if (!OnPostPaint.Empty()) OnPostPaint.Raise(newCanvas, s.rect);
  s.shape = s.detail = nullptr;  // the brush holds them only while it stamps
}

template <DBW_BlendMode Mode>
void DBW_Brush::BlendModeClass<Mode>::Paint() {
  PaintMode<FormulaOf<Mode>>(Mode);
}

template <DBW_BlendMode Mode>
engine::Color DBW_Brush::BlendModeClass<Mode>::Blend(const engine::Color& old, const engine::Color& shape,
                                                     const engine::Color& detail) {
  return BlendOne<FormulaOf<Mode>>(old, shape, detail);
}

// The member templates are defined in this source file, so users elsewhere depend on these
// instantiations. A new mode needs a line here, a formula specialization and a case in the switch
// of Paint.
template struct DBW_Brush::BlendModeClass<DBW_BlendMode::AlphaBlend>;
template struct DBW_Brush::BlendModeClass<DBW_BlendMode::AlphaBlendRgb>;
template struct DBW_Brush::BlendModeClass<DBW_BlendMode::AlphaErase>;
template struct DBW_Brush::BlendModeClass<DBW_BlendMode::AdditiveBlend>;
template struct DBW_Brush::BlendModeClass<DBW_BlendMode::SubtractiveBlend>;
template struct DBW_Brush::BlendModeClass<DBW_BlendMode::NormalBlend>;
template struct DBW_Brush::BlendModeClass<DBW_BlendMode::Replace>;

}  // namespace kivo
