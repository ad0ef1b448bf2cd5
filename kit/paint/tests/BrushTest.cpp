/*
 * Checks brush stamps, the painter that drives them, and the helper, matrix, rectangle and undo
 * types around them. Stamp tests paint small in-memory canvases and compare the result with bytes
 * worked out by hand, or with a slow walk over single pixels built from the brush's own sampling
 * and blend functions. That walk runs inside the pre-paint event, before the stamp alters the
 * canvas. The paint events, the vector switch and the painter's two counters are static, so tests
 * that set them also remove or reset them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "kit/paint/DBW_Brush.h"
#include "kit/paint/DBW_Helper.h"
#include "kit/paint/DBW_Painter.h"
#include "kit/paint/tests/PaintFixtures.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

namespace {

using engine::Color;
using engine::Color32;
using engine::Texture2D;
using engine::TextureFormat;
using engine::Vec2;
using kivo::DBW_BlendMode;
using kivo::DBW_Brush;
using kivo::DBW_Helper;
using kivo::DBW_Matrix;
using kivo::DBW_Painter;
using kivo::DBW_Rect;

std::shared_ptr<Texture2D> Filled(int w, int h, const Color& c, TextureFormat f = TextureFormat::RGBA32) {
  auto t = std::make_shared<Texture2D>(w, h, f);
  t->Clear(c);
  return t;
}

// A round soft mask: alpha 1 at the centre falling to 0 at the inscribed circle.
std::shared_ptr<Texture2D> SoftRound(int size, TextureFormat format = TextureFormat::A8, Color tint = Color::White()) {
  auto t = std::make_shared<Texture2D>(size, size, format);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // The half pixel moves the sample to the pixel's centre, and subtracting 0.5 puts the origin
      // in the middle. With size 4, x = 0 gives 0.125 - 0.5 = -0.375.
      const float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) - 0.5f;
      const float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) - 0.5f;
      // Distance 0.5 is the inscribed circle, so doubling it brings alpha to 0 there, and the
      // clamp holds the corners at 0. Alpha reaches 1 only for odd sizes, which have a pixel right
      // in the middle; with size 4 the innermost pixels get about 0.65. The alpha passed in with
      // the tint is overwritten.
      tint.a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy) * 2.0f, 0.0f, 1.0f);
      t->SetPixel(x, y, tint);
    }
  return t;
}

// Non-fatal checks, so one wrong channel does not hide the values of the others.
void ExpectBytes(const Color32& got, const Color32& want, int tolerance) {
  EXPECT_NEAR(got.r, want.r, tolerance);
  EXPECT_NEAR(got.g, want.g, tolerance);
  EXPECT_NEAR(got.b, want.b, tolerance);
  EXPECT_NEAR(got.a, want.a, tolerance);
}

// Converts through the texture class's own rounding, so a read-back byte follows the same rule as
// a stored one.
Color32 At(const Texture2D& t, int x, int y) {
  const Color c = t.GetPixel(x, y);
  return {Texture2D::ToByte(c.r), Texture2D::ToByte(c.g), Texture2D::ToByte(c.b), Texture2D::ToByte(c.a)};
}

TEST(DBW_Brush, EachBlendModeOnOnePixelAgainstHandComputedValues) {
  struct Case {
    const char* name;
    DBW_BlendMode mode;
    Color brush;
    float opacity;
    Color canvas;
    Color32 want;
  };
  // Worked example, red at opacity 0.5 over half blue: alpha is 0.5 + 0.5 * 0.5 = 0.75 (191), red
  // 0.5 / 0.75 (170) and blue 0.25 / 0.75 (85). The rgb variant expects the same colour but the
  // canvas's own alpha, 128. In the subtractive case red loses its full 0.25 and ends at 64, while
  // the opacity halves what is taken from alpha. In the additive case alpha would be 153 + 128 =
  // 281 and stops at 255.
  const Case cases[] = {
      {"alpha, white at half over black",
       DBW_BlendMode::AlphaBlend,
       {1, 1, 1, 1},
       0.5f,
       {0, 0, 0, 1},
       {128, 128, 128, 255}},
      {"alpha, opacity 0 leaves it",
       DBW_BlendMode::AlphaBlend,
       {1, 1, 1, 1},
       0.0f,
       {0.2f, 0.4f, 0.6f, 0.8f},
       {51, 102, 153, 204}},
      {"alpha, half green over clear",
       DBW_BlendMode::AlphaBlend,
       {0, 1, 0, 0.5f},
       1.0f,
       {0, 0, 0, 0},
       {0, 255, 0, 128}},
      {"alpha, red over half blue", DBW_BlendMode::AlphaBlend, {1, 0, 0, 1}, 0.5f, {0, 0, 1, 0.5f}, {170, 0, 85, 191}},
      {"alpha rgb, half red over blue",
       DBW_BlendMode::AlphaBlendRgb,
       {1, 0, 0, 1},
       0.5f,
       {0, 0, 1, 1},
       {128, 0, 128, 255}},
      {"alpha rgb keeps the alpha",
       DBW_BlendMode::AlphaBlendRgb,
       {1, 0, 0, 1},
       0.5f,
       {0, 0, 1, 0.5f},
       {170, 0, 85, 128}},
      {"alpha rgb leaves a clear pixel",
       DBW_BlendMode::AlphaBlendRgb,
       {1, 0, 0, 1},
       1.0f,
       {0.2f, 0.4f, 0.6f, 0},
       {51, 102, 153, 0}},
      {"erase all keeps the colour",
       DBW_BlendMode::AlphaErase,
       {0, 0, 0, 0},
       1.0f,
       {0.2f, 0.4f, 0.6f, 1},
       {51, 102, 153, 0}},
      {"erase a quarter", DBW_BlendMode::AlphaErase, {1, 1, 1, 1}, 0.25f, {0.2f, 0.4f, 0.6f, 1}, {51, 102, 153, 191}},
      {"additive clamps at 1",
       DBW_BlendMode::AdditiveBlend,
       {0.25f, 0.5f, 1, 0.5f},
       1.0f,
       {0.5f, 0.5f, 0.5f, 0.6f},
       {191, 255, 255, 281 - 26}},
      {"subtractive clamps at 0",
       DBW_BlendMode::SubtractiveBlend,
       {0.25f, 0.8f, 0, 1},
       0.5f,
       {0.5f, 0.6f, 0.5f, 1},
       {64, 0, 128, 128}},
      {"replace writes the colour",
       DBW_BlendMode::Replace,
       {0.2f, 0.4f, 0.6f, 0.8f},
       1.0f,
       {1, 1, 1, 1},
       {51, 102, 153, 204}},
      {"replace halfway", DBW_BlendMode::Replace, {1, 1, 1, 1}, 0.5f, {0, 0, 0, 1}, {128, 128, 128, 191}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // Each case gets a fresh canvas, because a stamp blends with whatever is already there.
    auto canvas = Filled(12, 12, k.canvas);
    DBW_Brush brush;
    brush.Blend = k.mode;
    brush.Color = k.brush;
    brush.Opacity = k.opacity;
    DBW_Painter painter;
    painter.SetCanvas(canvas, {1, 1}, {0, 0});
    ASSERT_TRUE(painter.Paint(&brush, 5.0f, 5.0f));
    // The default brush centred on 5 covers pixels 0 to 9, so (4, 4) is well inside. One byte of
    // slack covers values such as 127.5 that fall between two bytes.
    ExpectBytes(At(*canvas, 4, 4), k.want, 1);
    // The expected colour goes through a 1 x 1 texture, so both sides have been rounded to bytes
    // alike and no tolerance is needed.
    ExpectBytes(At(*canvas, 11, 11), At(*Filled(1, 1, k.canvas), 0, 0), 0);  // outside the stamp
  }
}

TEST(DBW_Brush, NormalBlendPushesTheNormalAndRepeatsRedInAlpha) {
  // A channel value of 0.5 encodes a normal component of 0. No byte holds 127.5, so the stored
  // normal starts slightly off zero, which is why the check below allows 2.
  auto canvas = Filled(12, 12, {0.5f, 0.5f, 1, 0.5f});
  DBW_Brush brush;
  brush.Blend = DBW_BlendMode::NormalBlend;
  brush.Direction = {0.6f, 0};
  DBW_Painter painter;
  painter.SetCanvas(canvas, {1, 1}, {0, 0});
  painter.Paint(&brush, 5.0f, 5.0f);
  // (0, 0) + (0.6, 0) with z = 0.8: encoded (0.8, 0.5, 0.9, 0.8).
  ExpectBytes(At(*canvas, 5, 5), {204, 128, 230, 204}, 2);
}

TEST(DBW_Brush, TenByTenStampCentredOnFiveWritesExactlyItsHundredPixels) {
  auto canvas = Filled(16, 16, Color::Clear());
  DBW_Brush brush;
  brush.Color = {1, 0, 0, 1};
  std::vector<DBW_Rect> rects;
  // The event is static and the listener refers to a local vector, so it has to be removed before
  // the test ends.
  auto pre = DBW_Brush::OnPrePaint.Add([&](Texture2D&, const DBW_Rect& r) { rects.push_back(r); });
  DBW_Painter painter;
  painter.SetCanvas(canvas, {1, 1}, {0, 0});
  painter.Paint(&brush, 5.0f, 5.0f);
  DBW_Brush::OnPrePaint.Remove(pre);
  ASSERT_EQ(rects.size(), 1u);
  // The rectangle's arguments are XMin, XMax, YMin, YMax, with the maxima excluded: 5 - 5 = 0 up
  // to 5 + 5 = 10.
  EXPECT_EQ(rects[0], DBW_Rect(0, 10, 0, 10));
  int painted = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      // The canvas starts fully clear, so any alpha above 0 marks a pixel the stamp has written.
      const bool red = canvas->GetPixel(x, y).a > 0;
      painted += red;
      EXPECT_EQ(red, x < 10 && y < 10) << x << ", " << y;
    }
  EXPECT_EQ(painted, 100);
}

TEST(DBW_Brush, StampsAreClippedToTheCanvasAndEmptyOnesTouchNothing) {
  auto canvas = Filled(8, 8, Color::Clear());
  DBW_Brush brush;
  brush.Size = {6, 6};
  std::vector<DBW_Rect> rects;
  auto pre = DBW_Brush::OnPrePaint.Add([&](Texture2D&, const DBW_Rect& r) { rects.push_back(r); });
  int posts = 0;
  auto post = DBW_Brush::OnPostPaint.Add([&](Texture2D&, const DBW_Rect&) { ++posts; });
  DBW_Painter painter;
  painter.SetCanvas(canvas, {1, 1}, {0, 0});
  // Unclipped, this stamp spans x from -3 to 3 and y from 4 to 10. On the 8 x 8 canvas that leaves
  // x 0 to 3 and y 4 to 8.
  painter.Paint(&brush, 0.0f, 7.0f);
  // A turned stamp has a larger bounding box, so only its limits are checked below, not its
  // precise corners.
  brush.Angle = 0.7f;
  painter.Paint(&brush, 7.5f, 0.5f);
  canvas->Clear(Color::Clear());
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_EQ(rects[0], DBW_Rect(0, 3, 4, 8));
  for (const auto& r : rects) {
    EXPECT_GE(r.XMin, 0);
    EXPECT_LE(r.XMax, 8);
    EXPECT_GE(r.YMin, 0);
    EXPECT_LE(r.YMax, 8);
  }
  // No area: nothing painted and no event, yet the painter counts the stamp; turned, its box has an
  // area but the quad still has none.
  brush.Size = {0, 6};
  // The earlier stamps have set the flag; clearing it shows that the stamp without area sets it
  // again.
  painter.Dirty = false;
  const auto before = canvas->GetPixels32();
  // The angle is still 0.7 here, so this is the turned case; the straight one follows once the
  // angle is back at 0.
  EXPECT_TRUE(painter.Paint(&brush, 4.0f, 4.0f));
  EXPECT_TRUE(painter.Dirty);
  EXPECT_EQ(canvas->GetPixels32(), before);
  brush.Angle = 0;
  EXPECT_TRUE(painter.Paint(&brush, 4.0f, 4.0f));
  EXPECT_EQ(canvas->GetPixels32(), before);
  // Both counts stay at the two stamps that had an area, each of which raised one event before and
  // one after painting.
  EXPECT_EQ(rects.size(), 2u);
  EXPECT_EQ(posts, 2);
  DBW_Brush::OnPrePaint.Remove(pre);
  DBW_Brush::OnPostPaint.Remove(post);
}

// The stamp as the plain walk over its rectangle puts it: one GetPixel, shape and detail sample and SetPixel
// per pixel inside the quad.
std::shared_ptr<Texture2D> PlainPixelWalk(const Texture2D& target, const DBW_Rect& rect, const DBW_Brush& brush,
                                          const DBW_Matrix& matrix) {
  // Works on a copy, since the real stamp has yet to be painted on the target. Call this only from
  // the pre-paint event: the blend functions receive just the old pixel and two samples, and take
  // the brush's colour, opacity and direction from the state set up for the current stamp.
  auto expected = std::make_shared<Texture2D>(target.width(), target.height(), target.format());
  expected->SetPixels32(target.GetPixels32());
  // The matrix takes the stamp's unit square to the canvas, so its inverse turns a pixel back into
  // a shape coordinate.
  const DBW_Matrix inverse = matrix.Inverse();
  // Detail advances by this much per canvas pixel. At scale 1 it spans the canvas once; at scale 2
  // on a width of 37 the step is 1 / 74, so only half of the detail fits across.
  const float dx = DBW_Helper::Reciprocal(brush.DetailScale.x * static_cast<float>(target.width()));
  const float dy = DBW_Helper::Reciprocal(brush.DetailScale.y * static_cast<float>(target.height()));
  for (int x = rect.XMin; x < rect.XMax; ++x)
    for (int y = rect.YMin; y < rect.YMax; ++y) {
      Vec2 uv;
      // Besides telling whether the pixel lies in the turned quad, the call fills in uv, which the
      // shape sample below needs.
      if (!DBW_Brush::IsInsideShape(inverse, x, y, uv)) continue;
      const Color old = target.GetPixel(x, y);
      // A missing shape or detail samples as white, which leaves the brush's own colour and
      // opacity unscaled.
      const Color s = brush.Shape ? brush.Shape->GetPixelBilinear(uv.x, uv.y) : Color::White();
      const Color d =
          brush.Detail ? DBW_Brush::SampleRepeat(*brush.Detail, dx * static_cast<float>(x), dy * static_cast<float>(y))
                       : Color::White();
      Color out;
      switch (brush.Blend) {
        case DBW_BlendMode::AlphaBlend:
          out = DBW_Brush::AlphaBlend::Blend(old, s, d);
          break;
        case DBW_BlendMode::AlphaBlendRgb:
          out = DBW_Brush::AlphaBlendRGB::Blend(old, s, d);
          break;
        case DBW_BlendMode::AlphaErase:
          out = DBW_Brush::AlphaErase::Blend(old, s, d);
          break;
        case DBW_BlendMode::AdditiveBlend:
          out = DBW_Brush::AdditiveBlend::Blend(old, s, d);
          break;
        case DBW_BlendMode::SubtractiveBlend:
          out = DBW_Brush::SubtractiveBlend::Blend(old, s, d);
          break;
        case DBW_BlendMode::NormalBlend:
          out = DBW_Brush::NormalBlend::Blend(old, s, d);
          break;
        case DBW_BlendMode::Replace:
          out = DBW_Brush::Replace::Blend(old, s, d);
          break;
      }
      // Each result depends on its own old pixel alone, read from the untouched target, so the
      // order of the walk does not matter.
      expected->SetPixel(x, y, out);
    }
  return expected;
}

// Every stamp lands exactly where and as the plain walk over the stamp rectangle, one GetPixel and
// SetPixel per pixel, puts it: every mode, canvas format (and an opaque canvas, which alpha blending
// takes a shorter way over), shape kind and detail, at random places (edges included), sizes and angles,
// with the machine's widest vectors and with the portable ones. Taken in the pre-paint event, where the
// stamp's state is set.
class StampsEqualThePlainPixelWalk : public ::testing::TestWithParam<bool> {
 protected:
  // The switch is static, so it is set for each test instance and put back to true afterwards;
  // otherwise the portable setting would leak into tests that run later.
  StampsEqualThePlainPixelWalk() { DBW_Brush::UseWidestVectors = GetParam(); }
  ~StampsEqualThePlainPixelWalk() override { DBW_Brush::UseWidestVectors = true; }
};
// Runs every test of the suite once with false and once with true, and names the runs so that a
// failure tells which vector path it came from.
INSTANTIATE_TEST_SUITE_P(DBW_Brush, StampsEqualThePlainPixelWalk, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) {
                           return p.param ? "WidestVectors" : "PortableVectors";
                         });

TEST_P(StampsEqualThePlainPixelWalk, EveryModeFormatShapeAndDetail) {
  const std::shared_ptr<Texture2D> shapes[] = {nullptr, SoftRound(16), SoftRound(13, TextureFormat::RGBA32),
                                               SoftRound(9, TextureFormat::RGBA32, {1, 0.5f, 0.25f, 1})};
  const std::shared_ptr<Texture2D> details[] = {nullptr, SoftRound(5, TextureFormat::RGBA32, {0.3f, 0.9f, 0.6f, 1})};
  struct Canvas {
    TextureFormat format;
    bool opaque;
  };
  const Canvas canvases[] = {{TextureFormat::RGBA32, false},
                             {TextureFormat::RGBA32, true},
                             {TextureFormat::ARGB32, false},
                             {TextureFormat::RGB24, false},
                             {TextureFormat::A8, false}};
  // The fixed seed makes a failing stamp number come up again on the next run.
  std::mt19937 rng(9);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (const auto [format, opaque] : canvases) {
    auto canvas = std::make_shared<Texture2D>(37, 29, format);
    // Braced lists are evaluated left to right, so the random values land in the channels in a
    // fixed order. An opaque canvas draws no fourth number.
    for (int y = 0; y < 29; ++y)
      for (int x = 0; x < 37; ++x) canvas->SetPixel(x, y, {unit(rng), unit(rng), unit(rng), opaque ? 1 : unit(rng)});
    // The canvas is not reset between stamps, so later ones blend over what earlier ones left
    // behind.
    DBW_Painter painter;
    painter.SetCanvas(canvas, {1, 1}, {0, 0});
    for (int i = 0; i < 400; ++i) {
      DBW_Brush brush;
      // The divisors step through every mode, then every shape, then both details, so all 56
      // combinations come up within 56 stamps. Stamp 30, for example, has mode 2, no shape and the
      // soft detail. The cast relies on the seven modes being numbered 0 to 6.
      brush.Blend = static_cast<DBW_BlendMode>(i % 7);
      brush.Shape = shapes[(i / 7) % 4];
      brush.Detail = details[(i / 28) % 2];
      brush.Color = {unit(rng), unit(rng), unit(rng), unit(rng)};
      // Runs up to 1.2, so some stamps have an opacity above 1.
      brush.Opacity = unit(rng) * 1.2f;
      brush.Direction = {unit(rng) - 0.5f, unit(rng) - 0.5f};
      brush.Size = {1.0f + unit(rng) * 30.0f, 1.0f + unit(rng) * 30.0f};
      brush.Angle = unit(rng) * 7.0f;
      // Centres range from -4 to 41 across and from -4 to 33 down on a 37 x 29 canvas, so stamps
      // hang over all four edges.
      const Vec2 centre{unit(rng) * 45.0f - 4.0f, unit(rng) * 37.0f - 4.0f};
      // The matrix is built here and given to both the painter and the plain walk, so the two
      // cannot differ in placement.
      const DBW_Matrix matrix = DBW_Helper::CreateMatrix(centre, brush.Size, brush.Angle);
      std::shared_ptr<Texture2D> expected;
      // The listener captures this round's locals, so it lives for one stamp only. It is removed
      // before the comparison, because a failing ASSERT_EQ leaves the test at once.
      auto key = DBW_Brush::OnPrePaint.Add(
          [&](Texture2D& target, const DBW_Rect& rect) { expected = PlainPixelWalk(target, rect, brush, matrix); });
      painter.Paint(&brush, matrix);
      DBW_Brush::OnPrePaint.Remove(key);
      // A stamp that misses the canvas raises no pre-paint event, so there is nothing to compare.
      if (!expected) continue;
      // Bytes have to match with no tolerance. Stopping at the first mismatch also keeps one bad
      // stamp from showing up again in all later ones.
      ASSERT_EQ(canvas->GetPixels32(), expected->GetPixels32())
          << "format " << static_cast<int>(format) << (opaque ? " opaque" : "") << ", stamp " << i << ", mode "
          << (i % 7);
    }
  }
}

// Large soft stamps, as the game paints them, on opaque canvases: every mode, colours within [0, 1] and
// beyond, turned to any angle and reaching past every edge. Enough pixels that a sample or byte off by
// the least step shows.
TEST_P(StampsEqualThePlainPixelWalk, LargeSoftStampsOnOpaqueCanvases) {
  struct Case {
    int shapeSize;
    float stampSize;
    float opacity;
    float colourTop;  // colour channels are drawn from [0, colourTop)
  };
  // The third case takes opacity above 1, and the fourth takes colour channels up to 1.4.
  const Case cases[] = {
      {64, 64.0f, 0.8f, 1.0f}, {32, 50.0f, 1.0f, 1.0f}, {48, 40.0f, 1.3f, 1.0f}, {64, 70.0f, 0.6f, 1.4f}};
  std::mt19937 rng(21);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (const Case& c : cases) {
    auto canvas = std::make_shared<Texture2D>(160, 120, TextureFormat::RGBA32);
    // Alpha is 1 only at the start: erase, subtractive and replace stamps can lower it for the
    // stamps that follow.
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 160; ++x) canvas->SetPixel(x, y, {unit(rng), unit(rng), unit(rng), 1});
    DBW_Painter painter;
    painter.SetCanvas(canvas, {1, 1}, {0, 0});
    DBW_Brush brush;
    brush.Shape = SoftRound(c.shapeSize);
    brush.Opacity = c.opacity;
    brush.Size = {c.stampSize, c.stampSize};
    // Seventy stamps give each of the seven modes ten turns.
    for (int i = 0; i < 70; ++i) {
      brush.Blend = static_cast<DBW_BlendMode>(i % 7);
      // Only the colour channels are stretched by colourTop; alpha stays below 1.
      brush.Color = {unit(rng) * c.colourTop, unit(rng) * c.colourTop, unit(rng) * c.colourTop, unit(rng)};
      brush.Direction = {unit(rng) - 0.5f, unit(rng) - 0.5f};
      brush.Angle = unit(rng) * 7.0f;
      // Centres reach 20 pixels beyond each edge. An unturned stamp of 64 centred at x = -20 still
      // covers 12 columns of the canvas.
      const Vec2 centre{unit(rng) * 200.0f - 20.0f, unit(rng) * 160.0f - 20.0f};
      const DBW_Matrix matrix = DBW_Helper::CreateMatrix(centre, brush.Size, brush.Angle);
      std::shared_ptr<Texture2D> expected;
      auto key = DBW_Brush::OnPrePaint.Add(
          [&](Texture2D& target, const DBW_Rect& rect) { expected = PlainPixelWalk(target, rect, brush, matrix); });
      painter.Paint(&brush, matrix);
      DBW_Brush::OnPrePaint.Remove(key);
      if (!expected) continue;
      ASSERT_EQ(canvas->GetPixels32(), expected->GetPixels32())
          << "shape " << c.shapeSize << ", stamp " << i << ", mode " << (i % 7);
    }
  }
}

TEST(DBW_Helper, TextureCoordinatesRepeatAndRoundHalvesToEven) {
  struct Case {
    Vec2 uv, tiling, offset;
    int w, h;
    Vec2 pixel;
  };
  // Tiling is applied before the offset: 0.25 * 2 + 0.1 = 0.6, which is pixel 6 of 10, whereas
  // adding the offset first would give 7. Coordinates wrap into [0, 1) before scaling, so 1
  // becomes 0 and -0.25 becomes 0.75, pixel 6 of 8.
  const Case cases[] = {
      {{1.0f, 1.0f}, {1, 1}, {0, 0}, 512, 512, {0, 0}},    {{0.5f, 0.5f}, {1, 1}, {0, 0}, 512, 512, {256, 256}},
      {{0.25f, 0.35f}, {1, 1}, {0, 0}, 10, 10, {2, 4}},     // 2.5 -> 2, 3.5 -> 4
      {{0.999f, 0.0f}, {1, 1}, {0, 0}, 100, 100, {99, 0}},  // 99.9 rounds to 100, held at 99
      {{-0.25f, 1.25f}, {1, 1}, {0, 0}, 8, 8, {6, 2}},     {{0.25f, 0.25f}, {2, 2}, {0.1f, 0}, 10, 10, {6, 5}},
  };
  for (const auto& k : cases) {
    const Vec2 p = DBW_Helper::CalculatePixelFromCoord(k.uv, k.tiling, k.offset, k.w, k.h);
    EXPECT_EQ(p, k.pixel) << k.uv.x << ", " << k.uv.y;
  }
}

TEST(DBW_Matrix, ProductsInversesAndRects) {
  // A positive angle takes the x axis to -y, which is clockwise when y points up. The small
  // tolerance absorbs the float error in pi.
  const DBW_Matrix r = DBW_Matrix::Rotation(static_cast<float>(M_PI) / 2);
  const Vec2 p = r.MultiplyPoint(1, 0);
  EXPECT_NEAR(p.x, 0, 1e-6f);
  EXPECT_NEAR(p.y, -1, 1e-6f);
  // The right-hand factor acts first: (1, 1) is scaled to (2, 5) and then moved to (5, 9). The
  // other order would give (8, 25).
  const DBW_Matrix m = DBW_Matrix::Translation(3, 4) * DBW_Matrix::Scaling(2, 5);
  const Vec2 q = m.MultiplyPoint(1, 1);
  EXPECT_EQ(q, Vec2(5, 9));
  const Vec2 back = m.Inverse().MultiplyPoint(q);
  EXPECT_NEAR(back.x, 1, 1e-6f);
  EXPECT_NEAR(back.y, 1, 1e-6f);
  EXPECT_EQ(DBW_Matrix::Scaling(0, 1).Inverse(), DBW_Matrix::Identity()) << "a singular matrix inverts to identity";
  // The first index is the column. The translation stays in column 2, as in the 3 x 3 matrix, and
  // does not move to the last column.
  const auto m4 = m.Matrix4x4();
  EXPECT_EQ(m4[2][0], 3.0f);  // row 0, column 2: m02
  EXPECT_EQ(m4[3][3], 1.0f);
  EXPECT_EQ(m4[1][1], 5.0f);

  DBW_Rect rect;
  EXPECT_FALSE(rect.IsSet());
  // An unset rectangle takes on the single pixel, whose excluded maxima are one higher than its
  // position.
  rect.Add(3, 4);
  EXPECT_EQ(rect, DBW_Rect(3, 4, 4, 5));
  // The union takes the smaller minimum and larger maximum on each axis: x from 0 to 4 and y from
  // 4 to 9.
  rect.Add(DBW_Rect(0, 2, 7, 9));
  EXPECT_EQ(rect, DBW_Rect(0, 4, 4, 9));
  EXPECT_TRUE(rect.Overlaps(DBW_Rect(3, 10, 8, 10)));
  EXPECT_FALSE(rect.Overlaps(DBW_Rect(4, 10, 0, 10))) << "half-open: touching is not overlapping";
  EXPECT_FALSE(rect.Overlaps(DBW_Rect(1, 1, 0, 10))) << "an empty axis overlaps nothing";
}

// --- Painter ---

using painttest::Receiver;

// Gives each test a running engine with an empty scene, a painter on a black 64 x 64 canvas, a
// default brush and an empty row list.
class PainterTest : public ::testing::Test {
 protected:
  PainterTest() {
    engine.SetClock(std::make_unique<engine::FixedStepClock>(1.0 / 60.0));
    engine.RegisterScene("Paint", [](engine::Scene&) { return true; });
    engine.LoadSceneNow("Paint");
    painter.SetCanvas(Filled(64, 64, Color::Black()), {1, 1}, {0, 0});
  }
  ~PainterTest() override {
    // The counters are static and refer to components of this engine. They are cleared in the
    // destructor's body, which runs before the engine member is destroyed.
    DBW_Painter::vacuumCounter.reset();
    DBW_Painter::coverageCounter.reset();
  }
  Receiver& MakeReceiver() { return engine::GameObject::Create("Level").AddComponent<Receiver>(); }

  // Declared first and so destroyed last, after the painter and brush.
  engine::Engine engine;
  DBW_Painter painter;
  DBW_Brush brush;
  kivo::DBW_RowList rows = std::make_shared<std::vector<int32_t>>();
};

TEST_F(PainterTest, EachNewRowCountsOnceAndTheReceiverHoldsTheSurfacesOwnList) {
  Receiver& counter = MakeReceiver();
  DBW_Painter::coverageCounter = counter;
  // The fraction is dropped, so 20.7 and 20.2 both fall in row 20. The custom stamp's v of 0.5 on
  // 64 rows gives row 32.
  painter.PaintXy(&brush, 10.0f, 20.7f, rows);
  painter.PaintXy(&brush, 30.0f, 20.2f, rows);      // same row, 20
  painter.PaintCustom(&brush, {0.5f, 0.5f}, rows);  // row 32
  EXPECT_EQ(counter.counted, 2);
  EXPECT_EQ(*rows, (std::vector<int32_t>{20, 32}));
  EXPECT_EQ(counter.list.get(), rows.get()) << "the very list, not a copy";

  counter.takes = false;  // marker mode or outside its band
  // A receiver that declines rows also keeps row 40 out of the list, so the row can still count
  // later.
  painter.PaintXy(&brush, 1.0f, 40.0f, rows);
  EXPECT_EQ(counter.counted, 2);
  EXPECT_EQ(rows->size(), 2u);
}

TEST_F(PainterTest, TheVacuumControllerCountsFirstAndRowsGoOnPastAFullFill) {
  Receiver& vacuum = MakeReceiver();
  Receiver& coverage = MakeReceiver();
  DBW_Painter::vacuumCounter = vacuum;
  DBW_Painter::coverageCounter = coverage;
  // Tall enough for rows 0 to 149 and for the later stamps at 160 and 170 to be rows of their own.
  auto big = std::make_shared<Texture2D>(4, 200, TextureFormat::RGBA32);
  painter.SetCanvas(big, {1, 1}, {0, 0});
  for (int y = 0; y < 150; ++y) painter.PaintXy(&brush, 1.0f, static_cast<float>(y), rows);
  EXPECT_EQ(vacuum.counted, 150) << "the 150th row still counts: the ratio 1.49 is below 100";
  EXPECT_NEAR(vacuum.ratio, 1.5f, 1e-6f);
  EXPECT_EQ(coverage.counted, 0) << "every key was already in the list when the counter looked";

  // Row 160 is now refused by the first counter, so the second finds it missing from the list,
  // adds it and counts it.
  vacuum.ratio = 100;  // at the guard: no more rows
  painter.PaintXy(&brush, 1.0f, 160.0f, rows);
  EXPECT_EQ(vacuum.counted, 150);
  EXPECT_EQ(coverage.counted, 1);

  // The frame run lets the destruction take effect. The vacuum counter is still at 100, so nobody
  // takes row 170 and the list stays at 151.
  engine::Destroy(&coverage.gameObject());
  engine.RunFrames(1);
  painter.PaintXy(&brush, 1.0f, 170.0f, rows);  // a destroyed receiver is no receiver
  EXPECT_EQ(rows->size(), 151u);
}

TEST_F(PainterTest, CanvasesComeOnlyFromWritableTwoDimensionalTexturesWithTiling) {
  DBW_Painter p;
  EXPECT_FALSE(p.IsReady());
  EXPECT_FALSE(p.Paint(&brush, Vec2(0.5f, 0.5f)));
  auto texture = Filled(4, 4, Color::White());
  p.SetCanvas(texture, {2, 1}, {0.5f, 0});
  EXPECT_TRUE(p.IsReady());
  EXPECT_EQ(p.Tiling, Vec2(2, 1));
  // A refused canvas also drops the one set before it, so the painter does not go on painting the
  // old texture.
  p.SetCanvas(texture, {0, 1}, {0, 0});
  EXPECT_EQ(p.Canvas, nullptr) << "zero tiling";
  // A valid canvas is set again first, so that the null texture below has something to clear.
  p.SetCanvas(texture, {1, 1}, {0, 0});
  p.SetCanvas(std::shared_ptr<engine::Texture>(), {1, 1}, {0, 0});
  EXPECT_EQ(p.Canvas, nullptr);

  // From an object's material.
  auto& object = engine::GameObject::Create("Wall");
  auto material = std::make_shared<engine::Material>();
  material->SetTexture("_PaintTex", texture);
  material->SetTextureScale("_PaintTex", {3, 3});
  object.AddComponent<engine::MeshRenderer>().SetSharedMaterials({material});
  p.SetCanvas(&object, "_PaintTex", 0);
  EXPECT_EQ(p.Canvas, texture);
  EXPECT_EQ(p.Tiling, Vec2(3, 3));
  p.SetCanvas(&object, "_PaintTex", 1);
  EXPECT_EQ(p.Canvas, nullptr) << "no material at that index";

  // Without a brush nothing is painted; stamps mark the canvas dirty and Apply uploads once.
  p.SetCanvas(texture, {1, 1}, {0, 0});
  EXPECT_FALSE(p.Paint(nullptr, Vec2(0.5f, 0.5f)));
  EXPECT_FALSE(p.Dirty);
  // Uploads are counted from here, since the texture may have been uploaded before. The second
  // Apply finds the painter no longer dirty and adds none.
  const int uploads = texture->uploadCount();
  p.Paint(&brush, Vec2(0.5f, 0.5f));
  p.Paint(&brush, Vec2(0.2f, 0.5f));
  p.Apply();
  p.Apply();
  EXPECT_EQ(texture->uploadCount(), uploads + 1);
  // The cast picks the overload that takes a list of hits. A null list and an empty one both
  // report that nothing was painted.
  EXPECT_FALSE(p.Paint(&brush, static_cast<const kivo::DBW_Tree::ResultList*>(nullptr), kivo::DBW_CoordType::UV1));
  kivo::DBW_Tree::ResultList none;
  EXPECT_FALSE(p.Paint(&brush, &none, kivo::DBW_CoordType::UV1));
}

TEST(DBW_UndoState, PutsPixelsAndSizeBack) {
  auto texture = Filled(3, 2, {1, 0, 0, 1});
  // The pixels and size are captured on construction, before the resize and clear that Perform has
  // to reverse.
  kivo::DBW_UndoState undo(texture);
  texture->Resize(5, 5);
  texture->Clear(Color::White());
  undo.Perform();
  EXPECT_EQ(texture->width(), 3);
  EXPECT_EQ(texture->height(), 2);
  EXPECT_EQ(At(*texture, 2, 1), (Color32{255, 0, 0, 255}));
  std::weak_ptr<Texture2D> gone;
  {
    // The temporary pointer is the texture's only owner here and ends with this statement, before
    // Perform runs.
    kivo::DBW_UndoState orphan(Filled(1, 1, Color::White()));
    orphan.Perform();  // the texture is gone: nothing happens
  }
}

TEST(DBW_Brush, TempCloneCopiesEveryField) {
  DBW_Brush brush;
  brush.Name = "Polish";
  brush.Opacity = 0.3f;
  brush.Angle = 1;
  brush.Offset = {1, 2};
  brush.Size = {18, 18};
  brush.Blend = DBW_BlendMode::Replace;
  brush.Shape = SoftRound(4);
  brush.Color = {1, 0, 0.5f, 1};
  brush.Direction = {0.1f, 0.2f};
  brush.Detail = SoftRound(2);
  brush.DetailScale = {2, 3};
  // The clone is one shared instance, so the next call for any brush overwrites it.
  DBW_Brush& temp = brush.GetTempClone();
  EXPECT_EQ(&temp, &DBW_Brush::TempInstance());
  EXPECT_EQ(temp.Name, "Polish");
  EXPECT_EQ(temp.Opacity, 0.3f);
  EXPECT_EQ(temp.Angle, 1.0f);
  EXPECT_EQ(temp.Offset, Vec2(1, 2));
  EXPECT_EQ(temp.Size, Vec2(18, 18));
  EXPECT_EQ(temp.Blend, DBW_BlendMode::Replace);
  // Compares pointers: the clone refers to the same shape texture, not to a copy of its pixels.
  EXPECT_EQ(temp.Shape, brush.Shape);
  EXPECT_EQ(temp.Color, brush.Color);
  EXPECT_EQ(temp.Direction, brush.Direction);
  EXPECT_EQ(temp.Detail, brush.Detail);
  EXPECT_EQ(temp.DetailScale, brush.DetailScale);
  brush.CopyTo(nullptr);  // nothing happens
}

}  // namespace
