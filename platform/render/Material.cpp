/*
 * Keeps a material's colours, floats, textures and keywords in small lists searched by name.
 * Getters return a default for a missing entry and add nothing, while setters update the entry or
 * append a new one. Texture, scale and offset share one entry per name, which TextureSlot() finds
 * or creates, so they can be set in any order.
 */
#include "platform/render/Material.h"

#include <algorithm>

#include "platform/engine/Fields.h"

namespace engine {
namespace {

// Returns a pointer into the list, or null, and is const when the list is. The pointer holds only
// until an entry is added, since a growing vector may move its elements. With duplicate names the
// first one wins.
template <typename List>
auto* FindIn(List& list, std::string_view name) {
  auto it = std::find_if(list.begin(), list.end(), [name](const auto& p) { return p.name == name; });
  return it == list.end() ? nullptr : &*it;
}

}  // namespace

void Material::ColorProperty::Bind(Fields& f) {
  f("name", name);
  f("value", value);
}
void Material::FloatProperty::Bind(Fields& f) {
  f("name", name);
  f("value", value);
}
void Material::TextureProperty::Bind(Fields& f) {
  f("name", name);
  f("texture", texture);
  f("scale", scale);
  f("offset", offset);
}

void Material::Bind(Fields& f) {
  f("shader", _shader);
  f("colors", _colors);
  f("floats", _floats);
  f("textures", _textures);
  f("keywords", _keywords);
}

void Material::OnLoaded() {
  if (name().empty() && !path().empty()) {
    // An unnamed material takes the last part of its path: "props/wood/Crate" gives "Crate".
    auto slash = path().find_last_of('/');
    SetName(slash == std::string::npos ? path() : path().substr(slash + 1));
  }
}

std::shared_ptr<Material> Material::Copy() const {
  auto copy = std::make_shared<Material>(_shader);
  copy->SetName(name());
  copy->_colors = _colors;
  copy->_floats = _floats;
  copy->_textures = _textures;
  copy->_keywords = _keywords;
  return copy;
}

void Material::CopyPropertiesFromMaterial(const Material& other) {
  // Copying a material onto itself changes nothing. Otherwise whole lists are replaced, not
  // merged, so properties held only by this material are lost.
  if (&other == this) return;
  _colors = other._colors;
  _floats = other._floats;
  _textures = other._textures;
  _keywords = other._keywords;
}

bool Material::HasProperty(std::string_view name) const {
  // A texture entry counts even while its texture is null, for example after only its scale was
  // set. Keywords do not count.
  return FindIn(_colors, name) || FindIn(_floats, name) || FindTexture(name);
}

Color Material::GetColor(std::string_view name) const {
  const auto* p = FindIn(_colors, name);
  return p ? p->value : Color::Clear();
}

void Material::SetColor(std::string_view name, const Color& value) {
  if (auto* p = FindIn(_colors, name)) {
    p->value = value;
  } else {
    _colors.push_back({std::string(name), value});
  }
}

float Material::GetFloat(std::string_view name) const {
  const auto* p = FindIn(_floats, name);
  return p ? p->value : 0.0f;
}

void Material::SetFloat(std::string_view name, float value) {
  if (auto* p = FindIn(_floats, name)) {
    p->value = value;
  } else {
    _floats.push_back({std::string(name), value});
  }
}

Material::TextureProperty* Material::FindTexture(std::string_view name) {
  return FindIn(_textures, name);
}
const Material::TextureProperty* Material::FindTexture(std::string_view name) const {
  return FindIn(_textures, name);
}

Material::TextureProperty& Material::TextureSlot(std::string_view name) {
  if (auto* p = FindTexture(name)) return *p;
  // The new entry starts with the scale and offset the getters report for a missing one, so
  // creating it changes no value read. The returned reference holds until another texture entry is
  // added.
  _textures.push_back({std::string(name), nullptr, Vec2(1.0f), Vec2(0.0f)});
  return _textures.back();
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view name) const {
  const auto* p = FindTexture(name);
  return p ? p->texture : nullptr;
}
void Material::SetTexture(std::string_view name, std::shared_ptr<Texture> texture) {
  TextureSlot(name).texture = std::move(texture);
}
Vec2 Material::GetTextureScale(std::string_view name) const {
  const auto* p = FindTexture(name);
  return p ? p->scale : Vec2(1.0f);
}
void Material::SetTextureScale(std::string_view name, const Vec2& scale) {
  TextureSlot(name).scale = scale;
}
Vec2 Material::GetTextureOffset(std::string_view name) const {
  const auto* p = FindTexture(name);
  return p ? p->offset : Vec2(0.0f);
}
void Material::SetTextureOffset(std::string_view name, const Vec2& offset) {
  TextureSlot(name).offset = offset;
}

void Material::EnableKeyword(std::string_view keyword) {
  // The check keeps a keyword from being listed twice.
  if (!IsKeywordEnabled(keyword)) _keywords.emplace_back(keyword);
}
void Material::DisableKeyword(std::string_view keyword) {
  // Removes every equal entry, so duplicates that came in through the loaded fields go too.
  std::erase(_keywords, std::string(keyword));
}
bool Material::IsKeywordEnabled(std::string_view keyword) const {
  return std::find(_keywords.begin(), _keywords.end(), keyword) != _keywords.end();
}

}  // namespace engine
