#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/Texture.h"

namespace engine {

class Fields;

// Pixel layouts a writable texture can have; None is what a refused format reads as.
enum class TextureFormat { None = 0, A8, RGB24, RGBA32, ARGB32, BGRA32 };

struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(const Color32&, const Color32&) = default;
};
static_assert(sizeof(Color32) == 4 && alignof(Color32) == 1);

// Pixel memory, taken from the system as it is: a texture fills each row before its first use.
class PixelBuffer {
 public:
  PixelBuffer() = default;
  explicit PixelBuffer(size_t count);
  PixelBuffer(const PixelBuffer& other);
  PixelBuffer& operator=(const PixelBuffer& other);
  PixelBuffer(PixelBuffer&&) noexcept = default;
  PixelBuffer& operator=(PixelBuffer&&) noexcept = default;
  ~PixelBuffer() = default;

  Color32* data() { return _pixels.get(); }
  const Color32* data() const { return _pixels.get(); }
  size_t size() const { return _count; }
  bool empty() const { return _count == 0; }
  void clear() { *this = PixelBuffer(); }

 private:
  struct Free {
    void operator()(Color32* p) const { std::free(p); }
  };
  std::unique_ptr<Color32[], Free> _pixels;
  size_t _count = 0;
};

// A texture whose pixels live in memory, 8 bits per channel. Pixel (0, 0) is the bottom-left corner, the
// corner texture coordinate (0, 0) maps to. Nothing is drawn: Apply() only counts uploads.
//
// As an asset: {"type": "Texture2D", "fields": {"width": 64, "height": 64, "format": "RGBA32",
// "color": [1, 1, 1, 1]}}, a texture of that size filled with the colour.
class Texture2D final : public Texture {
 public:
  static constexpr int kMaxSize = 16384;

