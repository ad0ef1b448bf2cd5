/*
 * Paints on a quad in a running scene, leaves the scene and checks the PNG that the snapshot
 * system wrote. The order matters: the folder is set before the scene loads, the paint lands while
 * the scene is live, and the file is looked for only after the frame that changes scenes. The
 * second test covers just the command-line option for the folder.
 */
#include <gtest/gtest.h>
#include <stb_image.h>

#include <memory>

#include "app/PaintSnapshots.h"
#include "app/PlayOptions.h"
#include "kit/paint/DBW_Brush.h"
#include "kit/paint/DBW_Paintable.h"
#include "platform/engine/Engine.h"
#include "platform/engine/tests/TempFolder.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshPrimitives.h"
#include "platform/render/Renderer.h"

namespace {

using engine::Color;
using engine::GameObject;

// A scene with one paintable quad ("Nail 1", texture 64 x 64 white) and one left unpainted.
bool BuildNails(engine::Scene& scene) {
  for (const char* name : {"Nail 1", "Nail/2"}) {
    auto& object = engine::Engine::Current().CreateObject(name, nullptr, &scene);
    // The object stays inactive until its mesh, material and texture are in place, so the
    // paintable first becomes active on a complete object.
    object.SetActive(false);
    // The fifth character tells the names apart: a space in "Nail 1" gives x = 0, the slash in
    // "Nail/2" gives x = 5, out of the brush's reach.
    object.transform().SetPosition({name[4] == ' ' ? 0.0f : 5.0f, 0, 0});
    object.AddComponent<engine::MeshFilter>().SetSharedMesh(engine::MeshPrimitives::Quad());
    auto material = std::make_shared<engine::Material>();
    auto texture = std::make_shared<engine::Texture2D>(64, 64);
    texture->Clear(Color::White());
    material->SetMainTexture(texture);
    object.AddComponent<engine::MeshRenderer>().SetSharedMaterials({material});
    object.AddComponent<kivo::DBW_Paintable>().AddTexture();
    object.SetActive(true);
  }
  return true;
}

TEST(PaintSnapshots, APaintedTextureIsWrittenWhenItsSceneIsLeftAndShowsTheStamp) {
  engine::TempFolder folder("kivo-snapshots");
  engine::Engine engine;
  engine.SetClock(std::make_unique<engine::FixedStepClock>(1.0 / 60.0));
  engine.RegisterScene("DoNail", BuildNails);
  engine.RegisterScene("Next", [](engine::Scene&) { return true; });
  engine.System<app::PaintSnapshots>().SetFolder(folder.Path() / "shots");
  ASSERT_TRUE(engine.LoadSceneNow("DoNail"));

  kivo::DBW_Brush brush;
  brush.Size = {8, 8};
  brush.Color = {1, 0, 0, 1};
  // Local (0.25, -0.25) of the first quad: texture coordinate (0.75, 0.25), pixel (48, 16).
  kivo::DBW_Paintable::ScenePaintBetweenNearest(&brush, {0.25f, -0.25f, -1}, {0.25f, -0.25f, 1});
  // The request alone does not change scenes; the frame after it does, and the snapshot is written
  // on the way out.
  engine.RequestLoad("Next");
  engine.Frame();

  // The space in the object's name becomes an underscore in the file name.
  const auto file = folder.Path() / "shots" / "001-DoNail-Nail_1-0.png";
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "shots" / "001-DoNail-Nail_2-0.png")) << "never painted";
  int w = 0, h = 0, channels = 0;
  unsigned char* pixels = stbi_load(file.c_str(), &w, &h, &channels, 4);
  ASSERT_NE(pixels, nullptr);
  ASSERT_EQ(w, 64);
  ASSERT_EQ(h, 64);
  const auto at = [&](int x, int y) {
    // Texture rows count from the bottom, so y is flipped: (48, 16) reads row 63 - 16 = 47, which
    // starts 47 * 64 pixels in, at 4 bytes each.
    return pixels + (static_cast<size_t>(63 - y) * 64 + static_cast<size_t>(x)) * 4;
  };
  EXPECT_EQ(at(48, 16)[0], 255);  // the PNG has the top row first
  EXPECT_EQ(at(48, 16)[1], 0);
  EXPECT_EQ(at(16, 48)[1], 255) << "white where nothing was painted";
  stbi_image_free(pixels);
}

TEST(PaintSnapshots, TheOptionNamesTheFolder) {
  auto parsed = app::ParseCommandLine({"play", "--snapshots", "/tmp/shots"});
  EXPECT_TRUE(parsed.error.empty());
  EXPECT_EQ(parsed.options.snapshots, "/tmp/shots");
  EXPECT_EQ(app::ParseCommandLine({"play", "--snapshots"}).error, "--snapshots needs a value");
}

}  // namespace
