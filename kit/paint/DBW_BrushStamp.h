#pragma once

// What the brush's stamp walks share (not part of the painting package's interface): the stamp in
// progress and the blend formulas, written once for one pixel (float) and for eight at a time (vf8).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "kit/paint/DBW_Brush.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace kivo::brush {

using engine::Color;
using engine::Texture2D;
using engine::TextureFormat;
using engine::Vec2;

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

StampState& Stamp();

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

inline Rgba<float> FromColor(const Color& c) {
  return {c.r, c.g, c.b, c.a};
}
inline Color ToColor(const Rgba<float>& c) {
  return {c.r, c.g, c.b, c.a};
}

inline Constants ConstantsOf(const StampState& s) {
  return {s.color.r,
          s.color.g,
          s.color.b,
          s.color.a * s.opacity,
          s.opacity,
          s.direction,
          s.shape && s.shape->format() == TextureFormat::A8};
}

// The pixel-by-pixel walk: every format, shape and detail.
template <typename Formula>
void WalkPixels();

// The eight-at-a-time walk when the stamp allows it (the same pixels either way); false otherwise.
bool TryPaintVector(DBW_BlendMode mode);

}  // namespace kivo::brush