  Texture2D() = default;
  // A size outside 1..kMaxSize or the None format is refused with a log line: the texture stays 0 x 0.
  Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = false);

  void Bind(Fields& f) override;
  void OnLoaded() override;

  int width() const override { return _width; }
  int height() const override { return _height; }
  TextureFormat format() const { return _format; }
  bool mipChain() const { return _mipChain; }

  // Reads clamp the coordinates to the edge. A8 reads as (1, 1, 1, a) and RGB24 as (r, g, b, 1).
  Color GetPixel(int x, int y) const;
  // Channels are clamped to 0..1 and stored in 8 bits; a pixel outside the texture is not written.
  void SetPixel(int x, int y, const Color& color);
  // Blocks run row by row from the bottom-left corner of the block; a block that leaves the texture is
  // refused with a log line (nothing is read or written).
  std::vector<Color> GetPixels() const { return GetPixels(0, 0, _width, _height); }
  std::vector<Color> GetPixels(int x, int y, int blockWidth, int blockHeight) const;
  bool SetPixels(std::span<const Color> colors) { return SetPixels(0, 0, _width, _height, colors); }
  bool SetPixels(int x, int y, int blockWidth, int blockHeight, std::span<const Color> colors);
  std::vector<Color32> GetPixels32() const;
  bool SetPixels32(std::span<const Color32> colors);

  // Bilinear filtering with texel centres at ((i + 0.5) / width, (j + 0.5) / height); beyond the outer
  // centres the edge texels hold (clamped addressing), so (0, 0) reads pixel (0, 0) exactly.
  Color GetPixelBilinear(float u, float v) const;

  // New size (and format, when given); every pixel becomes (0, 0, 0, 0). Refused like the constructor.
  bool Resize(int width, int height);
  bool Resize(int width, int height, TextureFormat format);
  // Sets every pixel to `color`.
  void Clear(const Color& color = Color::Clear());

  // Hands the pixels to the graphics device; here it only counts.
  void Apply(bool updateMipmaps = true);
  int uploadCount() const { return _uploads; }

  // A copy of the pixels that keeps this texture's name.
  std::shared_ptr<Texture2D> Copy() const;

  // PNG bytes (RGBA, the top row first) for looking at a texture; empty for a 0 x 0 texture.
  std::vector<uint8_t> EncodeToPNG() const;
  bool SavePNG(const std::filesystem::path& file) const;

  static int BytesPerPixel(TextureFormat format);
  std::span<const uint8_t> rawData() const {
    FillAllRows();
    return {Bytes(), _byteCount};
  }

  // --- Rows in memory, for code that paints at memory speed ---
  // Row y's bytes (width x BytesPerPixel, in the format's channel order); empty for a row outside the
  // texture. Writing through the span changes the pixels like SetPixel would (nothing is uploaded).
  std::span<uint8_t> RawRow(int y) {
    if (y < 0 || y >= _height) return {};
    FillRow(y);
    ++_revision;
    return {Bytes() + static_cast<size_t>(y) * RowBytes(), RowBytes()};
  }
  std::span<const uint8_t> RawRow(int y) const {
    if (y < 0 || y >= _height) return {};
    FillRow(y);
    return {Bytes() + static_cast<size_t>(y) * RowBytes(), RowBytes()};
  }
  // Row y as RGBA32 pixels; empty for another format or a row outside the texture.
  std::span<Color32> Row32(int y) {
    if (_format != TextureFormat::RGBA32 || y < 0 || y >= _height) return {};
    FillRow(y);
    ++_revision;
    return {_data.data() + static_cast<size_t>(y) * static_cast<size_t>(_width), static_cast<size_t>(_width)};
  }
  std::span<const Color32> Row32(int y) const {
    if (_format != TextureFormat::RGBA32 || y < 0 || y >= _height) return {};
    FillRow(y);
    return {_data.data() + static_cast<size_t>(y) * static_cast<size_t>(_width), static_cast<size_t>(_width)};
  }

  // Counts changes to the pixels (a writable row handed out counts as one), so a copy derived from them
  // knows when it is stale.
  uint64_t revision() const { return _revision; }

  // The 8-bit conversions every read and write uses, so code working on raw rows gets the same pixels.
  static uint8_t ToByte(float v) {
    v = 0.0f < v ? v : 0.0f;  // NaN lands here too
    v = v < 1.0f ? v : 1.0f;
    return static_cast<uint8_t>(v * 255.0f + 0.5f);
  }
  static float ToFloat(uint8_t b) { return static_cast<float>(b) * (1.0f / 255.0f); }
  // One pixel of `format` at `p`: A8 reads as (1, 1, 1, a), RGB24 as (r, g, b, 1); a write stores what the
  // format holds.
  static Color DecodePixel(TextureFormat format, const uint8_t* p);
  static void EncodePixel(TextureFormat format, uint8_t* p, const Color& c);

 private:
  bool Allocate(int width, int height, TextureFormat format);
  // A row still to be filled reads as the fill pixel.
  Color Read(int x, int y) const {
    if (_unfilledRows > 0 && _unfilled[static_cast<size_t>(y)]) return DecodePixel(_format, _fillPixel);
    return DecodePixel(_format, Bytes() + Offset(x, y));
  }
  void Write(int x, int y, const Color& c) {
    FillRow(y);
    ++_revision;
    EncodePixel(_format, Bytes() + Offset(x, y), c);
  }
  // Rows are filled with the last clear's pixel when first handed out or written, so a new or cleared
  // texture costs no pass over its memory in the frame that makes it.
  void FillRow(int y) const {
    if (_unfilledRows > 0 && _unfilled[static_cast<size_t>(y)]) FillRowNow(y);
  }
  void FillRowNow(int y) const;
  void FillAllRows() const;
  void LeaveAllUnfilled();
  size_t Offset(int x, int y) const {
    return (static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)) * _bpp;
  }
  size_t RowBytes() const { return static_cast<size_t>(_width) * _bpp; }
  // The pixels are kept in 4-byte words, so an RGBA32 row is an array of Color32 as it stands; other
  // formats use the same storage as plain bytes.
  uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(_data.data()); }
  const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(_data.data()); }

  int _width = 0;
  int _height = 0;
  TextureFormat _format = TextureFormat::RGBA32;
  size_t _bpp = 4;
  bool _mipChain = false;
  int _uploads = 0;
  uint64_t _revision = 0;
  Color _fill = Color::White();  // the asset file's fill colour
  mutable PixelBuffer _data;
  uint8_t _fillPixel[4] = {};
  mutable std::vector<uint8_t> _unfilled;  // per row
  mutable int _unfilledRows = 0;
  size_t _byteCount = 0;
};

}  // namespace engine
