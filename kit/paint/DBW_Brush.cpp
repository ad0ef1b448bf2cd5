#include "kit/paint/DBW_Brush.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

#include "kit/paint/DBW_Helper.h"
#include "platform/engine/Fields.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace kivo {

using engine::Color;
using engine::Texture2D;
using engine::TextureFormat;
using engine::Vec2;

namespace {

// --- The stamp in progress ---

struct StampState {
  Texture2D* canvas = nullptr;
  int width = 0, height = 0;
  DBW_Rect rect;
  DBW_Matrix matrix, inverse;
  float opacity = 1.0f;
  Color color;
  Vec2 direction{0.0f};
  const Texture2D* shape = nullptr;
  const Texture2D* detail = nullptr;
  Vec2 detailScale{0.5f};
};

StampState& Stamp() {
  static StampState state;
  return state;
}

// --- Blend formulas, written once for one pixel (float) and for eight at a time (vf8) ---

// Everything the eight-pixel walk calls is inlined into it (the walks are flattened): it is also built for
// wider vectors, and a call out to a helper built for the narrower ones would pass its vectors differently.
#define DBW_INLINE [[gnu::always_inline]] inline

using vf8 = float __attribute__((vector_size(32)));
using vi8 = int32_t __attribute__((vector_size(32)));
constexpr int kLanes = 8;
constexpr int kPrefetchRows = 3;

template <typename F>
struct Rgba {
  F r, g, b, a;
  DBW_INLINE Rgba operator*(const Rgba& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
};

template <typename F>
DBW_INLINE F Splat(float v) {
  return F{} + v;
}
DBW_INLINE bool Greater(float a, float b) {
  return a > b;
}
DBW_INLINE vi8 Greater(vf8 a, vf8 b) {
  return a > b;
}
DBW_INLINE bool Both(bool a, bool b) {
  return a && b;
}
DBW_INLINE vi8 Both(vi8 a, vi8 b) {
  return a & b;
}
DBW_INLINE float Pick(bool m, float a, float b) {
  return m ? a : b;
}
DBW_INLINE vf8 Pick(vi8 m, vf8 a, vf8 b) {
  return m ? a : b;
}
template <typename F, typename M>
DBW_INLINE Rgba<F> Pick(M m, const Rgba<F>& a, const Rgba<F>& b) {
  return {Pick(m, a.r, b.r), Pick(m, a.g, b.g), Pick(m, a.b, b.b), Pick(m, a.a, b.a)};
}
DBW_INLINE float Sqrt(float v) {
  return std::sqrt(v);
}
// Correctly rounded, as std::sqrt is.
DBW_INLINE vf8 Sqrt(vf8 v) {
#if defined(__x86_64__) && defined(__GNUC__)
  __m128 halves[2];
  std::memcpy(halves, &v, sizeof(v));
  halves[0] = _mm_sqrt_ps(halves[0]);
  halves[1] = _mm_sqrt_ps(halves[1]);
  std::memcpy(&v, halves, sizeof(v));
  return v;
#else
  for (int i = 0; i < kLanes; ++i) v[i] = std::sqrt(v[i]);
  return v;
#endif
}
// clamp(t, 0, 1) as std::clamp has it.
template <typename F>
DBW_INLINE F Clamp01(F t) {
  return Pick(Greater(Splat<F>(0.0f), t), Splat<F>(0.0f), Pick(Greater(t, Splat<F>(1.0f)), Splat<F>(1.0f), t));
}

// The stamp's constants: the working colour C = (Color.rgb, Color.a × Opacity) and the opacity.
struct Constants {
  float r, g, b, a, opacity;
  Vec2 direction;
  bool shapeIsAlpha;
};

// c = C, times the shape sample (all four channels) when there is a shape, times the detail sample when
// there is one.
template <typename F>
DBW_INLINE Rgba<F> StampColour(const Constants& k, const Rgba<F>* shape, const Rgba<F>* detail) {
  Rgba<F> c{Splat<F>(k.r), Splat<F>(k.g), Splat<F>(k.b), Splat<F>(k.a)};
  if (shape) c = c * *shape;
  if (detail) c = c * *detail;
  return c;
}

struct AlphaBlendFormula {
  template <typename F>
  DBW_INLINE static Rgba<F> Apply(const Rgba<F>& old, const Rgba<F>* shape, const Rgba<F>* detail, const Constants& k) {
    const Rgba<F> c = StampColour(k, shape, detail);
    const F keep = 1.0f - c.a;
    const F a = c.a + old.a * keep;
    const Rgba<F> out{(c.r * c.a + old.r * old.a * keep) / a, (c.g * c.a + old.g * old.a * keep) / a,
                      (c.b * c.a + old.b * old.a * keep) / a, a};
    return Pick(Greater(c.a, Splat<F>(0.0f)), out, old);
  }
};

struct AlphaBlendRgbFormula {
  template <typename F>
  DBW_INLINE static Rgba<F> Apply(const Rgba<F>& old, const Rgba<F>* shape, const Rgba<F>* detail, const Constants& k) {
    const Rgba<F> c = StampColour(k, shape, detail);
    const F keep = 1.0f - c.a;
    const F a = c.a + old.a * keep;
    const Rgba<F> out{(c.r * c.a + old.r * old.a * keep) / a, (c.g * c.a + old.g * old.a * keep) / a,
                      (c.b * c.a + old.b * old.a * keep) / a, old.a};
    return Pick(Both(Greater(old.a, Splat<F>(0.0f)), Greater(c.a, Splat<F>(0.0f))), out, old);
  }
};

struct AlphaEraseFormula {
  template <typename F>
  DBW_INLINE static Rgba<F> Apply(const Rgba<F>& old, const Rgba<F>* shape, const Rgba<F>* detail, const Constants& k) {
    F e = Splat<F>(k.opacity);
    if (shape) e = e * shape->a;
    if (detail) e = e * detail->a;
    return {old.r, old.g, old.b, old.a - e};
  }
};

struct AdditiveFormula {
  template <typename F>
  DBW_INLINE static Rgba<F> Apply(const Rgba<F>& old, const Rgba<F>* shape, const Rgba<F>* detail, const Constants& k) {
    const Rgba<F> c = StampColour(k, shape, detail);
    return {old.r + c.r, old.g + c.g, old.b + c.b, old.a + c.a};
  }
};

struct SubtractiveFormula {
  template <typename F>
  DBW_INLINE static Rgba<F> Apply(const Rgba<F>& old, const Rgba<F>* shape, const Rgba<F>* detail, const Constants& k) {
    const Rgba<F> c = StampColour(k, shape, detail);
    return {old.r - c.r, old.g - c.g, old.b - c.b, old.a - c.a};
  }
};

struct ReplaceFormula {
  template <typename F>
  DBW_INLINE static Rgba<F> Apply(const Rgba<F>& old, const Rgba<F>* shape, const Rgba<F>* detail, const Constants& k) {
    Rgba<F> c{Splat<F>(k.r), Splat<F>(k.g), Splat<F>(k.b), Splat<F>(k.a)};  // the shape does not tint
    if (detail) c = c * *detail;
    F t = Splat<F>(k.opacity);
    if (shape) t = t * shape->a;
    t = Clamp01(t);
    return {old.r + (c.r - old.r) * t, old.g + (c.g - old.g) * t, old.b + (c.b - old.b) * t, old.a + (c.a - old.a) * t};
  }
};

// The canvas as a normal map: x and y of the old normal plus the brush's push, z from the unit length
// they leave (0 once they reach it), normalized, alpha repeating red. Each step is the one the vector
// types of the math library take for one pixel, in the same order.
struct NormalFormula {
  template <typename F>
  DBW_INLINE static Rgba<F> Apply(const Rgba<F>& old, const Rgba<F>* shape, const Rgba<F>* detail, const Constants& k) {
    F nx = old.r * 2.0f - 1.0f, ny = old.g * 2.0f - 1.0f;
    const F dx = detail ? detail->r * 2.0f - 1.0f : Splat<F>(0.0f);
    const F dy = detail ? detail->g * 2.0f - 1.0f : Splat<F>(0.0f);
    if (!shape || k.shapeIsAlpha) {
      const F o = shape ? k.opacity * shape->a : Splat<F>(k.opacity);
      nx = nx + o * (k.direction.x + dx);
      ny = ny + o * (k.direction.y + dy);
    } else {
      nx = nx + k.opacity * ((shape->r * 2.0f - 1.0f) + dx);
      ny = ny + k.opacity * ((shape->g * 2.0f - 1.0f) + dy);
    }
    const F left = 1.0f - nx * nx - ny * ny;
    const F z = Sqrt(Pick(Greater(left, Splat<F>(0.0f)), left, Splat<F>(0.0f)));
    const F length = Sqrt(nx * nx + ny * ny + z * z);
    const auto some = Greater(length, Splat<F>(0.0f));
    const F x = Pick(some, nx / length, Splat<F>(0.0f)), y = Pick(some, ny / length, Splat<F>(0.0f));
    const F vz = Pick(some, z / length, Splat<F>(1.0f));
    return {x * 0.5f + 0.5f, y * 0.5f + 0.5f, vz * 0.5f + 0.5f, x * 0.5f + 0.5f};
  }
};

Rgba<float> FromColor(const Color& c) {
  return {c.r, c.g, c.b, c.a};
}
Color ToColor(const Rgba<float>& c) {
  return {c.r, c.g, c.b, c.a};
}

Constants ConstantsOf(const StampState& s) {
  return {s.color.r,
          s.color.g,
          s.color.b,
          s.color.a * s.opacity,
          s.opacity,
          s.direction,
          s.shape && s.shape->format() == TextureFormat::A8};
}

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

// --- Eight pixels at a time: RGBA32 canvases with no detail, and no shape or one that only has alpha ---

// Directions of the outline kept for each shape: a polygon this many-sided around its non-zero texels.
constexpr int kOutlineSides = 16;
struct Direction {
  double x, y;
};

// A shape whose colour is white everywhere, as the four alpha bytes each bilinear sample reads (the texel
// and its right, upper and upper-right neighbours, clamped to the edge) packed per texel, for x and y
// from -1; and the outline of its non-zero texels: how far along each direction the reach of a non-zero
// texel's bilinear footprint goes (in texels). Built once per shape and kept while its pixels stay as
// they were.
struct ShapeQuads {
  int64_t id = -1;
  uint64_t revision = 0;
  int width = 0, height = 0;
  bool usable = false;
  bool anyAlpha = false;
  std::vector<uint32_t> quads;
  std::array<double, kOutlineSides> reach{};
};

const std::array<Direction, kOutlineSides>& OutlineDirections() {
  static const auto directions = [] {
    std::array<Direction, kOutlineSides> d;
    for (int k = 0; k < kOutlineSides; ++k) {
      const double angle = 2.0 * M_PI * k / kOutlineSides;
      d[static_cast<size_t>(k)] = {std::cos(angle), std::sin(angle)};
    }
    return d;
  }();
  return directions;
}

const ShapeQuads* QuadsOf(const Texture2D& shape) {
  static std::array<ShapeQuads, 4> cache;
  static size_t next = 0;
  for (const auto& c : cache)
    if (c.id == shape.GetInstanceID() && c.revision == shape.revision()) return c.usable ? &c : nullptr;
  ShapeQuads& c = cache[next++ % cache.size()];
  c.id = shape.GetInstanceID();
  c.revision = shape.revision();
  c.width = shape.width();
  c.height = shape.height();
  c.usable = c.width > 0 && c.height > 0;
  const TextureFormat format = shape.format();
  const auto bpp = static_cast<size_t>(Texture2D::BytesPerPixel(format));
  static std::vector<uint8_t> alpha;
  alpha.assign(static_cast<size_t>(c.width) * static_cast<size_t>(c.height), 0);
  for (int y = 0; y < c.height && c.usable; ++y) {
    const uint8_t* row = shape.RawRow(y).data();
    for (int x = 0; x < c.width; ++x) {
      const Color t = Texture2D::DecodePixel(format, row + static_cast<size_t>(x) * bpp);
      if (t.r != 1.0f || t.g != 1.0f || t.b != 1.0f) {
        c.usable = false;  // a tinted shape: the pixel-by-pixel walk samples all four channels
        break;
      }
      alpha[static_cast<size_t>(y) * static_cast<size_t>(c.width) + static_cast<size_t>(x)] = Texture2D::ToByte(t.a);
    }
  }
  if (!c.usable) return nullptr;
  const auto at = [&](int x, int y) -> uint32_t {
    x = std::clamp(x, 0, c.width - 1);
    y = std::clamp(y, 0, c.height - 1);
    return alpha[static_cast<size_t>(y) * static_cast<size_t>(c.width) + static_cast<size_t>(x)];
  };
  c.quads.resize(static_cast<size_t>(c.width + 1) * static_cast<size_t>(c.height + 1));
  for (int y = -1; y < c.height; ++y)
    for (int x = -1; x < c.width; ++x)
      c.quads[static_cast<size_t>(y + 1) * static_cast<size_t>(c.width + 1) + static_cast<size_t>(x + 1)] =
          at(x, y) | at(x + 1, y) << 8 | at(x, y + 1) << 16 | at(x + 1, y + 1) << 24;
  // A sample at texel coordinates s reads texels within one texel of s on each axis: every sample that is
  // not 0 lies inside the boxes of one texel's reach around the non-zero texels.
  c.reach.fill(-std::numeric_limits<double>::infinity());
  c.anyAlpha = false;
  const auto& directions = OutlineDirections();
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      if (at(x, y) == 0) continue;
      c.anyAlpha = true;
      for (size_t k = 0; k < directions.size(); ++k) {
        const Direction d = directions[k];
        c.reach[k] = std::max(c.reach[k], d.x * x + d.y * y + std::abs(d.x) + std::abs(d.y));
      }
    }
  return &c;
}

// The pixels of a stamp that may change, row by row: a convex region given by half-planes a·x + b·y <= c
// in canvas pixels, drawn generously round the quad (and round the shape's outline where pixels of alpha
// 0 keep their value). Each pixel in a row's run is still tested exactly; those outside it are left
// exactly as they are.
class StampRegion {
 public:
  void Reset(const DBW_Rect& rect) {
    _rect = rect;
    _lowers = _uppers = _rows = 0;
  }
  void Add(double a, double b, double c) {
    if (a > 0.0) {
      if (_uppers < kMax) _upper[_uppers++] = {b / a, c / a};
    } else if (a < 0.0) {
      if (_lowers < kMax) _lower[_lowers++] = {b / a, c / a};
    } else if (_rows < kMax) {
      _row[_rows++] = {b, c};
    }
  }
  // Row y's run [first, end) inside the stamp rectangle; false when it is empty.
  bool Span(int y, int& first, int& end) const {
    const double fy = y;
    for (int i = 0; i < _rows; ++i)
      if (_row[i].b * fy > _row[i].c) return false;
    double lo = _rect.XMin, hi = _rect.XMax;
    for (int i = 0; i < _lowers; ++i) lo = std::max(lo, _lower[i].c - _lower[i].b * fy);
    for (int i = 0; i < _uppers; ++i) hi = std::min(hi, _upper[i].c - _upper[i].b * fy);
    if (!(lo < hi + 2.0)) return false;
    first = std::max(_rect.XMin, static_cast<int>(std::floor(lo)) - 1);
    end = std::min(_rect.XMax, static_cast<int>(std::floor(hi)) + 2);
    return first < end;
  }

