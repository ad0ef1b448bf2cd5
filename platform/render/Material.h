#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Asset.h"
#include "platform/engine/Math.h"
#include "platform/render/Texture.h"

namespace engine {

class Fields;

// Shader name, keywords and named colour, float and texture properties (each texture with its scale
// and offset). Nothing is drawn; the values are state that levels read and write.
//
// As an asset: {"type": "Material", "fields": {"shader": "Standard",
//   "colors": [{"name": "_Color", "value": [1, 0, 0, 1]}], "floats": [{"name": "_Glossiness", "value": 0.5}],
//   "textures": [{"name": "_MainTex", "texture": "textures/Canvas", "scale": [1, 1], "offset": [0, 0]}],
//   "keywords": ["_EMISSION"]}}
class Material final : public Asset {
 public:
  static constexpr std::string_view kColor = "_Color";
  static constexpr std::string_view kMainTex = "_MainTex";

  struct ColorProperty {
    std::string name;
    Color value;
    void Bind(Fields& f);
  };
  struct FloatProperty {
    std::string name;
    float value = 0.0f;
    void Bind(Fields& f);
  };
  struct TextureProperty {
    std::string name;
    std::shared_ptr<Texture> texture;
    Vec2 scale{1.0f};
    Vec2 offset{0.0f};
    void Bind(Fields& f);
  };

  Material() = default;
  explicit Material(std::string_view shader) : _shader(shader) {}

  void Bind(Fields& f) override;
  void OnLoaded() override;

  // A copy of every property that keeps this material's name (textures are shared, not copied).
  std::shared_ptr<Material> Copy() const;
  // Every property and keyword of `other` into this material, which keeps its name and shader.
  void CopyPropertiesFromMaterial(const Material& other);

  const std::string& shader() const { return _shader; }
  void SetShader(std::string_view shader) { _shader = shader; }

  // True when the material holds a property of that name, of any kind.
  bool HasProperty(std::string_view name) const;

  // A colour it does not hold reads as (0, 0, 0, 0).
  Color GetColor(std::string_view name) const;
  void SetColor(std::string_view name, const Color& value);
  Color color() const { return GetColor(kColor); }
  void SetColor(const Color& value) { SetColor(kColor, value); }

  float GetFloat(std::string_view name) const;
  void SetFloat(std::string_view name, float value);

  std::shared_ptr<Texture> GetTexture(std::string_view name) const;
  void SetTexture(std::string_view name, std::shared_ptr<Texture> texture);
  Vec2 GetTextureScale(std::string_view name) const;
  void SetTextureScale(std::string_view name, const Vec2& scale);
  Vec2 GetTextureOffset(std::string_view name) const;
  void SetTextureOffset(std::string_view name, const Vec2& offset);
  std::shared_ptr<Texture> mainTexture() const { return GetTexture(kMainTex); }
  void SetMainTexture(std::shared_ptr<Texture> texture) { SetTexture(kMainTex, std::move(texture)); }

  void EnableKeyword(std::string_view keyword);
  void DisableKeyword(std::string_view keyword);
  bool IsKeywordEnabled(std::string_view keyword) const;
  const std::vector<std::string>& shaderKeywords() const { return _keywords; }

 private:
  TextureProperty* FindTexture(std::string_view name);
  const TextureProperty* FindTexture(std::string_view name) const;
  TextureProperty& TextureSlot(std::string_view name);

  std::string _shader = "Standard";
  std::vector<ColorProperty> _colors;
  std::vector<FloatProperty> _floats;
  std::vector<TextureProperty> _textures;
  std::vector<std::string> _keywords;
};

}  // namespace engine
