#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Fields.h"

namespace engine {

// True when the JSON library's dump writes `text` as it stands between quotes: printable ASCII, no quote,
// no backslash. Anything else it escapes (or refuses).
inline bool IsPlainJsonText(std::string_view text) {
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u >= 0x7f || c == '"' || c == '\\') return false;
  }
  return true;
}

// Writes fields straight into the text that the JSON library's compact dump of a `JsonFieldWriter`'s
// object (one without a reference writer) makes, byte for byte, without building the tree. What it does
// not write itself (a name given twice in one object, a value in place of an object, vectors, colours,
// references, text that needs escaping) leaves `complete()` false: the caller then writes through the
// tree, which also refuses what the library refuses.
class JsonTextFieldWriter final : public Fields {
 public:
  JsonTextFieldWriter();

  void Value(std::string_view name, bool& v) override;
  void Value(std::string_view name, int& v) override;
  void Value(std::string_view name, int64_t& v) override;
  void Value(std::string_view name, float& v) override;
  void Value(std::string_view name, double& v) override;
  void Value(std::string_view name, std::string& v) override;
  void Value(std::string_view name, Vec2& v) override;
  void Value(std::string_view name, Vec3& v) override;
  void Value(std::string_view name, Vec4& v) override;
  void Value(std::string_view name, Quat& v) override;
  void Value(std::string_view name, Color& v) override;
  void Enum(std::string_view name, int& v, std::span<const std::string_view> names) override;
  void Reference(std::string_view name, RefSlot& slot) override;
  void AssetReference(std::string_view name, AssetSlot& slot) override;
  bool BeginObject(std::string_view name) override;
  void EndObject() override;
  bool BeginList(std::string_view name, size_t& count) override;
  void BeginElement(size_t index) override;
  void EndElement() override;
  void EndList() override;
  bool IsReading() const override { return false; }

  // True when the text is the whole object: every field was written here and every level closed.
  bool complete() const { return !_given && _levels.size() == 1; }
  // The finished text; only when complete.
  std::string Take();

 private:
  enum class Kind { Object, List, Element };
  struct Level {
    Kind kind;
    size_t count = 0;  // members of an object; elements of a list so far; 1 once an element holds its value
    size_t size = 0;   // a list's declared size
    std::vector<std::string> names;
  };
  // Writes what precedes the value of `name` at this level; false (and gives the object up) when the
  // value would not simply follow.
  bool Open(std::string_view name);
  bool AppendPlain(std::string_view text);
  void GiveUp() { _given = true; }

  std::string _text;
  std::vector<Level> _levels;
  bool _given = false;
};

}  // namespace engine