 private:
  static constexpr int kMax = 4 + kOutlineSides;
  struct Bound {
    double b, c;
  };
  DBW_Rect _rect;
  std::array<Bound, kMax> _lower{}, _upper{}, _row{};
  int _lowers = 0, _uppers = 0, _rows = 0;
};

using vu8 = uint32_t __attribute__((vector_size(32)));

static_assert(std::endian::native == std::endian::little, "RGBA32 pixels are read as little-endian words");

// The few steps that have an instruction of their own on wider machines; the rest is plain vector code.
struct PlainVectors {
  // floor(s) as an index kept within [-1, limit], and s minus its floor.
  DBW_INLINE static void Cell(vf8 s, float limit, vi8& index, vf8& t) {
    const vf8 clamped = Clamp(s, -1.0f, limit);
    vi8 i = __builtin_convertvector(clamped, vi8);
    vf8 f = __builtin_convertvector(i, vf8);
    const vi8 below = f > clamped;  // truncation went up: the floor is one less
    i += below;
    f -= (vf8)((vi8)(vf8{} + 1.0f) & below);
    index = i;
    t = s - f;
  }
  DBW_INLINE static vu8 Gather(const uint32_t* table, vi8 index) {
    vu8 out;
    for (int i = 0; i < kLanes; ++i) out[i] = table[index[i]];
    return out;
  }
  DBW_INLINE static bool Any(vi8 m) {
    int32_t any = 0;
    for (int i = 0; i < kLanes; ++i) any |= m[i];
    return any != 0;
  }
  DBW_INLINE static bool All(vi8 m) {
    int32_t all = -1;
    for (int i = 0; i < kLanes; ++i) all &= m[i];
    return all != 0;
  }
  DBW_INLINE static vf8 Clamp(vf8 v, float lo, float hi) {
    v = v < lo ? lo : v;
    return v > hi ? hi : v;
  }
};

#if defined(__x86_64__) && defined(__GNUC__)
#define DBW_HAVE_AVX2 1
struct Avx2Vectors {
  [[gnu::target("avx2")]] static void Cell(vf8 s, float limit, vi8& index, vf8& t) {
    const __m256 f = _mm256_floor_ps((__m256)s);
    t = s - (vf8)f;
    index = (vi8)_mm256_cvttps_epi32(_mm256_min_ps(_mm256_max_ps(f, _mm256_set1_ps(-1.0f)), _mm256_set1_ps(limit)));
  }
  [[gnu::target("avx2")]] static vu8 Gather(const uint32_t* table, vi8 index) {
    return (vu8)_mm256_i32gather_epi32(reinterpret_cast<const int*>(table), (__m256i)index, 4);
  }
  [[gnu::target("avx2")]] static bool Any(vi8 m) { return _mm256_movemask_ps((__m256)m) != 0; }
  [[gnu::target("avx2")]] static bool All(vi8 m) { return _mm256_movemask_ps((__m256)m) == 0xff; }
};
#endif

DBW_INLINE vf8 ByteChannel(vu8 words, int shift) {
  return __builtin_convertvector((vi8)((words >> shift) & 255u), vf8) * (1.0f / 255.0f);
}

// Texture2D::ToByte on eight values.
DBW_INLINE vu8 ToBytes(vf8 v) {
  const vf8 zero{}, one = zero + 1.0f;
  v = zero < v ? v : zero;
  v = v < one ? v : one;
  return (vu8) __builtin_convertvector(v * 255.0f + 0.5f, vi8);
}

struct VectorJob {
  const StampState* stamp;
  const ShapeQuads* quads;  // none: no shape
  Constants k;
  bool skipClear;  // pixels where the shape's alpha is 0 keep their value
  StampRegion region;
};

// Texture2D::GetPixelBilinear's alpha at eight (u, v), from the packed quads.
template <typename Isa>
DBW_INLINE vf8 SampleAlpha(const ShapeQuads& q, vf8 u, vf8 v) {
  const vf8 sx = u * static_cast<float>(q.width) - 0.5f, sy = v * static_cast<float>(q.height) - 0.5f;
  vi8 ix, iy;
  vf8 tx, ty;
  Isa::Cell(sx, static_cast<float>(q.width - 1), ix, tx);
  Isa::Cell(sy, static_cast<float>(q.height - 1), iy, ty);
  const vu8 packed = Isa::Gather(q.quads.data(), (iy + 1) * (q.width + 1) + (ix + 1));
  const vf8 s00 = ByteChannel(packed, 0), s10 = ByteChannel(packed, 8);
  const vf8 s01 = ByteChannel(packed, 16), s11 = ByteChannel(packed, 24);
  const vf8 bottom = s00 + (s10 - s00) * tx, top = s01 + (s11 - s01) * tx;
  return bottom + (top - bottom) * ty;
}

// Alpha blending over eight opaque pixels: with the canvas alpha exactly 1 and the blended alpha too, the
// general formula's products by it and its division by it change nothing, so they are left out. False
// when the pixels or the alpha are not so.
template <typename Isa>
DBW_INLINE bool BlendOverOpaque(const Rgba<vf8>& old, vu8 words, vf8 sa, const Constants& k, vu8& out) {
  if (!Isa::All((vi8)(words >> 24 == 255u))) return false;
  const vf8 ca = k.a * sa;
  const vf8 keep = 1.0f - ca;
  if (!Isa::All(ca + keep == 1.0f)) return false;
  out = ToBytes(k.r * ca + old.r * keep) | ToBytes(k.g * ca + old.g * keep) << 8 |
        ToBytes(k.b * ca + old.b * keep) << 16 | 255u << 24;
  return true;
}

// A row's run is walked twice: first the shape's alpha of every pixel goes into a buffer, then the
// pixels are blended with it. Each pass is short enough per eight pixels that the processor overlaps
// many of them; one pass doing both waits on each sample in turn.
constexpr float kOutside = -1.0f;  // a pixel of the run outside the quad (alpha itself is never negative)

// The alpha at each pixel of the run [x, x + count) (1 without a shape), kOutside where it is not in the
// quad; written up to the next multiple of eight.
template <typename Isa, bool kShape>
DBW_INLINE void SampleRun(const VectorJob& job, int x, int count, float rowU, float rowV, float* alpha) {
  const DBW_Matrix& inv = job.stamp->inverse;
  vf8 lane;
  for (int i = 0; i < kLanes; ++i) lane[i] = static_cast<float>(i);
  for (int i = 0; i < count; i += kLanes) {
    const vf8 fx = static_cast<float>(x + i) + lane;
    const vf8 u = inv.m00 * fx + rowU + inv.m02;
    const vf8 v = inv.m10 * fx + rowV + inv.m12;
    const vi8 inside = (u >= 0.0f) & (u < 1.0f) & (v >= 0.0f) & (v < 1.0f) & (lane < static_cast<float>(count - i));
    vf8 sa = vf8{} + 1.0f;  // no shape multiplies by 1: the same as none
    if constexpr (kShape) sa = SampleAlpha<Isa>(*job.quads, u, v);
    sa = inside ? sa : kOutside;
    std::memcpy(alpha + i, &sa, sizeof(sa));
  }
}

// Eight pixels as RGBA32 words blended with their alphas; false when none of them changes.
template <typename Isa, typename Formula>
DBW_INLINE bool BlendChunk(const VectorJob& job, vf8 sa, vu8& words) {
  const vi8 live = job.skipClear ? sa > 0.0f : sa >= 0.0f;
  if (!Isa::Any(live)) return false;
  const Rgba<vf8> old{ByteChannel(words, 0), ByteChannel(words, 8), ByteChannel(words, 16), ByteChannel(words, 24)};
  vu8 out;
  bool done = false;
  if constexpr (std::is_same_v<Formula, AlphaBlendFormula>) done = BlendOverOpaque<Isa>(old, words, sa, job.k, out);
  if (!done) {
    const vf8 one = vf8{} + 1.0f;
    const Rgba<vf8> shape{one, one, one, sa};
    const Rgba<vf8>* none = nullptr;
    const Rgba<vf8> c = Formula::Apply(old, job.quads ? &shape : none, none, job.k);
    out = ToBytes(c.r) | ToBytes(c.g) << 8 | ToBytes(c.b) << 16 | ToBytes(c.a) << 24;
  }
  words = live ? out : words;
  return true;
}

template <typename Isa, typename Formula, bool kShape>
DBW_INLINE void WalkRowsVector(const VectorJob& job, float* alpha) {
  const StampState& s = *job.stamp;
  const DBW_Matrix& inv = s.inverse;
  for (int y = s.rect.YMin; y < s.rect.YMax; ++y) {
    int first, end;
    if (!job.region.Span(y, first, end)) continue;
    engine::Color32* row = s.canvas->Row32(y).data();
    // A stamp visits rows far apart in memory: ask for a row ahead while this one is blended.
    if (y + kPrefetchRows < s.rect.YMax) {
      const engine::Color32* ahead = row + static_cast<ptrdiff_t>(kPrefetchRows) * s.width;
      for (int x = std::max(first - kLanes, 0); x < std::min(end + kLanes, s.width); x += 16)
        __builtin_prefetch(ahead + x, 1);
    }
    const float fy = static_cast<float>(y);
    SampleRun<Isa, kShape>(job, first, end - first, inv.m01 * fy, inv.m11 * fy, alpha);
    for (int x = first; x < end; x += kLanes) {
      vf8 sa;
      std::memcpy(&sa, alpha + (x - first), sizeof(sa));
      vu8 words;
      if (x + kLanes <= s.width) {  // pixels past the run but in the row are written back as they were
        std::memcpy(&words, row + x, sizeof(words));
        if (BlendChunk<Isa, Formula>(job, sa, words)) std::memcpy(static_cast<void*>(row + x), &words, sizeof(words));
      } else {  // the row's last few pixels, through a copy so nothing past the row is touched
        const auto bytes = static_cast<size_t>(std::min(kLanes, end - x)) * sizeof(engine::Color32);
        words = vu8{} - 1u;
        std::memcpy(&words, row + x, bytes);
        if (BlendChunk<Isa, Formula>(job, sa, words)) std::memcpy(static_cast<void*>(row + x), &words, bytes);
      }
    }
  }
}

template <typename Isa, typename Formula>
DBW_INLINE void WalkRowsFor(const VectorJob& job) {
  static std::vector<float> alpha;  // one row's run, kept between stamps
  const auto length = static_cast<size_t>(job.stamp->width + kLanes);
  if (alpha.size() < length) alpha.resize(length);
  if (job.quads)
    WalkRowsVector<Isa, Formula, true>(job, alpha.data());
  else
    WalkRowsVector<Isa, Formula, false>(job, alpha.data());
}

template <typename Isa>
DBW_INLINE void PaintVectorWith(DBW_BlendMode mode, const VectorJob& job) {
  switch (mode) {
    case DBW_BlendMode::AlphaBlend:
      return WalkRowsFor<Isa, AlphaBlendFormula>(job);
    case DBW_BlendMode::AlphaBlendRgb:
      return WalkRowsFor<Isa, AlphaBlendRgbFormula>(job);
    case DBW_BlendMode::AlphaErase:
      return WalkRowsFor<Isa, AlphaEraseFormula>(job);
    case DBW_BlendMode::AdditiveBlend:
      return WalkRowsFor<Isa, AdditiveFormula>(job);
    case DBW_BlendMode::SubtractiveBlend:
      return WalkRowsFor<Isa, SubtractiveFormula>(job);
    case DBW_BlendMode::Replace:
      return WalkRowsFor<Isa, ReplaceFormula>(job);
    case DBW_BlendMode::NormalBlend:
      return WalkRowsFor<Isa, NormalFormula>(job);
  }
}

[[gnu::flatten]] void PaintPlainVectors(DBW_BlendMode mode, const VectorJob& job) {
  PaintVectorWith<PlainVectors>(mode, job);
}

#ifdef DBW_HAVE_AVX2
[[gnu::target("avx2"), gnu::flatten]] void PaintAvx2Vectors(DBW_BlendMode mode, const VectorJob& job) {
  PaintVectorWith<Avx2Vectors>(mode, job);
}
#endif

bool Finite(const Constants& k) {
  return std::isfinite(k.r) && std::isfinite(k.g) && std::isfinite(k.b) && std::isfinite(k.a) &&
         std::isfinite(k.opacity);
}

// The half-planes round the pixels a stamp may change: the quad's four sides, and the shape outline's
// where clear pixels keep their value. Each is widened by far more than the rounding of the per-pixel
// coordinates can move a pixel.
void BoundStamp(const StampState& s, const ShapeQuads* quads, bool outline, StampRegion& region) {
  const DBW_Matrix& m = s.inverse;
  region.Reset(s.rect);
  const double w = s.width, h = s.height;
  const double slackU = 0x1p-18 * (std::abs(m.m00) * w + std::abs(m.m01) * h + std::abs(m.m02) + 1.0);
  const double slackV = 0x1p-18 * (std::abs(m.m10) * w + std::abs(m.m11) * h + std::abs(m.m12) + 1.0);
  // 0 <= u < 1 and 0 <= v < 1.
  region.Add(-m.m00, -m.m01, m.m02 + slackU);
  region.Add(m.m00, m.m01, 1.0 - m.m02 + slackU);
  region.Add(-m.m10, -m.m11, m.m12 + slackV);
  region.Add(m.m10, m.m11, 1.0 - m.m12 + slackV);
  if (!outline) return;
  // Texel coordinates sx = width·u − 0.5 and sy = height·v − 0.5 within each direction's reach.
  const double qw = quads->width, qh = quads->height;
  const double slackX = qw * slackU + 1e-3, slackY = qh * slackV + 1e-3;
  const auto& directions = OutlineDirections();
  for (size_t k = 0; k < directions.size(); ++k) {
    const Direction d = directions[k];
    region.Add(d.x * qw * m.m00 + d.y * qh * m.m10, d.x * qw * m.m01 + d.y * qh * m.m11,
               quads->reach[k] - d.x * (qw * m.m02 - 0.5) - d.y * (qh * m.m12 - 0.5) + std::abs(d.x) * slackX +
                   std::abs(d.y) * slackY);
  }
}

// The eight-at-a-time walk when the stamp allows it (the same pixels either way); false otherwise.
bool TryPaintVector(DBW_BlendMode mode) {
  const StampState& s = Stamp();
  if (s.canvas->format() != TextureFormat::RGBA32 || s.detail) return false;
  const ShapeQuads* quads = nullptr;
  if (s.shape) {
    quads = QuadsOf(*s.shape);
    if (!quads) return false;
  }
  static VectorJob job;
  job.stamp = &s;
  job.quads = quads;
  job.k = ConstantsOf(s);
  // Alpha blending leaves a pixel whose shape alpha is 0 whatever its constants; erasing and replacing do
  // so while theirs are finite.
  const bool alphaBlend = mode == DBW_BlendMode::AlphaBlend || mode == DBW_BlendMode::AlphaBlendRgb;
  job.skipClear =
      quads && (alphaBlend || ((mode == DBW_BlendMode::AlphaErase || mode == DBW_BlendMode::Replace) && Finite(job.k)));
  if (job.skipClear && !quads->anyAlpha) return true;
  BoundStamp(s, quads, job.skipClear, job.region);
#ifdef DBW_HAVE_AVX2
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2 && DBW_Brush::UseWidestVectors) {
    PaintAvx2Vectors(mode, job);
    return true;
  }
#endif
  PaintPlainVectors(mode, job);
  return true;
}

