// The brush's stamp eight pixels at a time: RGBA32 canvases with no detail, and no shape or one that only
// has alpha.

#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

#include "kit/paint/DBW_BrushStamp.h"

namespace kivo::brush {

namespace {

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

}  // namespace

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

}  // namespace kivo::brush
