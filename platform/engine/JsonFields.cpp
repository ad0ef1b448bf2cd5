/*
 * Carries field values between C++ objects and a JSON tree, with one Fields implementation per
 * direction. Both keep a stack whose top is the node that names are looked up in; the Begin
 * methods push a node and the End methods pop it, so the calls must nest. The reader checks type
 * and range before it stores a number, and collects problems under the field's path instead of
 * stopping at the first. The writer produces forms the reader accepts, such as names for enums and
 * angles for rotations.
 */
#include "platform/engine/JsonFields.h"

#include <cmath>
#include <limits>
#include <optional>

#include "platform/engine/Asset.h"
#include "platform/engine/Math.h"

namespace engine {
namespace {

// A JSON number as a T; nullopt when it does not fit (out of range, or a fraction for a whole T). A
// conversion that does not fit would be undefined, so nothing converts before this check.
template <typename T>
std::optional<T> Fit(const Json& m) {
  using Limits = std::numeric_limits<T>;
  // The unsigned case comes first because the library also reports unsigned numbers as integers,
  // and reading a huge one as int64_t would change its value.
  if constexpr (std::is_integral_v<T>) {
    if (m.is_number_unsigned()) {
      const uint64_t u = m.get<uint64_t>();
      if (u > static_cast<uint64_t>(Limits::max())) return std::nullopt;
      return static_cast<T>(u);
    }
    if (m.is_number_integer()) {
      const int64_t i = m.get<int64_t>();
      if (i < static_cast<int64_t>(Limits::min()) || i > static_cast<int64_t>(Limits::max())) return std::nullopt;
      return static_cast<T>(i);
    }
    const double d = m.get<double>();
    // Limits::max() + 1 and Limits::min() are powers of two, exact as doubles.
    const double upper = 2.0 * static_cast<double>(Limits::max() / 2 + 1);
    // For a 32-bit int, upper is 2.0 * 1073741824 = 2147483648, so 2147483647.0 passes and
    // 2147483648.0 does not. The finite test also rejects NaN, which the range comparisons alone
    // would let through.
    if (!std::isfinite(d) || d != std::floor(d) || d < static_cast<double>(Limits::min()) || d >= upper)
      return std::nullopt;
    return static_cast<T>(d);
  } else {
    const double d = m.get<double>();
    // Infinity and NaN pass on unchanged, as a float can hold them; a finite 1e39 is refused for a
    // float.
    if (std::isfinite(d) && std::fabs(d) > static_cast<double>(Limits::max())) return std::nullopt;
    return static_cast<T>(d);
  }
}

}  // namespace

JsonFieldReader::JsonFieldReader(const Json& node, ReferenceResolver* resolver) : _resolver(resolver) {
  _stack.push_back(&node);
}

// Looks up a member of the current node. An empty name means the node itself, which is how a list
// element holding a bare value is read. A missing member and one that is null both give nullptr,
// which callers treat as "keep the present value".
const Json* JsonFieldReader::Member(std::string_view name) {
  const Json* top = _stack.back();
  // The top is null inside an element past the end of its list, so everything read there counts as
  // absent.
  if (!top) return nullptr;
  if (name.empty()) return top;
  if (!top->is_object()) return nullptr;
  auto it = top->find(std::string(name));
  if (it == top->end() || it->is_null()) return nullptr;
  return &*it;
}

// Joins the open levels and the name: "items", "[2]" and "hp" give "items[2].hp". An index follows
// without a dot, and levels opened under an empty name add nothing.
std::string JsonFieldReader::PathOf(std::string_view name) const {
  std::string path;
  for (const auto& p : _path) {
    if (p.empty()) continue;
    if (!path.empty() && p[0] != '[') path += '.';
    path += p;
  }
  if (!name.empty()) {
    if (!path.empty()) path += '.';
    path += name;
  }
  return path;
}

void JsonFieldReader::Fail(std::string_view name, std::string_view what) {
  _errors.push_back("field '" + PathOf(name) + "': " + std::string(what));
}

template <typename T>
bool JsonFieldReader::Number(std::string_view name, T& out) {
  const Json* m = Member(name);
  if (!m) return false;
  if (!m->is_number()) {
    Fail(name, "expected a number");
    return false;
  }
  if constexpr (std::is_integral_v<T>) {
    // Catches fractions early for a clearer message: 1.5 is "not whole", while 1e30 is whole and
    // is reported as out of range by the check below.
    if (!m->is_number_integer()) {
      double d = m->get<double>();
      if (std::isfinite(d) && d != std::floor(d)) {
        Fail(name, "expected a whole number");
        return false;
      }
    }
  }
  auto fitted = Fit<T>(*m);
  if (!fitted) {
    Fail(name, m->dump() + " is out of range");
    return false;
  }
  out = *fitted;
  return true;
}

// Whole numbers are taken too, with 0 as false and any other as true; 1.0 is stored as a fraction
// type and is refused.
void JsonFieldReader::Value(std::string_view name, bool& v) {
  const Json* m = Member(name);
  if (!m) return;
  if (m->is_boolean()) {
    v = m->get<bool>();
  } else if (m->is_number_integer()) {
    v = m->get<int64_t>() != 0;
  } else {
    Fail(name, "expected true or false");
  }
}
void JsonFieldReader::Value(std::string_view name, int& v) {
  Number(name, v);
}
void JsonFieldReader::Value(std::string_view name, int64_t& v) {
  Number(name, v);
}
void JsonFieldReader::Value(std::string_view name, float& v) {
  Number(name, v);
}
void JsonFieldReader::Value(std::string_view name, double& v) {
  Number(name, v);
}

void JsonFieldReader::Value(std::string_view name, std::string& v) {
  const Json* m = Member(name);
  if (!m) return;
  if (!m->is_string()) {
    Fail(name, "expected a text");
    return;
  }
  v = m->get<std::string>();
}

// Reads exactly n numbers, where n is at most 4, the size of the buffer. The callers pass the
// address of x, so the vector's members must lie next to each other as floats.
bool JsonFieldReader::Floats(std::string_view name, float* out, size_t n) {
  const Json* m = Member(name);
  if (!m) return false;
  if (!m->is_array() || m->size() != n) {
    Fail(name, "expected a list of " + std::to_string(n) + " numbers");
    return false;
  }
  float read[4] = {};
  for (size_t i = 0; i < n; ++i) {
    if (!(*m)[i].is_number()) {
      Fail(name, "expected a list of numbers");
      return false;
    }
    auto fitted = Fit<float>((*m)[i]);
    if (!fitted) {
      Fail(name, (*m)[i].dump() + " is out of range");
      return false;
    }
    read[i] = *fitted;
  }
  // Copied out only once every element has passed, so a bad third number does not leave the first
  // two changed.
  for (size_t i = 0; i < n; ++i) out[i] = read[i];
  return true;
}

void JsonFieldReader::Value(std::string_view name, Vec2& v) {
  Floats(name, &v.x, 2);
}
void JsonFieldReader::Value(std::string_view name, Vec3& v) {
  Floats(name, &v.x, 3);
}
void JsonFieldReader::Value(std::string_view name, Vec4& v) {
  Floats(name, &v.x, 4);
}

// A rotation is stored as three Euler angles, and v is replaced only if all three were read.
void JsonFieldReader::Value(std::string_view name, Quat& v) {
  Vec3 euler;
  if (Floats(name, &euler.x, 3)) v = math::Euler(euler);
}

void JsonFieldReader::Value(std::string_view name, Color& v) {
  const Json* m = Member(name);
  if (!m) return;
  if (m->is_string()) {
    // "#RRGGBB" or "#RRGGBBAA"
    std::string s = m->get<std::string>();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      try {
        unsigned long bits = std::stoul(s.substr(1), nullptr, 16);
        // The short form gets full alpha, so both lengths share one layout: "#FF8000" becomes
        // FF8000FF, which gives r 1, g 128/255, b 0 and a 1.
        if (s.size() == 7) bits = (bits << 8) | 0xFF;
        v = {((bits >> 24) & 0xFF) / 255.0f, ((bits >> 16) & 0xFF) / 255.0f, ((bits >> 8) & 0xFF) / 255.0f,
             (bits & 0xFF) / 255.0f};
        return;
      } catch (const std::exception&) {
      }
    }
    Fail(name, "expected a colour as \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a]");
    return;
  }
  if (m->is_array() && (m->size() == 3 || m->size() == 4)) {
    // The fourth entry stays 1 when the list has three numbers, which makes such a colour opaque.
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < m->size(); ++i) {
      // The type is tested first because Fit reads the value as a number, and the library throws
      // for a text.
      auto fitted = (*m)[i].is_number() ? Fit<float>((*m)[i]) : std::nullopt;
      if (!fitted) {
        Fail(name, "expected a colour");
        return;
      }
      c[i] = *fitted;
    }
    v = {c[0], c[1], c[2], c[3]};
    return;
  }
  Fail(name, "expected a colour");
}