// The formula of each blend mode.
template <DBW_BlendMode Mode>
struct FormulaFor;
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

DBW_Brush& DBW_Brush::GetTempClone() const {
  DBW_Brush& temp = TempInstance();
  CopyTo(&temp);
  return temp;
}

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

bool DBW_Brush::CalculateRect(DBW_Rect& rect) {
  const StampState& s = Stamp();
  const Vec2 corners[] = {s.matrix.MultiplyPoint(0, 0), s.matrix.MultiplyPoint(1, 0), s.matrix.MultiplyPoint(0, 1),
                          s.matrix.MultiplyPoint(1, 1)};
  Vec2 lo = corners[0], hi = corners[0];
  for (const Vec2& c : corners) lo = glm::min(lo, c), hi = glm::max(hi, c);
  if (!(lo.x < hi.x && lo.y < hi.y)) return false;
  const auto clampTo = [](float v, int size) {
    return static_cast<int32_t>(std::clamp(v, 0.0f, static_cast<float>(size)));
  };
  rect.Set(clampTo(std::floor(lo.x), s.width), clampTo(std::ceil(hi.x), s.width), clampTo(std::floor(lo.y), s.height),
           clampTo(std::ceil(hi.y), s.height));
  return true;
}

bool DBW_Brush::IsInsideShape(const DBW_Matrix& inverseMatrix, int x, int y, Vec2& shapeCoord) {
  shapeCoord = inverseMatrix.MultiplyPoint(static_cast<float>(x), static_cast<float>(y));
  return shapeCoord.x >= 0.0f && shapeCoord.x < 1.0f && shapeCoord.y >= 0.0f && shapeCoord.y < 1.0f;
}

engine::Color DBW_Brush::SampleRepeat(const Texture2D& texture, float u, float v) {
  return texture.GetPixelBilinear(std::fmod(u, 1.0f), std::fmod(v, 1.0f));
}

void DBW_Brush::Paint(Texture2D& newCanvas, const DBW_Matrix& newMatrix) const {
  StampState& s = Stamp();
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

template struct DBW_Brush::BlendModeClass<DBW_BlendMode::AlphaBlend>;
template struct DBW_Brush::BlendModeClass<DBW_BlendMode::AlphaBlendRgb>;
template struct DBW_Brush::BlendModeClass<DBW_BlendMode::AlphaErase>;
template struct DBW_Brush::BlendModeClass<DBW_BlendMode::AdditiveBlend>;
template struct DBW_Brush::BlendModeClass<DBW_BlendMode::SubtractiveBlend>;
template struct DBW_Brush::BlendModeClass<DBW_BlendMode::NormalBlend>;
template struct DBW_Brush::BlendModeClass<DBW_BlendMode::Replace>;

}  // namespace kivo
