/*
 * Checks textures down to their stored bytes: channel order by format, row layout, clamping,
 * sampling, block access, clearing, copying, resizing and PNG output. Pixels are written by one
 * route, such as SetPixel, a block or a raw row, and read by another, so the routes must agree on
 * one memory layout. Row 0 is the bottom row, and rows follow each other without padding.
 * Out-of-range access is expected to be harmless: reads clamp, single writes are ignored, and
 * blocks or sizes that do not fit are refused with a log message.
 */
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>

#include "platform/engine/JsonFields.h"
#include "platform/engine/Log.h"
#include "platform/render/Texture2D.h"

using namespace engine;

namespace {

// The default tolerance is half of one 8-bit step, which allows for rounding but fails a channel
// that is a whole step off.
void ExpectColor(const Color& got, const Color& want, float tolerance = 0.5f / 255.0f) {
  EXPECT_NEAR(got.r, want.r, tolerance);
  EXPECT_NEAR(got.g, want.g, tolerance);
  EXPECT_NEAR(got.b, want.b, tolerance);
  EXPECT_NEAR(got.a, want.a, tolerance);
}

TEST(Texture2D, EachFormatStoresEightBitChannelsClampedAndReadsBack) {
  struct Case {
    TextureFormat format;
    Color written;
    Color read;
    std::vector<uint8_t> bytes;
  };
  const Color c{1.0f, 0.5f, 0.25f, 0.75f};
  // Channels are scaled by 255 and rounded: 0.5 gives 127.5 and so 128, 0.25 gives 64, 0.75 gives
  // 191. A format without alpha reads back as opaque, and A8 reads back as white with the stored
  // alpha. In the last row 2.0 and 1.5 clamp to 255, while -1.0 and NaN become 0.
  Case cases[] = {
      {TextureFormat::RGBA32, c, {1, 128 / 255.f, 64 / 255.f, 191 / 255.f}, {255, 128, 64, 191}},
      {TextureFormat::ARGB32, c, {1, 128 / 255.f, 64 / 255.f, 191 / 255.f}, {191, 255, 128, 64}},
      {TextureFormat::BGRA32, c, {1, 128 / 255.f, 64 / 255.f, 191 / 255.f}, {64, 128, 255, 191}},
      {TextureFormat::RGB24, c, {1, 128 / 255.f, 64 / 255.f, 1}, {255, 128, 64}},
      {TextureFormat::A8, c, {1, 1, 1, 191 / 255.f}, {191}},
      {TextureFormat::RGBA32, {2.0f, -1.0f, std::nanf(""), 1.5f}, {1, 0, 0, 1}, {255, 0, 0, 255}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(static_cast<int>(k.format));
    Texture2D t(2, 2, k.format);
    t.SetPixel(1, 1, k.written);
    ExpectColor(t.GetPixel(1, 1), k.read);
    size_t bpp = static_cast<size_t>(Texture2D::BytesPerPixel(k.format));
    // Pixel (1, 1) of a 2 x 2 texture has index 1 * 2 + 1 = 3, so its bytes run from 3 * bpp up to
    // 4 * bpp; for RGB24 that is bytes 9 to 11.
    std::vector<uint8_t> stored(t.rawData().begin() + static_cast<std::ptrdiff_t>(3 * bpp),
                                t.rawData().begin() + static_cast<std::ptrdiff_t>(4 * bpp));
    EXPECT_EQ(stored, k.bytes);
  }
}

TEST(Texture2D, RowsInMemoryAreThePixelsOfThatRow) {
  Texture2D t(3, 2, TextureFormat::RGBA32);
  t.SetPixel(2, 1, {1, 0, 0, 1});
  auto row = t.Row32(1);
  ASSERT_EQ(row.size(), 3u);
  EXPECT_EQ(row[2], (Color32{255, 0, 0, 255}));
  // The row is a view of the texture's memory and not a copy, so this write shows in GetPixel
  // without a call to store it.
  row[0] = {0, 255, 0, 128};
  ExpectColor(t.GetPixel(0, 1), {0, 1, 0, 128 / 255.0f});
  EXPECT_EQ(t.GetPixel(0, 0), Color::Clear());
  EXPECT_TRUE(t.Row32(2).empty());
  EXPECT_TRUE(t.Row32(-1).empty());

  // Other formats have raw rows in their own channel order, and no RGBA32 view.
  Texture2D rgb(5, 3, TextureFormat::RGB24);
  EXPECT_TRUE(rgb.Row32(0).empty());
  auto bytes = rgb.RawRow(2);
  // Five pixels of three bytes make 15, so rows are not padded to a multiple of 4; pixel 4 starts
  // at byte 12.
  ASSERT_EQ(bytes.size(), 15u);
  bytes[12] = 255;  // red of pixel (4, 2)
  ExpectColor(rgb.GetPixel(4, 2), {1, 0, 0, 1});
  EXPECT_TRUE(rgb.RawRow(3).empty());

  // Round trip of every byte through the shared conversions.
  for (int b = 0; b < 256; ++b) EXPECT_EQ(Texture2D::ToByte(Texture2D::ToFloat(static_cast<uint8_t>(b))), b);
}

TEST(Texture2D, ReadsClampToTheEdgeAndWritesOutsideAreIgnored) {
  Texture2D t(3, 2);
  t.SetPixel(0, 0, {1, 0, 0, 1});
  t.SetPixel(2, 1, {0, 0, 1, 1});
  // Writes are not clamped as reads are: if they were, the one at x = -1 would turn the red corner
  // green.
  t.SetPixel(3, 0, {0, 1, 0, 1});
  t.SetPixel(-1, 0, {0, 1, 0, 1});
  ExpectColor(t.GetPixel(-5, -5), {1, 0, 0, 1});
  ExpectColor(t.GetPixel(9, 9), {0, 0, 1, 1});
  ExpectColor(t.GetPixel(1, 0), {0, 0, 0, 0});
}

TEST(Texture2D, BilinearSamplesBetweenTexelCentres) {
  // Texels: (0,0) black, (1,0) red, (0,1) green, (1,1) white; centres at 0.25 and 0.75.
  Texture2D t(2, 2);
  t.SetPixel(0, 0, {0, 0, 0, 1});
  t.SetPixel(1, 0, {1, 0, 0, 1});
  t.SetPixel(0, 1, {0, 1, 0, 1});
  t.SetPixel(1, 1, {1, 1, 1, 1});
  struct Case {
    float u, v;
    Color want;
  };
  // A coordinate maps to u * width - 0.5 in texels. For u = 0.625 that is 0.75, so red is three
  // quarters of the way from texel 0 to texel 1. For (-3, 7) both axes are held at the edge, which
  // gives the top left texel, green.
  Case cases[] = {
      {0.25f, 0.25f, {0, 0, 0, 1}},                                          // on a centre: the texel itself
      {0.75f, 0.75f, {1, 1, 1, 1}},         {0.5f, 0.25f, {0.5f, 0, 0, 1}},  // halfway between two centres
      {0.5f, 0.5f, {0.5f, 0.5f, 0.25f, 1}},                                  // the middle of all four
      {0.0f, 0.0f, {0, 0, 0, 1}},                                            // beyond the outer centres the edge holds
      {1.0f, 0.25f, {1, 0, 0, 1}},          {0.625f, 0.25f, {0.75f, 0, 0, 1}}, {-3.0f, 7.0f, {0, 1, 0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.u << ", " << c.v);
    ExpectColor(t.GetPixelBilinear(c.u, c.v), c.want, 1e-5f);
  }
}

TEST(Texture2D, BlocksRunRowByRowAndRefuseWhatLeavesTheTexture) {
  Texture2D t(4, 4);
  std::vector<Color> block = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};
  // The block starts at (1, 2) and runs along x first, so its four colours land on (1, 2), (2, 2),
  // (1, 3) and (2, 3).
  ASSERT_TRUE(t.SetPixels(1, 2, 2, 2, block));
  ExpectColor(t.GetPixel(1, 2), block[0]);
  ExpectColor(t.GetPixel(2, 2), block[1]);
  ExpectColor(t.GetPixel(1, 3), block[2]);
  auto back = t.GetPixels(1, 2, 2, 2);
  ASSERT_EQ(back.size(), 4u);
  ExpectColor(back[3], block[3]);
  LogCapture log;
  // A block that starts at 3 and is 2 wide would end at 5 in a texture of 4; it is refused as a
  // whole, not cut to fit.
  EXPECT_FALSE(t.SetPixels(3, 3, 2, 2, block));
  EXPECT_TRUE(t.GetPixels(0, 0, 5, 1).empty());
  // Three colours cannot fill 16 pixels. This and the two refusals above log one message each.
  EXPECT_FALSE(t.SetPixels32(std::vector<Color32>(3)));
  EXPECT_EQ(log.Count("[Texture]"), 3u);
  auto all = t.GetPixels32();
  ASSERT_EQ(all.size(), 16u);
  // The full list is row by row as well: index 2 * 4 + 2 is pixel (2, 2), which took the block's
  // second colour, green.
  EXPECT_EQ(all[2 * 4 + 2], (Color32{0, 255, 0, 255}));
}

TEST(Texture2D, ClearResizeApplyAndCopy) {
  Texture2D t(2, 2, TextureFormat::RGB24);
  t.SetName("Canvas");
  t.Clear({0.2f, 0.4f, 0.6f, 1});
  for (const auto& c : t.GetPixels()) ExpectColor(c, {0.2f, 0.4f, 0.6f, 1});
  t.Apply();
  t.Apply();
  // Each Apply counts as an upload, even the second one with no change in between.
  EXPECT_EQ(t.uploadCount(), 2);
  auto copy = t.Copy();
  EXPECT_EQ(copy->name(), "Canvas");
  copy->SetPixel(0, 0, {0, 0, 0, 1});
  ExpectColor(t.GetPixel(0, 0), {0.2f, 0.4f, 0.6f, 1});
  ASSERT_TRUE(t.Resize(3, 1, TextureFormat::A8));
  EXPECT_EQ(t.width(), 3);
  EXPECT_EQ(t.format(), TextureFormat::A8);
  // After the resize the bytes are zero, and zero in A8 reads as white with no alpha, not as
  // black.
  ExpectColor(t.GetPixel(2, 0), {1, 1, 1, 0});
  LogCapture log;
  // A refused resize keeps the old size, where a refused constructor size leaves an empty texture
  // that can still be sampled and gives clear.
  EXPECT_FALSE(t.Resize(0, 4));
  EXPECT_EQ(t.width(), 3);
  Texture2D none(0, 5);
  EXPECT_EQ(none.width(), 0);
  EXPECT_EQ(log.Count("refused"), 2u);
  ExpectColor(none.GetPixelBilinear(0.5f, 0.5f), Color::Clear());
}

// A clear reaches every byte whatever the pixel size and count, and nothing past them.
TEST(Texture2D, ClearFillsEveryPixelOfAnySize) {
  for (TextureFormat format : {TextureFormat::A8, TextureFormat::RGB24, TextureFormat::RGBA32}) {
    // The sizes include a single pixel and totals that are no round number, such as 7 x 5 in RGB24
    // with 105 bytes.
    for (auto [w, h] : {std::pair{1, 1}, {7, 5}, {33, 1}, {64, 65}}) {
      SCOPED_TRACE(testing::Message() << Texture2D::BytesPerPixel(format) << " bytes, " << w << " x " << h);
      Texture2D t(w, h, format);
      t.Clear({0.2f, 0.4f, 0.6f, 0.8f});
      // What is read back depends on the channels the format stores, so the first pixel serves as
      // the reference instead of the colour passed in.
      const Color expected = t.GetPixel(0, 0);
      const auto all = t.GetPixels();
      ASSERT_EQ(all.size(), static_cast<size_t>(w * h));
      EXPECT_TRUE(std::all_of(all.begin(), all.end(), [&](const Color& c) { return c == expected; }));
      EXPECT_EQ(t.GetPixel(w - 1, h - 1), expected);
    }
  }
}

// Every way of reading the pixels sees the clear and the writes after it, whatever the rows held before the
// clear, and so does a copy.
TEST(Texture2D, EveryReadSeesTheLastClearAndTheWritesAfterIt) {
  const Color before{0.9f, 0.1f, 0.3f, 0.7f}, cleared{0.2f, 0.4f, 0.6f, 0.8f}, painted{1, 0.5f, 0, 1};
  for (TextureFormat format : {TextureFormat::A8, TextureFormat::RGB24, TextureFormat::RGBA32, TextureFormat::BGRA32}) {
    SCOPED_TRACE(static_cast<int>(format));
    const int w = 37, h = 29;
    const auto bpp = static_cast<size_t>(Texture2D::BytesPerPixel(format));
    // Memory that holds other pixels: every row filled before the clear, one of them written too.
    auto dirty = [&](Texture2D& texture) {
      // Reading rawData after this clear asks for all rows at once, so they hold real bytes of the
      // old colour when the tested clear arrives.
      texture.Clear(before);
      (void)texture.rawData();
      texture.SetPixel(3, 4, painted);
    };
    Texture2D t(w, h, format);
    dirty(t);
    t.Clear(cleared);
    t.SetPixel(2, 3, painted);
    // Writes through a raw row that has not been touched since the clear; the rest of row 5 must
    // still hold the cleared colour afterwards.
    std::copy_n(t.RawRow(3).data() + 2 * bpp, bpp, t.RawRow(5).data() + bpp);  // pixel (1, 5) from (2, 3)

    // The expected bytes are built apart from any texture, with the encoder alone: the cleared
    // colour everywhere, then the painted one at pixels 3 * 37 + 2 = 113 and 5 * 37 + 1 = 186.
    std::vector<uint8_t> want(static_cast<size_t>(w * h) * bpp);
    for (size_t i = 0; i < want.size(); i += bpp) Texture2D::EncodePixel(format, want.data() + i, cleared);
    Texture2D::EncodePixel(format, want.data() + static_cast<size_t>(3 * w + 2) * bpp, painted);
    Texture2D::EncodePixel(format, want.data() + static_cast<size_t>(5 * w + 1) * bpp, painted);
    auto bytes = [](std::span<const uint8_t> s) { return std::vector<uint8_t>(s.begin(), s.end()); };

    // Reading through a const reference makes the row checks use the const call, which must show
    // cleared rows as well.
    const Texture2D& read = t;
    for (int y = 0; y < h; ++y) {
      SCOPED_TRACE(y);
      const auto from = want.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y * w) * bpp);
      ASSERT_EQ(bytes(read.RawRow(y)),
                std::vector<uint8_t>(from, from + static_cast<std::ptrdiff_t>(static_cast<size_t>(w) * bpp)));
      // Steps of 6 from 0 end at 36, the last column, so both ends of the row are decoded.
      for (int x = 0; x < w; x += 6)
        EXPECT_EQ(t.GetPixel(x, y), Texture2D::DecodePixel(format, &*from + static_cast<size_t>(x) * bpp));
    }

    // This texture held no earlier pixels, so matching it byte for byte shows that nothing of the
    // old contents survives in t.
    Texture2D fresh(w, h, format);
    fresh.Clear(cleared);
    fresh.SetPixel(2, 3, painted);
    fresh.SetPixel(1, 5, painted);
    EXPECT_EQ(fresh.GetPixels(), t.GetPixels());
    EXPECT_EQ(bytes(fresh.rawData()), want);

    // A copy taken while rows are still to be filled fills them with the same pixel.
    Texture2D half(w, h, format);
    dirty(half);
    half.Clear(cleared);
    half.SetPixel(2, 3, painted);
    auto copy = half.Copy();
    // Painting the copy after it was taken completes the expected picture, so its rows must be
    // usable for writing without the source.
    copy->SetPixel(1, 5, painted);
    EXPECT_EQ(bytes(copy->rawData()), want);
    EXPECT_EQ(copy->GetPixels32(), t.GetPixels32());

    // A resize starts from transparent black, whatever was painted before it.
    ASSERT_TRUE(t.Resize(w, h));
    // The size did not change, so a resize to the same dimensions still has to wipe the pixels.
    EXPECT_EQ(bytes(t.rawData()), std::vector<uint8_t>(want.size(), 0));
  }
}

