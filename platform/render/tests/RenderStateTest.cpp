/*
 * Checks render state that depends on the engine's frames and scene loads: render targets drawn by
 * a camera, sprite masks, and scene-wide ambient settings. Each test owns an Engine and moves time
 * itself with Frame or RunFrames, so render counts are exact. Log messages are part of the
 * expected behaviour, and a LogCapture has to exist before the call whose message it should hold.
 */
#include <gtest/gtest.h>

#include "platform/assets/AssetDatabase.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/SpriteMask.h"
#include "platform/render/SpriteRenderer.h"

using namespace engine;

namespace {

TEST(RenderTextureTest, ACameraRendersIntoItWhileItIsCreated) {
  Engine engine;
  auto texture = std::make_shared<RenderTexture>(1080, 1920, 24, RenderTextureFormat::ARGB32);
  EXPECT_FALSE(texture->IsCreated());
  auto& camera = GameObject::Create("CoinCamera").AddComponent<Camera>();
  camera.SetTargetTexture(texture);
  EXPECT_EQ(camera.pixelWidth(), 1080);
  // One enabled camera renders once a frame, so three frames give a count of 3, the first of them
  // also creating the texture.
  engine.RunFrames(3);
  EXPECT_TRUE(texture->IsCreated()) << "created on first use";
  EXPECT_EQ(texture->renderCount(), 3);
  texture->DiscardContents();
  texture->Release();
  EXPECT_FALSE(texture->hasContents());
  // Holds whether SetSize refuses or accepts, as long as the texture is not both resized and
  // created.
  EXPECT_FALSE(texture->SetSize(10, 10) && texture->IsCreated());
  // With its camera off nothing uses the texture, so two more frames neither create it again nor
  // add to the count.
  camera.SetEnabled(false);
  engine.RunFrames(2);
  EXPECT_FALSE(texture->IsCreated());
  EXPECT_EQ(texture->renderCount(), 3);
}

TEST(RenderTextureTest, ASizeOfZeroOrAnOddDepthIsRefused) {
  Engine engine;
  LogCapture log;
  // Constructing with a bad size is allowed; the refusal comes from Create, which returns false
  // and logs the reason.
  RenderTexture empty(0, 64, 24);
  EXPECT_FALSE(empty.Create());
  RenderTexture odd(64, 64, 8);
  EXPECT_FALSE(odd.Create());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Create refused: size 0 x 64 is outside 1..16384"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "a depth buffer has 0, 16, 24 or 32 bits, not 8"));
  auto target = std::make_shared<RenderTexture>(0, 0, 24);
  auto& camera = GameObject::Create("Preview").AddComponent<Camera>();
  camera.SetTargetTexture(target);
  // The camera meets the unusable target in three frames, yet the message appears once and no
  // render is counted.
  engine.RunFrames(3);
  EXPECT_EQ(log.Count("size 0 x 0"), 1u) << "said once, not every frame";
  EXPECT_EQ(target->renderCount(), 0);
}

TEST(SpriteMaskTest, SpritesShowInsideOrOutsideTheEnabledMasks) {
  Engine engine;
  auto sprite = std::make_shared<Sprite>();
  sprite->rect = {0, 0, 200, 100};  // 2 x 1 units around its centre
  auto& carpet = GameObject::Create("Carpet").AddComponent<SpriteRenderer>();
  carpet.SetMaskInteraction(SpriteRenderer::MaskInteraction::VisibleInsideMask);
  auto& maskObject = GameObject::Create("CarpetMask");
  // At x = 5 the mask covers x from 4 to 6 and y from -0.5 to 0.5, so (5.9, 0.4) is inside and
  // (6.1, 0) outside.
  maskObject.transform().SetPosition({5, 0, 0});
  auto& mask = maskObject.AddComponent<SpriteMask>();
  mask.SetSprite(sprite);
  // A disabled mask covers nothing, so a sprite visible only inside masks is hidden even at this
  // mask's centre.
  mask.SetEnabled(false);
  EXPECT_FALSE(SpriteMask::Shows(carpet, {5, 0, 0}));
  mask.SetEnabled(true);
  EXPECT_TRUE(SpriteMask::Shows(carpet, {5.9f, 0.4f, 0}));
  EXPECT_FALSE(SpriteMask::Shows(carpet, {6.1f, 0, 0}));
  carpet.SetMaskInteraction(SpriteRenderer::MaskInteraction::VisibleOutsideMask);
  EXPECT_TRUE(SpriteMask::Shows(carpet, {6.1f, 0, 0}));

  LogCapture log;
  // The warning is raised while the component is being added, before a caller could have given it
  // a sprite.
  auto& bare = GameObject::Create("Bare").AddComponent<SpriteMask>();
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "SpriteMask on 'Bare' has no sprite: it masks nothing"));
  EXPECT_FALSE(bare.Covers({0, 0, 0}));
}

TEST(RenderSettingsTest, EachSceneStartsFromItsFileAndCodeChangesLastUntilTheNextLoad) {
  Engine engine;
  auto& db = AssetDatabase::Current();
  db.RegisterSceneDocument("Fire", Json::parse(R"({"objects": [], "renderSettings": {"ambientMode": "Trilight",
      "ambientEquatorColor": [0.5, 0.25, 0, 1]}})"));
  db.RegisterSceneDocument("Plain", Json::parse(R"({"objects": []})"));
  ASSERT_TRUE(engine.LoadSceneNow("Fire"));
  EXPECT_EQ(RenderSettings::ambientMode(), RenderSettings::AmbientMode::Trilight);
  EXPECT_EQ(RenderSettings::ambientEquatorColor(), (Color{0.5f, 0.25f, 0, 1}));
  RenderSettings::SetAmbientEquatorColor(Color{1, 0, 0, 1});
  // A frame passes between the change and the check, to show that running frames does not bring
  // back the file's value.
  engine.Frame();
  EXPECT_EQ(RenderSettings::ambientEquatorColor(), (Color{1, 0, 0, 1}));
  // This scene has no renderSettings, so the defaults return; neither the Trilight mode from
  // "Fire" nor the red set by code carries over.
  ASSERT_TRUE(engine.LoadSceneNow("Plain"));
  EXPECT_EQ(RenderSettings::ambientMode(), RenderSettings::AmbientMode::Skybox);
  EXPECT_NEAR(RenderSettings::ambientEquatorColor().r, 0.114f, 1e-6f);
}

}  // namespace
