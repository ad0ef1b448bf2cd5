/*
 * Exercises materials, the renderers that hold them, line positions and quality levels through
 * their public calls. Material tests work on bare objects; the tests that create game objects or
 * use the static QualitySettings first put an Engine on the stack and keep it alive to the end of
 * the test. Two ideas recur: a value that was never set reads as a fixed default, and a renderer
 * holds shared pointers to materials until the first material() call puts copies in their place.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/JsonFields.h"
#include "platform/engine/Log.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture2D.h"

using namespace engine;

namespace {

TEST(Material, NamedPropertiesWithTextureScaleAndOffset) {
  Material m("Unlit/Texture");
  auto tex = std::make_shared<Texture2D>(4, 4);
  m.SetColor({1, 0, 0, 1});
  m.SetFloat("_Glossiness", 0.3f);
  m.SetMainTexture(tex);
  m.SetTextureScale("_MainTex", {2, 3});
  m.SetTextureOffset("_MainTex", {0.5f, 0});
  EXPECT_EQ(m.GetColor("_Color"), (Color{1, 0, 0, 1}));
  // Reading an unset name is not an error: a colour comes back clear, a texture scale (1, 1) and a
  // texture null.
  EXPECT_EQ(m.GetColor("_Tint"), Color::Clear());
  EXPECT_FLOAT_EQ(m.GetFloat("_Glossiness"), 0.3f);
  EXPECT_EQ(m.mainTexture(), tex);
  EXPECT_EQ(m.GetTextureScale("_MainTex"), Vec2(2, 3));
  EXPECT_EQ(m.GetTextureOffset("_MainTex"), Vec2(0.5f, 0));
  EXPECT_EQ(m.GetTextureScale("_DetailTex"), Vec2(1, 1));
  EXPECT_EQ(m.GetTexture("_DetailTex"), nullptr);
  EXPECT_TRUE(m.HasProperty("_Glossiness"));
  EXPECT_FALSE(m.HasProperty("_BumpMap"));
  m.EnableKeyword("_PAINTED");
  // Keywords behave as a set, so enabling one twice leaves a single entry and one disable is
  // enough to turn it off.
  m.EnableKeyword("_PAINTED");
  EXPECT_EQ(m.shaderKeywords().size(), 1u);
  m.DisableKeyword("_PAINTED");
  EXPECT_FALSE(m.IsKeywordEnabled("_PAINTED"));
}

TEST(Material, CopyKeepsTheNameAndSharesTextures) {
  Material m("Standard");
  m.SetName("Polish");
  m.SetColor({0, 0, 1, 1});
  auto tex = std::make_shared<Texture2D>(1, 1);
  m.SetMainTexture(tex);
  auto copy = m.Copy();
  EXPECT_EQ(copy->name(), "Polish");
  EXPECT_EQ(copy->shader(), "Standard");
  EXPECT_EQ(copy->mainTexture(), tex);
  // Properties belong to the copy while the texture pointer is shared: yellow here leaves the
  // source blue, but pixels painted through either material would show in both.
  copy->SetColor({1, 1, 0, 1});
  EXPECT_EQ(m.color(), (Color{0, 0, 1, 1}));
}

TEST(Material, AssetFileFields) {
  Material m;
  m.SetPath("materials/Nail");
  Json json = Json::parse(R"({"shader": "Mobile/Diffuse",
      "colors": [{"name": "_Color", "value": [1, 0.5, 0, 1]}], "floats": [{"name": "_Cutoff", "value": 0.25}],
      "textures": [{"name": "_MainTex", "scale": [4, 4], "offset": [0.1, 0.2]}], "keywords": ["_ALPHATEST_ON"]})");
  JsonFieldReader reader(json, nullptr);
  m.Bind(reader);
  // The message after << is evaluated only when the assertion fails, so front() is not called on
  // an empty error list.
  ASSERT_TRUE(reader.ok()) << reader.errors().front();
  m.OnLoaded();
  // The JSON has no name field; the name is the last part of the path, "materials/Nail" giving
  // "Nail".
  EXPECT_EQ(m.name(), "Nail");
  EXPECT_EQ(m.shader(), "Mobile/Diffuse");
  EXPECT_EQ(m.color(), (Color{1, 0.5f, 0, 1}));
  EXPECT_FLOAT_EQ(m.GetFloat("_Cutoff"), 0.25f);
  EXPECT_EQ(m.GetTextureScale("_MainTex"), Vec2(4, 4));
  EXPECT_TRUE(m.IsKeywordEnabled("_ALPHATEST_ON"));
}

TEST(Renderer, InstanceMaterialsAreCopiedOnFirstUseOnly) {
  Engine engine;
  auto a = std::make_shared<Material>("Standard");
  a->SetName("Skin");
  auto b = std::make_shared<Material>("Standard");
  auto& r = GameObject::Create("Bottle").AddComponent<MeshRenderer>();
  r.SetSharedMaterials({a, b});
  EXPECT_EQ(r.sharedMaterial(), a);
  auto own = r.material();
  EXPECT_NE(own, a);
  EXPECT_EQ(own->name(), "Skin");
  EXPECT_EQ(r.material(), own);
  // Slot 1 holds a copy by now as well, and both lists hand out that same pointer, so b is no
  // longer in use by this renderer.
  EXPECT_EQ(r.materials()[1], r.sharedMaterials()[1]);
  EXPECT_NE(r.sharedMaterials()[1], b);
  own->SetColor({1, 0, 0, 1});
  EXPECT_EQ(a->color(), Color::Clear());
  r.SetSharedMaterial(a);
  EXPECT_EQ(r.sharedMaterial(), a);
  EXPECT_NE(r.material(), a);  // a shared material set again is copied again on use
}

TEST(LineRenderer, PositionsGrowAndIgnoreIndicesOutside) {
  Engine engine;
  auto& line = GameObject::Create("Line").AddComponent<LineRenderer>();
  line.SetPositionCount(2);
  line.SetPosition(1, {1, 2, 0});
  // With a count of 2 the valid indices are 0 and 1; the write to 5 is dropped and reading it back
  // gives the zero vector.
  line.SetPosition(5, {9, 9, 9});
  EXPECT_EQ(line.GetPosition(1), Vec3(1, 2, 0));
  EXPECT_EQ(line.GetPosition(5), Vec3(0));
  line.SetWidth(0.2f);
  EXPECT_FLOAT_EQ(line.endWidth(), 0.2f);
}

TEST(QualitySettings, StepsStayWithinTheLevels) {
  Engine engine;
  QualitySettings::SetNames({"Low", "Medium", "High"});
  // From level 1 the two increases go 2, 2 and the three decreases go 1, 0, 0: both ends hold
  // instead of wrapping round.
  ASSERT_TRUE(QualitySettings::SetQualityLevel(1));
  QualitySettings::IncreaseLevel();
  QualitySettings::IncreaseLevel();
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
  EXPECT_EQ(QualitySettings::currentName(), "High");
  QualitySettings::DecreaseLevel();
  QualitySettings::DecreaseLevel();
  QualitySettings::DecreaseLevel();
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
  LogCapture log;
  EXPECT_FALSE(QualitySettings::SetQualityLevel(3));
  EXPECT_TRUE(log.Contains("Quality level 3"));
  // The current index is the last of three when the list shrinks to one name, so it must fall back
  // to 0 or it would point past the list.
  QualitySettings::SetQualityLevel(2);
  QualitySettings::SetNames({"Only"});
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
}

}  // namespace
