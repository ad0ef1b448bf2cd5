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

// ToBytes on eight values already in [0, 1].
DBW_INLINE vu8 UnitToBytes(vf8 v) {
  return (vu8) __builtin_convertvector(v * 255.0f + 0.5f, vi8);
}

struct VectorJob {
  const StampState* stamp;
  const ShapeQuads* quads;  // none: no shape
  Constants k;
  bool skipClear;   // pixels where the shape's alpha is 0 keep their value
  bool unitColour;  // the working colour's channels all lie in [0, 1]
  StampRegion region;
};

// Where Texture2D::GetPixelBilinear reads eight (u, v): the packed quad's index and the weights across
// and up.
template <typename Isa>
DBW_INLINE void Locate(const ShapeQuads& q, vf8 u, vf8 v, vi8& index, vf8& tx, vf8& ty) {
  const vf8 sx = u * static_cast<float>(q.width) - 0.5f, sy = v * static_cast<float>(q.height) - 0.5f;
  vi8 ix, iy;
  Isa::Cell(sx, static_cast<float>(q.width - 1), ix, tx);
  Isa::Cell(sy, static_cast<float>(q.height - 1), iy, ty);
  index = (iy + 1) * (q.width + 1) + (ix + 1);
}

// Texture2D::GetPixelBilinear's alpha at eight places found by Locate.
template <typename Isa>
DBW_INLINE vf8 Bilinear(const ShapeQuads& q, vi8 index, vf8 tx, vf8 ty) {
  const vu8 packed = Isa::Gather(q.quads.data(), index);
  const vf8 s00 = ByteChannel(packed, 0), s10 = ByteChannel(packed, 8);
  const vf8 s01 = ByteChannel(packed, 16), s11 = ByteChannel(packed, 24);
  const vf8 bottom = s00 + (s10 - s00) * tx, top = s01 + (s11 - s01) * tx;
  return bottom + (top - bottom) * ty;
}

// Alpha blending over eight opaque pixels: with the canvas alpha exactly 1 and the blended alpha too, the
// general formula's products by it and its division by it change nothing, so they are left out. False
// when the pixels or the alpha are not so.
// With the colour in [0, 1] too, each channel k·ca + old·keep stays in [0, 1] (rounding is monotonic and
// ca + keep is exactly 1), so ToBytes's clamps change nothing either.
template <typename Isa>
DBW_INLINE bool BlendOverOpaque(const Rgba<vf8>& old, vu8 words, vf8 sa, const Constants& k, bool unitColour,
                                vu8& out) {
  if (!Isa::All((vi8)(words >> 24 == 255u))) return false;
  const vf8 ca = k.a * sa;
  const vf8 keep = 1.0f - ca;
  if (!Isa::All(ca + keep == 1.0f)) return false;
  const vf8 r = k.r * ca + old.r * keep, g = k.g * ca + old.g * keep, b = k.b * ca + old.b * keep;
  if (unitColour) {
    out = UnitToBytes(r) | UnitToBytes(g) << 8 | UnitToBytes(b) << 16 | 255u << 24;
  } else {
    out = ToBytes(r) | ToBytes(g) << 8 | ToBytes(b) << 16 | 255u << 24;
  }
  return true;
}

// A row's run is walked in passes, each short enough per eight pixels that the processor overlaps many
// of them (one pass doing it all waits on each sample in turn): where each pixel reads the shape, then
// the shape's alpha there, then the pixels blended with it.
constexpr float kOutside = -1.0f;  // a pixel of the run outside the quad (alpha itself is never negative)

// One row's buffers, each long enough for the canvas width and one more eight.
struct RowBuffers {
  float* alpha;
  int32_t* index;
  float* tx;
  float* ty;
};

// The alpha at each pixel of the run [x, x + count) (1 without a shape), kOutside where it is not in the
// quad; written up to the next multiple of eight.
template <typename Isa, bool kShape>
DBW_INLINE void SampleRun(const VectorJob& job, int x, int count, float rowU, float rowV, const RowBuffers& row) {
  const DBW_Matrix& inv = job.stamp->inverse;
  vf8 lane;
  for (int i = 0; i < kLanes; ++i) lane[i] = static_cast<float>(i);
  for (int i = 0; i < count; i += kLanes) {
    const vf8 fx = static_cast<float>(x + i) + lane;
    const vf8 u = inv.m00 * fx + rowU + inv.m02;
    const vf8 v = inv.m10 * fx + rowV + inv.m12;
    const vi8 inside = (u >= 0.0f) & (u < 1.0f) & (v >= 0.0f) & (v < 1.0f) & (lane < static_cast<float>(count - i));
    const vf8 sa = inside ? vf8{} + 1.0f : kOutside;  // no shape multiplies by 1: the same as none
    std::memcpy(row.alpha + i, &sa, sizeof(sa));
    if constexpr (kShape) {
      vi8 index;
      vf8 tx, ty;
      Locate<Isa>(*job.quads, u, v, index, tx, ty);
      std::memcpy(row.index + i, &index, sizeof(index));
      std::memcpy(row.tx + i, &tx, sizeof(tx));
      std::memcpy(row.ty + i, &ty, sizeof(ty));
    }
  }
  if constexpr (kShape) {
    for (int i = 0; i < count; i += kLanes) {
      vi8 index;
      vf8 tx, ty, sa;
      std::memcpy(&index, row.index + i, sizeof(index));
      std::memcpy(&tx, row.tx + i, sizeof(tx));
      std::memcpy(&ty, row.ty + i, sizeof(ty));
      std::memcpy(&sa, row.alpha + i, sizeof(sa));
      sa = sa < 0.0f ? sa : Bilinear<Isa>(*job.quads, index, tx, ty);
      std::memcpy(row.alpha + i, &sa, sizeof(sa));
    }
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
  if constexpr (std::is_same_v<Formula, AlphaBlendFormula>)
    done = BlendOverOpaque<Isa>(old, words, sa, job.k, job.unitColour, out);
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
DBW_INLINE void WalkRowsVector(const VectorJob& job, const RowBuffers& buffers) {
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
    SampleRun<Isa, kShape>(job, first, end - first, inv.m01 * fy, inv.m11 * fy, buffers);
    for (int x = first; x < end; x += kLanes) {
      vf8 sa;
      std::memcpy(&sa, buffers.alpha + (x - first), sizeof(sa));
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
  static std::vector<float> alpha, tx, ty;  // one row's run, kept between stamps
  static std::vector<int32_t> index;
  const auto length = static_cast<size_t>(job.stamp->width + kLanes);
  if (alpha.size() < length) {
    alpha.resize(length);
    tx.resize(length);
    ty.resize(length);
    index.resize(length);
  }
  const RowBuffers buffers{alpha.data(), index.data(), tx.data(), ty.data()};
  if (job.quads)
    WalkRowsVector<Isa, Formula, true>(job, buffers);
  else
    WalkRowsVector<Isa, Formula, false>(job, buffers);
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
  const auto unit = [](float c) { return c >= 0.0f && c <= 1.0f; };
  job.unitColour = unit(job.k.r) && unit(job.k.g) && unit(job.k.b) && unit(job.k.a);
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