TEST(Texture2D, PngHasTheTopRowFirst) {
  Texture2D t(2, 2);
  t.SetPixel(0, 1, {1, 0, 0, 1});  // top left
  t.SetPixel(1, 0, {0, 0, 1, 0.5f});
  auto png = t.EncodeToPNG();
  ASSERT_GT(png.size(), 8u);
  int w = 0, h = 0, n = 0;
  // Asking for 4 channels fixes the output at 2 * 2 * 4 = 16 bytes, whatever channel count the
  // file reports in n.
  unsigned char* pixels = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &n, 4);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 2);
  std::vector<uint8_t> got(pixels, pixels + 16);
  // The decoder's buffer is released once its bytes are in the vector, and before the comparison.
  stbi_image_free(pixels);
  // The first pixel is red from (0, 1) and the last is blue from (1, 0) with alpha 0.5 stored as
  // 128, so the rows were flipped on the way out.
  EXPECT_EQ(got, (std::vector<uint8_t>{255, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 128}));
}

TEST(Texture2D, AssetFileMakesAFilledTexture) {
  Texture2D t;
  t.SetPath("textures/Paper");
  Json json = Json::parse(R"({"width": 4, "height": 2, "format": "RGB24", "color": [0, 1, 0, 1]})");
  JsonFieldReader reader(json, nullptr);
  t.Bind(reader);
  ASSERT_TRUE(reader.ok());
  // Bind has read the size, format and colour; after this call the pixels exist and the far corner
  // (3, 1) already has the file's colour.
  t.OnLoaded();
  EXPECT_EQ(t.name(), "Paper");
  EXPECT_EQ(t.width(), 4);
  EXPECT_EQ(t.format(), TextureFormat::RGB24);
  ExpectColor(t.GetPixel(3, 1), {0, 1, 0, 1});
}

}  // namespace