// A text is matched exactly and stored as its position in names. A number is taken as it is, which
// also reads back what the writer puts out for values without a name.
void JsonFieldReader::Enum(std::string_view name, int& v, std::span<const std::string_view> names) {
  const Json* m = Member(name);
  if (!m) return;
  if (m->is_number_integer()) {
    if (auto fitted = Fit<int>(*m)) {
      v = *fitted;
    } else {
      Fail(name, m->dump() + " is out of range");
    }
    return;
  }
  if (m->is_string()) {
    std::string s = m->get<std::string>();
    for (size_t i = 0; i < names.size(); ++i) {
      if (names[i] == s) {
        v = static_cast<int>(i);
        return;
      }
    }
    Fail(name, "'" + s + "' is not one of its values");
    return;
  }
  Fail(name, "expected a value name or number");
}

void JsonFieldReader::Reference(std::string_view name, RefSlot& slot) {
  const Json* m = Member(name);
  if (!m) return;
  if (!_resolver) {
    Fail(name, "references cannot be read here");
    return;
  }
  std::string error;
  Object* target = _resolver->ResolveObject(*m, slot.WantsGameObject(), error);
  if (!target) {
    Fail(name, error.empty() ? "names no target" : error);
    return;
  }
  // Resolving and assigning can fail separately: the target may exist yet be of the wrong type. A
  // slot may clear itself before that test, as the one in InterfaceRef does, so a refused target
  // need not leave the old reference in place.
  if (!slot.Assign(target)) Fail(name, "'" + m->dump() + "' is not of the field's type");
}

