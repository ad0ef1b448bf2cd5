/*
 * Keeps a texture's pixels in memory and converts between them and float colours, Color32 arrays
 * and PNG bytes. Allocate takes uninitialised memory and marks every row unfilled; Clear only
 * records one encoded pixel and marks the rows again. A row gets real bytes when it is first
 * written or handed out, while Read answers the fill pixel for rows still waiting. Code that goes
 * to the bytes directly must therefore call FillRow or FillAllRows first. Changes to pixels raise
 * the revision.
 */
#include "platform/render/Texture2D.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <new>

#include "platform/engine/Fields.h"
#include "platform/engine/Log.h"

namespace engine {
namespace {

// Indexed by TextureFormat's value, both when binding and in Allocate's log line, so the order
// must match the enum.
constexpr std::string_view kFormatNames[] = {"None", "A8", "RGB24", "RGBA32", "ARGB32", "BGRA32"};

Color Mix(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

// The memory holds indeterminate bytes until the owner fills it. It comes from malloc because the
// deleter calls free, and a count of 0 keeps a null pointer.
PixelBuffer::PixelBuffer(size_t count) : _count(count) {
  if (count == 0) return;
  _pixels.reset(static_cast<Color32*>(std::malloc(count * sizeof(Color32))));
  if (!_pixels) throw std::bad_alloc();
}

PixelBuffer::PixelBuffer(const PixelBuffer& other) : _count(other._count) {
  if (_count == 0) return;
  _pixels.reset(static_cast<Color32*>(std::malloc(_count * sizeof(Color32))));
  if (!_pixels) throw std::bad_alloc();
  std::memcpy(_pixels.get(), other._pixels.get(), _count * sizeof(Color32));
}

PixelBuffer& PixelBuffer::operator=(const PixelBuffer& other) {
  // The copy is complete before it is moved in, so a failed allocation leaves this buffer as it
  // was.
  if (this != &other) *this = PixelBuffer(other);
  return *this;
}

int Texture2D::BytesPerPixel(TextureFormat format) {
  switch (format) {
    case TextureFormat::A8:
      return 1;
    case TextureFormat::RGB24:
      return 3;
    case TextureFormat::RGBA32:
    case TextureFormat::ARGB32:
    case TextureFormat::BGRA32:
      return 4;
    case TextureFormat::None:
      break;
  }
  // Allocate takes 0 to mean that the format cannot be stored.
  return 0;
}

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain) : _mipChain(mipChain) {
  Allocate(width, height, format);
}

bool Texture2D::Allocate(int width, int height, TextureFormat format) {
  // Everything is checked before any member changes, so a refused Resize keeps the old size and
  // pixels.
  if (width < 1 || height < 1 || width > kMaxSize || height > kMaxSize || BytesPerPixel(format) == 0) {
    Log::Error(
        "[Texture] '" + (path().empty() ? name() : path()) + "' refused: size " + std::to_string(width) + " x " +
        std::to_string(height) + " in format " +
        std::string(
            kFormatNames[static_cast<size_t>(format) < std::size(kFormatNames) ? static_cast<size_t>(format) : 0]));
    return false;
  }
  _width = width;
  _height = height;
  _format = format;
  _bpp = static_cast<size_t>(BytesPerPixel(format));
  _byteCount = static_cast<size_t>(width) * static_cast<size_t>(height) * _bpp;
  // Rounded up to whole 4-byte words: a 3 x 3 RGB24 texture needs 27 bytes and gets 7 words, 28
  // bytes.
  _data = PixelBuffer((_byteCount + sizeof(Color32) - 1) / sizeof(Color32));
  // Drops the colour of an earlier Clear, which would otherwise show up in the new pixels.
  std::memset(_fillPixel, 0, sizeof(_fillPixel));
  LeaveAllUnfilled();
  ++_revision;
  return true;
}

void Texture2D::Bind(Fields& f) {
  f("width", _width);
  f("height", _height);
  f.Field("format", _format, kFormatNames);
  f("color", _fill);
}

void Texture2D::OnLoaded() {
  if (name().empty() && !path().empty()) {
    auto slash = path().find_last_of('/');
    // A path such as textures/Star gives the name Star.
    SetName(slash == std::string::npos ? path() : path().substr(slash + 1));
  }
  // Bind has put the wanted size straight into the members, with no storage behind it. The size
  // moves to locals and the members return to the empty state, so that a refused size leaves a 0 x
  // 0 texture rather than dimensions without pixels.
  int w = _width, h = _height;
  _width = _height = 0;
  _data.clear();
  _byteCount = 0;
  _unfilled.clear();
  _unfilledRows = 0;
  // Clear has to follow Allocate, which zeroes the fill pixel.
  if (Allocate(w, h, _format)) Clear(_fill);
}

// The format names give the byte order in memory: ARGB32 has alpha at p[0], BGRA32 has blue there.
Color Texture2D::DecodePixel(TextureFormat format, const uint8_t* p) {
  switch (format) {
    case TextureFormat::A8:
      return {1.0f, 1.0f, 1.0f, ToFloat(p[0])};
    case TextureFormat::RGB24:
      return {ToFloat(p[0]), ToFloat(p[1]), ToFloat(p[2]), 1.0f};
    case TextureFormat::RGBA32:
      return {ToFloat(p[0]), ToFloat(p[1]), ToFloat(p[2]), ToFloat(p[3])};
    case TextureFormat::ARGB32:
      return {ToFloat(p[1]), ToFloat(p[2]), ToFloat(p[3]), ToFloat(p[0])};
    case TextureFormat::BGRA32:
      return {ToFloat(p[2]), ToFloat(p[1]), ToFloat(p[0]), ToFloat(p[3])};
    case TextureFormat::None:
      break;
  }
  return Color::Clear();
}

void Texture2D::EncodePixel(TextureFormat format, uint8_t* p, const Color& c) {
  switch (format) {
    case TextureFormat::A8:
      p[0] = ToByte(c.a);
      break;
    case TextureFormat::RGB24:
      p[0] = ToByte(c.r), p[1] = ToByte(c.g), p[2] = ToByte(c.b);
      break;
    case TextureFormat::RGBA32:
      p[0] = ToByte(c.r), p[1] = ToByte(c.g), p[2] = ToByte(c.b), p[3] = ToByte(c.a);
      break;
    case TextureFormat::ARGB32:
      p[0] = ToByte(c.a), p[1] = ToByte(c.r), p[2] = ToByte(c.g), p[3] = ToByte(c.b);
      break;
    case TextureFormat::BGRA32:
      p[0] = ToByte(c.b), p[1] = ToByte(c.g), p[2] = ToByte(c.r), p[3] = ToByte(c.a);
      break;
    case TextureFormat::None:
      break;
  }
}

Color Texture2D::GetPixel(int x, int y) const {
  // Must come before the clamps: for a 0 x 0 texture their upper bound would be -1, below the
  // lower one, which std::clamp does not allow.
  if (_data.empty()) return Color::Clear();
  x = std::clamp(x, 0, _width - 1);
  y = std::clamp(y, 0, _height - 1);
  return Read(x, y);
}

void Texture2D::SetPixel(int x, int y, const Color& color) {
  if (x < 0 || y < 0 || x >= _width || y >= _height) return;
  Write(x, y, color);
}

std::vector<Color> Texture2D::GetPixels(int x, int y, int bw, int bh) const {
  std::vector<Color> out;
  if (x < 0 || y < 0 || bw < 0 || bh < 0 || x + bw > _width || y + bh > _height) {
    Log::Error("[Texture] '" + name() + "': GetPixels block out of range");
    return out;
  }
  out.reserve(static_cast<size_t>(bw) * static_cast<size_t>(bh));
  for (int j = 0; j < bh; ++j)
    for (int i = 0; i < bw; ++i) out.push_back(Read(x + i, y + j));
  return out;
}

bool Texture2D::SetPixels(int x, int y, int bw, int bh, std::span<const Color> colors) {
  // The colour count is checked along with the block, before the first write, so a refusal changes
  // no pixel and the running index below stays inside the span.
  if (x < 0 || y < 0 || bw < 0 || bh < 0 || x + bw > _width || y + bh > _height ||
      colors.size() != static_cast<size_t>(bw) * static_cast<size_t>(bh)) {
    Log::Error("[Texture] '" + name() + "': SetPixels refused: the block or its colour count does not fit");
    return false;
  }
  size_t k = 0;
  for (int j = 0; j < bh; ++j)
    for (int i = 0; i < bw; ++i) Write(x + i, y + j, colors[k++]);
  return true;
}

std::vector<Color32> Texture2D::GetPixels32() const {
  std::vector<Color32> out(static_cast<size_t>(_width) * static_cast<size_t>(_height));
  // The loop decodes raw bytes instead of going through Read, so waiting rows need their fill
  // pixel first.
  FillAllRows();
  for (size_t i = 0; i < out.size(); ++i) {
    Color c = DecodePixel(_format, Bytes() + i * _bpp);
    out[i] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
  }
  return out;
}

bool Texture2D::SetPixels32(std::span<const Color32> colors) {
  if (colors.size() != static_cast<size_t>(_width) * static_cast<size_t>(_height)) {
    Log::Error("[Texture] '" + name() + "': SetPixels32 refused: " + std::to_string(colors.size()) + " colours for " +
               std::to_string(_width) + " x " + std::to_string(_height));
    return false;
  }
  // Rows must lose their unfilled mark before they are written directly. Otherwise reads would
  // still answer the fill pixel, and a later FillRow would overwrite the new colours.
  FillAllRows();
  for (size_t i = 0; i < colors.size(); ++i) {
    const Color32& c = colors[i];
    ++_revision;
    EncodePixel(_format, Bytes() + i * _bpp, {ToFloat(c.r), ToFloat(c.g), ToFloat(c.b), ToFloat(c.a)});
  }
  return true;
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
  if (_data.empty() || !std::isfinite(u) || !std::isfinite(v)) return Color::Clear();
  // Half a texel is taken off because texel centres lie at half positions. With width 4, u = 0.5
  // gives x = 1.5, an even mix of texels 1 and 2; u = 0 gives x = -0.5, where texels -1 and 0 both
  // clamp to texel 0.
  float x = u * static_cast<float>(_width) - 0.5f;
  float y = v * static_cast<float>(_height) - 0.5f;
  float fx0 = std::floor(x), fy0 = std::floor(y);
  float tx = x - fx0, ty = y - fy0;
  // Far outside the texture the clamp below decides; keep the casts in range.
  int x0 = static_cast<int>(std::clamp(fx0, -1.0f, static_cast<float>(_width)));
  int y0 = static_cast<int>(std::clamp(fy0, -1.0f, static_cast<float>(_height)));
  Color bottom = Mix(GetPixel(x0, y0), GetPixel(x0 + 1, y0), tx);
  Color top = Mix(GetPixel(x0, y0 + 1), GetPixel(x0 + 1, y0 + 1), tx);
  return Mix(bottom, top, ty);
}

bool Texture2D::Resize(int width, int height) {
  return Resize(width, height, _format);
}

bool Texture2D::Resize(int width, int height, TextureFormat format) {
  return Allocate(width, height, format);
}

// Costs one flag per row, not a pass over the pixels: the colour is encoded once and copied into a
// row when that row is needed.
void Texture2D::Clear(const Color& color) {
  if (_data.empty()) return;
  ++_revision;
  EncodePixel(_format, _fillPixel, color);
  LeaveAllUnfilled();
}

void Texture2D::LeaveAllUnfilled() {
  // The counter must equal the number of set flags. At zero, Read and FillRow skip the flag
  // lookup.
  _unfilled.assign(static_cast<size_t>(_height), 1);
  _unfilledRows = _height;
}

// Reached through FillRow for rows still marked; filling a row twice would throw the counter off.
// Const calls such as rawData() also end here and write the mutable storage, so threads sharing a
// texture need a lock even for those.
void Texture2D::FillRowNow(int y) const {
  // The pixels written so far are copied on after themselves, doubling each time.
  uint8_t* row = reinterpret_cast<uint8_t*>(_data.data()) + static_cast<size_t>(y) * RowBytes();
  const size_t bytes = RowBytes();
  std::memcpy(row, _fillPixel, _bpp);
  // For 5 RGB24 pixels, 15 bytes, the filled part grows 3, 6, 12, 15. A copy is never longer than
  // what is already filled, so source and destination do not overlap as memcpy requires.
  for (size_t done = _bpp; done < bytes; done *= 2) std::memcpy(row + done, row, std::min(done, bytes - done));
  _unfilled[static_cast<size_t>(y)] = 0;
  --_unfilledRows;
}

void Texture2D::FillAllRows() const {
  for (int y = 0; _unfilledRows > 0 && y < _height; ++y) FillRow(y);
}

void Texture2D::Apply(bool /*updateMipmaps*/) {
  ++_uploads;
}

// The copy's revision and upload count start at 0, so its revision cannot be compared with this
// texture's.
std::shared_ptr<Texture2D> Texture2D::Copy() const {
  auto copy = std::make_shared<Texture2D>();
  copy->SetName(name());
  copy->_width = _width;
  copy->_height = _height;
  copy->_format = _format;
  copy->_bpp = _bpp;
  copy->_mipChain = _mipChain;
  copy->_fill = _fill;
  copy->_data = _data;
  copy->_byteCount = _byteCount;
  std::memcpy(copy->_fillPixel, _fillPixel, sizeof(_fillPixel));
  // The flags must travel with the pixels, because the copied bytes of an unfilled row mean
  // nothing without them.
  copy->_unfilled = _unfilled;
  copy->_unfilledRows = _unfilledRows;
  return copy;
}

std::vector<uint8_t> Texture2D::EncodeToPNG() const {
  std::vector<uint8_t> png;
  if (_data.empty()) return png;
  std::vector<uint8_t> rgba(static_cast<size_t>(_width) * static_cast<size_t>(_height) * 4);
  size_t k = 0;
  // Row 0 is the bottom row, so the walk starts at the last one.
  for (int y = _height - 1; y >= 0; --y) {
    for (int x = 0; x < _width; ++x) {
      // Read leaves waiting rows unfilled, so encoding does not touch the storage.
      Color c = Read(x, y);
      rgba[k++] = ToByte(c.r);
      rgba[k++] = ToByte(c.g);
      rgba[k++] = ToByte(c.b);
      rgba[k++] = ToByte(c.a);
    }
  }
  // The lambda captures nothing, so it converts to the plain function pointer stb expects; the
  // output vector arrives as the context. If encoding fails, the vector stays empty and SavePNG
  // returns false.
  auto sink = [](void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
  };
  stbi_write_png_to_func(sink, &png, _width, _height, 4, rgba.data(), _width * 4);
  return png;
}

bool Texture2D::SavePNG(const std::filesystem::path& file) const {
  auto png = EncodeToPNG();
  if (png.empty()) return false;
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  // A file that could not be opened leaves the stream failed, so this test covers that case too.
  if (!out) {
    Log::Error("[Texture] '" + name() + "': could not write " + file.string());
    return false;
  }
  return true;
}

}  // namespace engine
