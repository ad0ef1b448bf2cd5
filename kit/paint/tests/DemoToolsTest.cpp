/*
 * Runs the demo components in a small engine scene: coverage monitors that listen to brush stamps,
 * spawners that copy a template object, and a timer that destroys the copies. The fixture fixes
 * the frame time at 1/60 s and registers the component types before the scene loads. Pointer input
 * comes from a script, so a click passes through the camera ray and collider as it would in play.
 */
#include <gtest/gtest.h>

#include <memory>

#include "kit/paint/DBW_Brush.h"
#include "kit/paint/DBW_DemoTools.h"
#include "kit/paint/DBW_Painter.h"
#include "kit/paint/PaintTypes.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec3;

class DemoToolsTest : public ::testing::Test {
 protected:
  DemoToolsTest() {
    engine.SetClock(std::make_unique<engine::FixedStepClock>(1.0 / 60.0));
    kivo::RegisterPaintTypes();  // copies are made by type name
    engine.RegisterScene("Demo", [](engine::Scene&) { return true; });
    engine.LoadSceneNow("Demo");
  }
  engine::Engine engine;
};

TEST_F(DemoToolsTest, CoverageMonitorsCountNewlyCoveredPixelsOfTheirTexture) {
  auto canvas = std::make_shared<engine::Texture2D>(16, 16);
  canvas->Clear(Color::Clear());
  auto& target = GameObject::Create("Target");
  auto material = std::make_shared<engine::Material>();
  material->SetMainTexture(canvas);
  target.AddComponent<engine::MeshRenderer>().SetSharedMaterials({material});
  auto& monitors = GameObject::Create("Monitors");
  // The object stays inactive until both monitors have their targets, so they first become active
  // with those in place.
  monitors.SetActive(false);
  auto& plain = monitors.AddComponent<kivo::DBW_CoverageMonitor>();
  plain.TargetGameObject = &target;
  auto& rgba = monitors.AddComponent<kivo::DBW_CoverageMonitorRGBA>();
  rgba.TargetTexture = canvas;
  monitors.SetActive(true);

  kivo::DBW_Painter painter;
  painter.SetCanvas(canvas, {1, 1}, {0, 0});
  kivo::DBW_Brush brush;
  brush.Size = {4, 4};
  brush.Blend = kivo::DBW_BlendMode::Replace;
  brush.Color = {1, 0, 0, 1};
  painter.Paint(&brush, 2.0f, 2.0f);
  brush.Color = {0, 1, 0, 1};
  // The first stamp covers columns 0 to 3 and this one columns 2 to 5, so 8 of its 16 pixels were
  // covered already: 16 + 8 = 24.
  painter.Paint(&brush, 4.0f, 2.0f);  // half over the first
  EXPECT_EQ(plain.TotalCoverage, 24);
  EXPECT_EQ(plain.Text(), "Coverage = 24 pixels");
  // The first stamp counted for alpha, the last channel at 1; the second moved 8 of them to... alpha again.
  EXPECT_EQ(rgba.TotalCoverageD, 24);
  brush.Color = {1, 1, 0, 0.05f};  // red and green tie, green wins; alpha below the cut-off
  painter.Paint(&brush, 12.0f, 12.0f);
  // These 16 pixels were clear before, so they add to the green count and take nothing from the
  // alpha count.
  EXPECT_EQ(rgba.TotalCoverageB, 16);
  EXPECT_EQ(rgba.TotalCoverageA, 0);
  EXPECT_EQ(plain.TotalCoverage, 24) << "alpha 0.05 is under the cut-off";
  EXPECT_EQ(rgba.Text(), "Color A = 0 pixels\nColor B = 16 pixels\nColor C = 0 pixels\nColor D = 24 pixels");

  // Stamps on other textures are not theirs.
  kivo::DBW_Painter other;
  other.SetCanvas(std::make_shared<engine::Texture2D>(16, 16), {1, 1}, {0, 0});
  other.Paint(&brush, 8.0f, 8.0f);
  EXPECT_EQ(rgba.TotalCoverageB, 16);
}

TEST_F(DemoToolsTest, SpawnersPlaceCopiesAndTimersDestroyThem) {
  auto& templ = GameObject::Create("Splat");
  templ.AddComponent<kivo::DBW_DestroyAfterTime>().Life = 0.5f;
  // Inactive, the template's own timer does not run, so it is still there to copy for the second
  // spawner.
  templ.SetActive(false);

  auto& spawner = GameObject::Create("Spawner").AddComponent<kivo::DBW_PrefabSpawner>();
  spawner.Prefab = &templ;
  spawner.gameObject().SendMessage("SpawnPrefabClone");
  GameObject* copy = nullptr;
  // The copy is found by name among the scene's root objects, leaving out the template, whose name
  // matches too.
  for (GameObject* o : engine.activeScene().roots())
    if (o != &templ && o->name().find("Splat") != std::string::npos) copy = o;
  ASSERT_NE(copy, nullptr);
  const Vec3 at = copy->transform().position();
  // The spawner sits at the origin, so the copy has to lie within 2 units of it in the XY plane.
  EXPECT_LE(glm::length(glm::vec2(at.x, at.y)), 2.0f);
  EXPECT_EQ(at.z, 0.0f);

  // Where the pointer's ray meets a collider, lifted along its normal.
  auto input = std::make_shared<engine::ScriptedInput>();
  engine::InputSystem::Current().SetSource(input);
  engine::InputSystem::Current().SetScreenSize(100, 100);
  auto& camera = GameObject::Create("Camera");
  camera.SetTag("MainCamera");
  // From here the ray through the middle of the 100 x 100 screen runs along +z and meets the
  // wall's front face at z = -0.5. The offset of 0.25 along the normal puts the copy at -0.75.
  camera.transform().SetPosition({0, 0, -5});
  camera.AddComponent<engine::Camera>();
  auto& wall = GameObject::Create("Wall").AddComponent<engine::BoxCollider>();
  wall.SetSize({10, 10, 1});
  auto& click = GameObject::Create("Click").AddComponent<kivo::DBW_ClickToSpawn>();
  click.Prefab = &templ;
  click.Offset = 0.25f;
  input->Tap({50, 50});
  engine.RunFrames(2);
  GameObject* spawned = nullptr;
  for (GameObject* o : engine.activeScene().roots())
    if (o != &templ && o != copy && o->name().find("Splat") != std::string::npos) spawned = o;
  ASSERT_NE(spawned, nullptr);
  const Vec3 p = spawned->transform().position();
  EXPECT_NEAR(p.z, -0.75f, 1e-4f);
  EXPECT_NEAR(p.x, 0.0f, 1e-4f);

  // The reference turns false once the object is destroyed, so the test need not touch the raw
  // pointer again.
  const engine::Ref<GameObject> alive(spawned);
  // Switching the copy on starts its timer. Twenty frames are a third of a second, short of the
  // 0.5 s life, and forty are two thirds, past it.
  spawned->SetActive(true);
  engine.RunFrames(20);
  EXPECT_TRUE(alive);
  engine.RunFrames(20);
  EXPECT_FALSE(alive) << "destroyed after its half second";
}

}  // namespace