void JsonFieldReader::AssetReference(std::string_view name, AssetSlot& slot) {
  const Json* m = Member(name);
  if (!m) return;
  if (!_resolver) {
    Fail(name, "asset references cannot be read here");
    return;
  }
  std::string error;
  auto asset = _resolver->ResolveAsset(*m, error);
  if (!asset) {
    Fail(name, error.empty() ? "names no asset" : error);
    return;
  }
  if (!slot.Assign(asset)) Fail(name, "asset '" + m->dump() + "' is not of the field's type");
}

// A false result has pushed nothing, so EndObject belongs only to a call that returned true. The
// same holds for BeginList and EndList.
bool JsonFieldReader::BeginObject(std::string_view name) {
  const Json* m = Member(name);
  if (!m) return false;
  if (!m->is_object()) {
    Fail(name, "expected an object");
    return false;
  }
  _stack.push_back(m);
  _path.emplace_back(name);
  return true;
}

void JsonFieldReader::EndObject() {
  _stack.pop_back();
  _path.pop_back();
}

bool JsonFieldReader::BeginList(std::string_view name, size_t& count) {
  const Json* m = Member(name);
  if (!m) return false;
  if (!m->is_array()) {
    Fail(name, "expected a list");
    return false;
  }
  count = m->size();
  _stack.push_back(m);
  _path.emplace_back(name);
  return true;
}

void JsonFieldReader::BeginElement(size_t index) {
  const Json* list = _stack.back();
  // An index past the end pushes null rather than failing, so the matching EndElement still has a
  // level to pop.
  _stack.push_back(index < list->size() ? &(*list)[index] : nullptr);
  _path.push_back("[" + std::to_string(index) + "]");
}

void JsonFieldReader::EndElement() {
  _stack.pop_back();
  _path.pop_back();
}

void JsonFieldReader::EndList() {
  _stack.pop_back();
  _path.pop_back();
}

