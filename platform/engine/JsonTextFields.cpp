/*
 * Writes fields straight into JSON text without building a tree, for objects simple enough for
 * that. Open is the gate for each value: it checks that one may stand here and writes the comma
 * and name before it. The stack of levels records what is open and how much it holds, which
 * decides commas and the nulls for unwritten elements. Whatever would need escaping, overwriting
 * or a type not handled here leads to GiveUp, and once _given is set the field methods add no more
 * text.
 */
#include "platform/engine/JsonTextFields.h"

#include <algorithm>

#include "platform/engine/JsonFields.h"

namespace engine {

JsonTextFieldWriter::JsonTextFieldWriter() {
  _text = "{";
  // The outer object is closed by Take, not by EndObject, so this level stays for the writer's
  // whole life.
  _levels.push_back({Kind::Object, 0, 0, {}});
}

// Text the library would escape is left to it: the object is given up.
bool JsonTextFieldWriter::AppendPlain(std::string_view text) {
  if (!IsPlainJsonText(text)) {
    GiveUp();
    return false;
  }
  _text += '"';
  _text += text;
  _text += '"';
  return true;
}

bool JsonTextFieldWriter::Open(std::string_view name) {
  if (_given) return false;
  Level& top = _levels.back();
  switch (top.kind) {
    case Kind::Object: {
      // An empty name replaces the object itself; a repeated one overwrites its earlier value in place.
      if (name.empty() || std::find(top.names.begin(), top.names.end(), name) != top.names.end()) break;
      // The count before the increment tells whether a member precedes this one: 0 gives no comma,
      // 1 or more gives one.
      if (top.count++ > 0) _text += ',';
      if (!AppendPlain(name)) return false;
      _text += ':';
      top.names.emplace_back(name);
      return true;
    }
    case Kind::Element:
      // An element takes a single unnamed value; the count of 1 tells EndElement that no null is
      // needed.
      if (!name.empty() || top.count > 0) break;
      top.count = 1;
      return true;
    case Kind::List:
      break;
  }
  GiveUp();
  return false;
}

void JsonTextFieldWriter::Value(std::string_view name, bool& v) {
  if (Open(name)) _text += v ? "true" : "false";
}
void JsonTextFieldWriter::Value(std::string_view name, int& v) {
  if (Open(name)) _text += std::to_string(v);
}
void JsonTextFieldWriter::Value(std::string_view name, int64_t& v) {
  if (Open(name)) _text += std::to_string(v);
}
// Numbers with a fraction are the library's own text of them.
void JsonTextFieldWriter::Value(std::string_view name, float& v) {
  // The float is widened to double first, so 0.1f comes out as 0.10000000149011612, the same as
  // from the tree. The library writes NaN and infinity as null.
  if (Open(name)) _text += Json(v).dump();
}
void JsonTextFieldWriter::Value(std::string_view name, double& v) {
  if (Open(name)) _text += Json(v).dump();
}
void JsonTextFieldWriter::Value(std::string_view name, std::string& v) {
  if (Open(name)) AppendPlain(v);
}
void JsonTextFieldWriter::Value(std::string_view, Vec2&) {
  GiveUp();
}
void JsonTextFieldWriter::Value(std::string_view, Vec3&) {
  GiveUp();
}
void JsonTextFieldWriter::Value(std::string_view, Vec4&) {
  GiveUp();
}
void JsonTextFieldWriter::Value(std::string_view, Quat&) {
  GiveUp();
}
void JsonTextFieldWriter::Value(std::string_view, Color&) {
  GiveUp();
}

void JsonTextFieldWriter::Enum(std::string_view name, int& v, std::span<const std::string_view> names) {
  if (!Open(name)) return;
  if (v >= 0 && static_cast<size_t>(v) < names.size()) {
    AppendPlain(names[static_cast<size_t>(v)]);
  } else {
    _text += std::to_string(v);
  }
}

void JsonTextFieldWriter::Reference(std::string_view, RefSlot&) {
  GiveUp();
}
void JsonTextFieldWriter::AssetReference(std::string_view, AssetSlot&) {
  GiveUp();
}

bool JsonTextFieldWriter::BeginObject(std::string_view name) {
  if (!Open(name)) return false;
  _text += '{';
  _levels.push_back({Kind::Object, 0, 0, {}});
  return true;
}

void JsonTextFieldWriter::EndObject() {
  if (_given) return;
  // At least two levels must be open, since the first belongs to Take.
  if (_levels.size() < 2 || _levels.back().kind != Kind::Object) return GiveUp();
  _text += '}';
  _levels.pop_back();
}

bool JsonTextFieldWriter::BeginList(std::string_view name, size_t& count) {
  if (!Open(name)) return false;
  _text += '[';
  _levels.push_back({Kind::List, 0, count, {}});
  return true;
}

// Elements come in order; one left without a value is null, as the tree's list starts out.
void JsonTextFieldWriter::BeginElement(size_t index) {
  if (_given) return;
  Level& top = _levels.back();
  // The count is the number of finished elements, so index must equal it: a skipped or repeated
  // element cannot be expressed in text that only grows.
  if (top.kind != Kind::List || index != top.count || index >= top.size) return GiveUp();
  if (index > 0) _text += ',';
  _levels.push_back({Kind::Element, 0, 0, {}});
}

void JsonTextFieldWriter::EndElement() {
  if (_given) return;
  if (_levels.back().kind != Kind::Element) return GiveUp();
  if (_levels.back().count == 0) _text += "null";
  _levels.pop_back();
  // After the pop the back is the list again, so this counts the finished element there.
  ++_levels.back().count;
}

void JsonTextFieldWriter::EndList() {
  if (_given) return;
  Level& top = _levels.back();
  if (top.kind != Kind::List) return GiveUp();
  // Fills up to the promised size: a list of 3 with only its first element written as 5 ends as
  // [5,null,null].
  for (; top.count < top.size; ++top.count) _text += top.count > 0 ? ",null" : "null";
  _text += ']';
  _levels.pop_back();
}

// Closes the outer object and moves the text out, so it is called once, after all other levels are
// closed.
std::string JsonTextFieldWriter::Take() {
  _text += '}';
  return std::move(_text);
}

}  // namespace engine
