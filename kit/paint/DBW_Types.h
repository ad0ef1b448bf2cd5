#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {
class Fields;
}

namespace kivo {

// Which of a mesh's texture coordinate sets maps a hit onto a texture slot.
enum class DBW_CoordType : int32_t { UV1 = 0, UV2 = 1 };
inline constexpr std::string_view kDBW_CoordTypeNames[] = {"UV1", "UV2"};

// Pixel formats a paintable can create its textures in.
enum class DBW_Format : int32_t { TruecolorRGBA = 0, TruecolorRGB = 1, TruecolorA = 2 };
inline constexpr std::string_view kDBW_FormatNames[] = {"TruecolorRGBA", "TruecolorRGB", "TruecolorA"};

enum class DBW_BlendMode : int32_t {
  AlphaBlend = 0,
  AlphaBlendRgb = 1,
  AlphaErase = 2,
  AdditiveBlend = 3,
  SubtractiveBlend = 4,
  NormalBlend = 5,
  Replace = 6,
};
inline constexpr std::string_view kDBW_BlendModeNames[] = {
    "AlphaBlend", "AlphaBlendRgb", "AlphaErase", "AdditiveBlend", "SubtractiveBlend", "NormalBlend", "Replace"};

// The paint group of a texture slot, 0..31.
struct DBW_Group {
  int32_t index = 0;
  DBW_Group() = default;
  DBW_Group(int32_t value) : index(std::clamp(value, 0, 31)) {}
  operator int32_t() const { return index; }
};

// A set of paint groups, bit n for group n; -1 holds every group.
struct DBW_GroupMask {
  int32_t mask = -1;
  DBW_GroupMask() = default;
  DBW_GroupMask(int32_t value) : mask(value) {}
  operator int32_t() const { return mask; }
};

// The counted pixel-row keys of a paintable. The paintable, and whichever coverage receiver last counted
// one of its rows, hold the very same list.
using DBW_RowList = std::shared_ptr<std::vector<int32_t>>;

// Binds a row list as a plain list of numbers, making the list when it is missing.
void BindRowList(engine::Fields& f, std::string_view name, DBW_RowList& list);
// Binds a group mask as its number.
void BindGroupMask(engine::Fields& f, std::string_view name, DBW_GroupMask& mask);

}  // namespace kivo