// ---------------------------------------------------------------------------------------------

JsonFieldWriter::JsonFieldWriter(Json& out, ReferenceWriter* writer) : _writer(writer) {
  // An existing object keeps its members; those written again are replaced by name. Anything else
  // is discarded for an empty object.
  if (!out.is_object()) out = Json::object();
  _stack.push_back(&out);
}

// An empty name gives the current node itself, so a value written there replaces the whole node. A
// named member is created if missing, and a null node, such as a fresh list element, turns into an
// object at its first named member.
Json& JsonFieldWriter::Slot(std::string_view name) {
  Json& top = *_stack.back();
  if (name.empty()) return top;
  return top[std::string(name)];
}

void JsonFieldWriter::Value(std::string_view name, bool& v) {
  Slot(name) = v;
}
void JsonFieldWriter::Value(std::string_view name, int& v) {
  Slot(name) = v;
}
void JsonFieldWriter::Value(std::string_view name, int64_t& v) {
  Slot(name) = v;
}
void JsonFieldWriter::Value(std::string_view name, float& v) {
  Slot(name) = v;
}
void JsonFieldWriter::Value(std::string_view name, double& v) {
  Slot(name) = v;
}
void JsonFieldWriter::Value(std::string_view name, std::string& v) {
  Slot(name) = v;
}
void JsonFieldWriter::Value(std::string_view name, Vec2& v) {
  Slot(name) = Json::array({v.x, v.y});
}
void JsonFieldWriter::Value(std::string_view name, Vec3& v) {
  Slot(name) = Json::array({v.x, v.y, v.z});
}
void JsonFieldWriter::Value(std::string_view name, Vec4& v) {
  Slot(name) = Json::array({v.x, v.y, v.z, v.w});
}
void JsonFieldWriter::Value(std::string_view name, Quat& v) {
  // Angles rather than the four components, to match what the reader passes to math::Euler.
  Vec3 e = math::EulerAngles(v);
  Slot(name) = Json::array({e.x, e.y, e.z});
}
void JsonFieldWriter::Value(std::string_view name, Color& v) {
  Slot(name) = Json::array({v.r, v.g, v.b, v.a});
}

void JsonFieldWriter::Enum(std::string_view name, int& v, std::span<const std::string_view> names) {
  // The lower bound is tested before the cast, since a negative value would turn into a huge
  // index. Values outside names are written as numbers.
  if (v >= 0 && static_cast<size_t>(v) < names.size()) {
    Slot(name) = std::string(names[static_cast<size_t>(v)]);
  } else {
    Slot(name) = v;
  }
}

void JsonFieldWriter::Reference(std::string_view name, RefSlot& slot) {
  Object* target = slot.Target();
  // An unset reference is written as null, which the reader treats like an absent member when it
  // is looked up by name.
  Slot(name) = (target && _writer) ? _writer->WriteObject(target) : Json();
}

void JsonFieldWriter::AssetReference(std::string_view name, AssetSlot& slot) {
  auto asset = slot.Target();
  if (!asset) {
    Slot(name) = Json();
  } else if (_writer) {
    Slot(name) = _writer->WriteAsset(asset);
  } else {
    Slot(name) = asset->path();
  }
}

bool JsonFieldWriter::BeginObject(std::string_view name) {
  Json& s = Slot(name);
  s = Json::object();
  _stack.push_back(&s);
  return true;
}

void JsonFieldWriter::EndObject() {
  _stack.pop_back();
}

bool JsonFieldWriter::BeginList(std::string_view name, size_t& count) {
  Json& s = Slot(name);
  s = Json::array();
  // The list gets its full length before an element is opened, because growing it later could move
  // the elements whose addresses are on the stack. Elements that are never written stay null.
  for (size_t i = 0; i < count; ++i) s.push_back(Json());
  _stack.push_back(&s);
  return true;
}

void JsonFieldWriter::BeginElement(size_t index) {
  _stack.push_back(&(*_stack.back())[index]);
}
void JsonFieldWriter::EndElement() {
  _stack.pop_back();
}
void JsonFieldWriter::EndList() {
  _stack.pop_back();
}

}  // namespace engine
