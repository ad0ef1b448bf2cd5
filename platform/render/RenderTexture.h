#pragma once

#include <cstdint>
#include <string_view>

#include "platform/render/Texture.h"

namespace engine {

// Pixel layouts a render texture can have.
enum class RenderTextureFormat { ARGB32, Depth, ARGBHalf, RGB565, ARGB4444, Default };

// A texture that cameras render into, as state (nothing is drawn): its size, the bits of its depth buffer
// (0, 16, 24 or 32) and its format. It has video memory only between Create() and Release(); a camera
// that renders into it counts a render while it is created. A size outside 1..kMaxSize, or another depth,
// is refused with a log line (Create answers false).
//
// As an asset: {"type": "RenderTexture", "fields": {"width": 256, "height": 256, "depth": 24,
// "format": "ARGB32"}}; it is created on first use.
class RenderTexture final : public Texture {
 public:
  static constexpr int kMaxSize = 16384;

  RenderTexture() = default;
  RenderTexture(int width, int height, int depth, RenderTextureFormat format = RenderTextureFormat::ARGB32);

  void Bind(Fields& f) override;

  int width() const override { return _width; }
  int height() const override { return _height; }
  int depth() const { return _depth; }
  RenderTextureFormat format() const { return _format; }
  // Changes the size of a texture that is not created (refused while it is).
  bool SetSize(int width, int height);

  bool Create();
  bool IsCreated() const { return _created; }
  void Release();
  // Marks the contents as no longer needed (they are undefined until the next render).
  void DiscardContents() { _hasContents = false; }
  bool hasContents() const { return _hasContents; }

  // A camera rendered into it; false (logged once) when it is not created and cannot be.
  bool NoteRender();
  int64_t renderCount() const { return _renderCount; }

 private:
  bool Valid(std::string_view what) const;

  int _width = 0;
  int _height = 0;
  int _depth = 24;
  RenderTextureFormat _format = RenderTextureFormat::ARGB32;
  bool _created = false;
  bool _hasContents = false;
  bool _warned = false;
  int64_t _renderCount = 0;
};

}  // namespace engine
