// The brush's stamp one pixel at a time, on every canvas format, with any shape and detail.

#include "kit/paint/DBW_BrushStamp.h"
#include "kit/paint/DBW_Helper.h"

namespace kivo::brush {

// --- Which pixels of a row the quad covers ---

// u (or v) of pixel x in a row, evaluated as the inverse matrix maps (x, y): (m0·x + m1·y) + m2.
inline float Along(float m0, float rowPart, float m2, float x) {
  return m0 * x + rowPart + m2;
}

// The pixels of row y whose (u, v) lie in [0, 1) x [0, 1), clipped to the rectangle. The coordinates only
// grow (or only shrink) along a row, so they form one run; a generous estimate is narrowed with the exact
// per-pixel test.
bool RowSpan(const DBW_Matrix& inv, int y, const DBW_Rect& rect, int& first, int& end) {
  const float fy = static_cast<float>(y);
  const float rowU = inv.m01 * fy, rowV = inv.m11 * fy;
  double lo = rect.XMin, hi = rect.XMax - 1;
  const auto clip = [&](double slope, double base) {
    if (slope == 0.0) {
      if (!(base >= 0.0 && base < 1.0)) lo = 1.0, hi = 0.0;
      return;
    }
    double a = -base / slope, b = (1.0 - base) / slope;
    if (a > b) std::swap(a, b);
    lo = std::max(lo, a);
    hi = std::min(hi, b);
  };
  clip(inv.m00, static_cast<double>(rowU) + inv.m02);
  clip(inv.m10, static_cast<double>(rowV) + inv.m12);
  if (!(lo <= hi + 4.0)) return false;
  first = std::max(rect.XMin, static_cast<int>(std::floor(std::max(lo, -1e9))) - 2);
  end = std::min(rect.XMax, static_cast<int>(std::ceil(std::min(hi, 1e9))) + 3);
  const auto inside = [&](int x) {
    const float fx = static_cast<float>(x);
    const float u = Along(inv.m00, rowU, inv.m02, fx), v = Along(inv.m10, rowV, inv.m12, fx);
    return u >= 0.0f && u < 1.0f && v >= 0.0f && v < 1.0f;
  };
  while (first < end && !inside(first)) ++first;
  while (end > first && !inside(end - 1)) --end;
  return first < end;
}

// --- One pixel at a time: every format, shape and detail ---

template <typename Formula>
void WalkPixels() {
  StampState& s = Stamp();
  const Constants k = ConstantsOf(s);
  const TextureFormat format = s.canvas->format();
  const auto bpp = static_cast<size_t>(Texture2D::BytesPerPixel(format));
  const float dx = DBW_Helper::Reciprocal(s.detailScale.x * static_cast<float>(s.width));
  const float dy = DBW_Helper::Reciprocal(s.detailScale.y * static_cast<float>(s.height));
  for (int y = s.rect.YMin; y < s.rect.YMax; ++y) {
    int first, end;
    if (!RowSpan(s.inverse, y, s.rect, first, end)) continue;
    uint8_t* row = s.canvas->RawRow(y).data();
    const float fy = static_cast<float>(y);
    const float rowU = s.inverse.m01 * fy, rowV = s.inverse.m11 * fy;
    for (int x = first; x < end; ++x) {
      const float fx = static_cast<float>(x);
      const float u = Along(s.inverse.m00, rowU, s.inverse.m02, fx);
      const float v = Along(s.inverse.m10, rowV, s.inverse.m12, fx);
      uint8_t* p = row + static_cast<size_t>(x) * bpp;
      Rgba<float> shape, detail;
      if (s.shape) shape = FromColor(s.shape->GetPixelBilinear(u, v));
      if (s.detail) detail = FromColor(DBW_Brush::SampleRepeat(*s.detail, dx * fx, dy * fy));
      const Rgba<float> out = Formula::Apply(FromColor(Texture2D::DecodePixel(format, p)), s.shape ? &shape : nullptr,
                                             s.detail ? &detail : nullptr, k);
      Texture2D::EncodePixel(format, p, ToColor(out));
    }
  }
}

template void WalkPixels<AlphaBlendFormula>();
template void WalkPixels<AlphaBlendRgbFormula>();
template void WalkPixels<AlphaEraseFormula>();
template void WalkPixels<AdditiveFormula>();
template void WalkPixels<SubtractiveFormula>();
template void WalkPixels<ReplaceFormula>();
template void WalkPixels<NormalFormula>();

}  // namespace kivo::brush
