/*
 * Tracks a render texture through set up, created and released without drawing anything. Create
 * checks the size and depth, which the constructor, Bind and SetSize store unchecked. NoteRender
 * creates the texture if need be and then counts the render.
 */
#include "platform/render/RenderTexture.h"

#include <string>

#include "platform/engine/Fields.h"
#include "platform/engine/Log.h"

namespace engine {
namespace {
// In the order of the RenderTextureFormat enumerators.
constexpr std::string_view kFormats[] = {"ARGB32", "Depth", "ARGBHalf", "RGB565", "ARGB4444", "Default"};
}  // namespace

RenderTexture::RenderTexture(int width, int height, int depth, RenderTextureFormat format)
    : _width(width), _height(height), _depth(depth), _format(format) {}

void RenderTexture::Bind(Fields& f) {
  f("width", _width);
  f("height", _height);
  f("depth", _depth);
  f.Field("format", _format, kFormats);
}

bool RenderTexture::Valid(std::string_view what) const {
  std::string label = "[Render] RenderTexture '" + (path().empty() ? name() : path()) + "' ";
  if (_width < 1 || _height < 1 || _width > kMaxSize || _height > kMaxSize) {
    Log::Error(label + std::string(what) + " refused: size " + std::to_string(_width) + " x " +
               std::to_string(_height) + " is outside 1.." + std::to_string(kMaxSize));
    return false;
  }
  if (_depth != 0 && _depth != 16 && _depth != 24 && _depth != 32) {
    Log::Error(label + std::string(what) + " refused: a depth buffer has 0, 16, 24 or 32 bits, not " +
               std::to_string(_depth));
    return false;
  }
  return true;
}

bool RenderTexture::SetSize(int width, int height) {
  // Release() must come first; it also drops the contents.
  if (_created) {
    Log::Error("[Render] RenderTexture '" + name() + "': the size of a created texture cannot change");
    return false;
  }
  _width = width;
  _height = height;
  return true;
}

bool RenderTexture::Create() {
  if (_created) return true;
  if (!Valid("Create")) return false;
  _created = true;
  // A successful create rearms the one attempt NoteRender makes by itself.
  _warned = false;
  return true;
}

void RenderTexture::Release() {
  _created = false;
  _hasContents = false;
}

bool RenderTexture::NoteRender() {
  if (!_created) {
    // A texture set up but never created is created on its first use, as cameras do.
    bool warned = _warned;
    // Set before Create(), which clears it on success. After a failure it stays set, so later
    // renders return false without another log line until an explicit Create() succeeds.
    _warned = true;
    if (warned || !Create()) return false;
  }
  ++_renderCount;
  _hasContents = true;
  return true;
}

}  // namespace engine
