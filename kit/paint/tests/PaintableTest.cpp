/*
 * Checks painting end to end by running a real engine at a fixed 60 frames a second, stamping a 4
 * x 4 brush onto 64 x 64 canvases and reading the pixels back. One fixture sets up the engine, the
 * registered types, an empty scene and the brush; a second builds on it with scripted pointer
 * input and a stamp counter for the components that paint on their own. Tests either call the
 * scene-wide paint searches directly or run frames and let components do it. The row counters and
 * the stamp event are static, so whatever a test hooks into them has to be unhooked before the
 * next one. The expected pixels come from the quad's layout: local position plus 0.5, times 64, so
 * 0.25 lands on pixel 48, 0 on 32 and -0.25 on 16.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "kit/paint/DBW_PaintTriggers.h"
#include "kit/paint/DBW_Paintable.h"
#include "kit/paint/PaintTypes.h"
#include "kit/paint/tests/PaintFixtures.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/tests/TempFolder.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec3;
using kivo::DBW_Brush;
using kivo::DBW_Paintable;
using painttest::CanvasOf;
using painttest::MakeQuad;
using painttest::Painted;
using painttest::PaintedCount;
using painttest::Receiver;

// Each test gets a fresh engine with nothing in the scene. The destructor body runs before the
// members are destroyed, so the static counters let go of their receiver while the engine that
// holds it still exists.
class PaintableTest : public ::testing::Test {
 protected:
  // Types are registered before any scene is loaded, because scene files name their components by
  // type string. The fixed clock makes frame counts stand for exact times: 6 frames are 0.1 s,
  // whatever the speed of the machine.
  PaintableTest() {
    engine.SetClock(std::make_unique<engine::FixedStepClock>(1.0 / 60.0));
    engine::RegisterEngineTypes();
    engine::RegisterRenderTypes();
    engine::RegisterCameraTypes();
    engine::RegisterPhysicsTypes();
    kivo::RegisterPaintTypes();
    engine.RegisterScene("Empty", [](engine::Scene&) { return true; });
    engine.LoadSceneNow("Empty");
    brush.Size = {4, 4};
    brush.Color = {1, 0, 0, 1};
  }
  ~PaintableTest() override {
    kivo::DBW_Painter::coverageCounter.reset();
    kivo::DBW_Painter::vacuumCounter.reset();
  }
  // Points the static coverage counter at a new receiver, replacing an earlier one. Tests that
  // leave this out run with no coverage counter attached.
  Receiver& CountRows() {
    auto& r = GameObject::Create("Counter").AddComponent<Receiver>();
    kivo::DBW_Painter::coverageCounter = r;
    return r;
  }
  // An output stream does not create missing folders, so the parents are made first. The stream is
  // a temporary: it is flushed and closed at the end of its statement, so the asset can be loaded
  // right after.
  void Write(const std::string& relative, const std::string& text) {
    auto file = assetsRoot.Path() / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }

  // Declared first so that it is built before the other members and destroyed after them.
  engine::Engine engine;
  engine::TempFolder assetsRoot{"kivo-paint"};
  DBW_Brush brush;
};

// A wall quad and a pen whose tip crosses it, as a level scene file has them.
TEST_F(PaintableTest, APenPaintsAWallOfASceneFileEveryFrameAndItsRowsCount) {
  // Corners run from -0.5 to 0.5 and texture coordinates from 0 to 1 in step with them, which
  // keeps the position-to-pixel arithmetic simple.
  Write("resources/meshes/Quad.json", R"({"type": "Mesh", "fields": {
      "vertices": [[-0.5, -0.5, 0], [0.5, -0.5, 0], [0.5, 0.5, 0], [-0.5, 0.5, 0]],
      "uv": [[0, 0], [1, 0], [1, 1], [0, 1]], "triangles": [0, 2, 1, 0, 3, 2]}})");
  Write("resources/materials/Wall.json", R"({"type": "Material", "fields": {"shader": "Standard"}})");
  // Tip is a child 2 units ahead of Pen, so the segment runs from z -1 to z 1 through the wall at
  // z 0, and moving Pen later carries both ends along.
  Write("scenes/Paint.json", R"({"objects": [
      {"name": "Wall", "components": [
        {"type": "MeshFilter", "fields": {"sharedMesh": "meshes/Quad"}},
        {"type": "MeshRenderer", "fields": {"sharedMaterials": ["materials/Wall"]}},
        {"type": "DBW_Paintable", "fields": {"ApplyInterval": 0.1, "Textures": [
          {"TextureName": "_MainTex", "CreateOnAwake": true, "CreateWidth": 64, "CreateHeight": 64,
           "CreateColor": [1, 1, 1, 1], "CreateMipMaps": false}]}}]},
      {"name": "Pen", "position": [0.25, 0.25, -1], "components": [
        {"type": "DBW_PaintBetween", "fields": {"Start": "Pen", "End": "Pen/Tip", "Paint": "Nearest",
          "Brush": {"Size": [4, 4], "Color": [1, 0, 0, 1], "Blend": "AlphaBlend"}}}],
       "children": [{"name": "Tip", "position": [0, 0, 2]}]}]})");
  auto& assets = engine::AssetDatabase::Current();
  assets.SetRoot(assetsRoot.Path());
  ASSERT_TRUE(assets.RegisterScene("Paint"));
  ASSERT_TRUE(engine.LoadSceneNow("Paint")) << assets.lastErrors().size();
  Receiver& rows = CountRows();
  auto* wall = engine.Find("Wall")->GetComponent<DBW_Paintable>();
  ASSERT_NE(wall, nullptr);
  ASSERT_TRUE(wall->IsReady());
  engine::Texture2D& canvas = CanvasOf(*wall);
  EXPECT_EQ(canvas.width(), 64);
  // Set-up may already have uploaded the canvas, so only the difference from here is judged.
  const int uploadsBefore = canvas.uploadCount();

  engine.RunFrames(1);
  // The tip crosses at (0.25, 0.25): texture coordinate (0.75, 0.75), pixel (48, 48).
  EXPECT_EQ(canvas.GetPixel(48, 48), (Color{1, 0, 0, 1}));
  EXPECT_FALSE(Painted(canvas, 40, 48));
  // The recorded value is the pixel row. Column and row are both 48 here; the second position
  // below, column 48 and row 16, tells them apart.
  EXPECT_EQ(*wall->fillval, std::vector<int32_t>{48});
  EXPECT_EQ(rows.counted, 1);

  // It goes on painting every frame; a row counts once; uploads wait for the apply interval.
  engine.Find("Pen")->transform().SetPosition({0.25f, -0.25f, -1});
  // With the first frame this makes 60 frames, one second. An interval of 0.1 s gives about 10
  // uploads, and the bounds of 8 and 11 leave room for rounding of the timer.
  engine.RunFrames(59);
  EXPECT_TRUE(Painted(canvas, 48, 16));
  EXPECT_EQ(*wall->fillval, (std::vector<int32_t>{48, 16}));
  EXPECT_EQ(rows.counted, 2);
  const int uploads = canvas.uploadCount() - uploadsBefore;
  EXPECT_GE(uploads, 8);  // every 0.1 s, not every frame
  EXPECT_LE(uploads, 11);
}

// A scaled paintable is cut where the ray hit it, in its own units: its rows count and it is painted
// where the segment meets it.
TEST_F(PaintableTest, ScaledPaintablesCountTheirRowsAtTheRightPixel) {
  for (const float scale : {2.0f, 0.5f, 1.0f}) {
    SCOPED_TRACE(scale);
    Receiver& rows = CountRows();
    DBW_Paintable& quad = MakeQuad("Quad", {0, 0, 0}, scale, true);
    // At scale 2 the world point is 0.5 and at scale 0.5 it is 0.125; divided by the scale, both
    // come back to 0.25.
    const float at = 0.25f * scale;  // local (0.25, 0.25): pixel (48, 48)
    DBW_Paintable::ScenePaintBetweenNearest(&brush, {at, at, -1}, {at, at, 1});
    EXPECT_TRUE(Painted(CanvasOf(quad), 48, 48));
    EXPECT_EQ(PaintedCount(CanvasOf(quad)), 16);
    EXPECT_EQ(*quad.fillval, std::vector<int32_t>{48});
    EXPECT_EQ(rows.counted, 1);
    // Both objects go before the next round. A quad left behind would lie in the same plane as the
    // next one, and the nearest search could pick it instead.
    engine::DestroyImmediate(&quad.gameObject());
    engine::DestroyImmediate(&rows.gameObject());
  }
}

TEST_F(PaintableTest, NearestPaintsTheNearerOfTwoAndAllPaintsBoth) {
  DBW_Paintable& front = MakeQuad("Front", {0, 0, 0});
  DBW_Paintable& back = MakeQuad("Back", {0, 0, 0.5f});
  // The segment meets Back at z 0.5 after a quarter of its length and Front at z 0 only halfway,
  // so creation order and position along +Z do not decide the winner.
  DBW_Paintable::ScenePaintBetweenNearest(&brush, {0, 0, 1}, {0, 0, -1});  // from behind: Back is nearer
  EXPECT_EQ(PaintedCount(CanvasOf(front)), 0);
  EXPECT_EQ(PaintedCount(CanvasOf(back)), 16);
  // Shifted to column 48 so that these stamps do not overlap the one already at the centre of
  // Back.
  DBW_Paintable::ScenePaintBetweenAll(&brush, {0.25f, 0, 1}, {0.25f, 0, -1});
  EXPECT_TRUE(Painted(CanvasOf(front), 48, 32));
  EXPECT_TRUE(Painted(CanvasOf(back), 48, 32));

  // A zero-length segment paints nothing, even on a surface.
  const int before = PaintedCount(CanvasOf(front));
  DBW_Paintable::ScenePaintBetweenNearest(&brush, {-0.25f, 0, 0}, {-0.25f, 0, 0});
  EXPECT_EQ(PaintedCount(CanvasOf(front)), before);

  // Disabled, or off the layer mask: never painted.
  back.SetEnabled(false);
  front.gameObject().SetLayer(3);
  // The mask has every bit set except that of layer 3, which rules out Front, while Back is ruled
  // out by being disabled.
  DBW_Paintable::ScenePaintBetweenNearest(&brush, {-0.25f, -0.25f, 1}, {-0.25f, -0.25f, -1}, ~(1 << 3));
  EXPECT_EQ(PaintedCount(CanvasOf(front)), before);
  EXPECT_FALSE(Painted(CanvasOf(back), 16, 16));
  // The same segment with only the bit of layer 3 set does paint Front, which shows that the mask,
  // not a miss, kept it clear above.
  DBW_Paintable::ScenePaintBetweenNearest(&brush, {-0.25f, -0.25f, 1}, {-0.25f, -0.25f, -1}, 1 << 3);
  EXPECT_TRUE(Painted(CanvasOf(front), 16, 16));
}

TEST_F(PaintableTest, ARayCastHitWithNoTreeHitPaintsAtTheHitButCountsNoRow) {
  Receiver& rows = CountRows();
  DBW_Paintable& quad = MakeQuad("Quad", {0, 0, 0});
  auto& box = quad.gameObject().AddComponent<engine::BoxCollider>();
  // The box reaches 1.5 to each side and the quad only 0.5, so a ray at (1, 1) strikes the
  // collider but no triangle.
  box.SetSize({3, 3, 0.1f});
  // Beside the quad, but on its box: a box hit's texture coordinate is (0, 0).
  DBW_Paintable::ScenePaintBetweenNearest(&brush, {1, 1, -1}, {1, 1, 1});
  EXPECT_TRUE(Painted(CanvasOf(quad), 0, 0));
  EXPECT_TRUE(quad.fillval->empty());
  EXPECT_EQ(rows.counted, 0);
  // A disabled paintable is not painted through its collider either.
  quad.SetEnabled(false);
  // Wipes the first stamp so that a count of zero can only mean the disabled quad was left alone.
  CanvasOf(quad).Clear(Color::White());
  DBW_Paintable::ScenePaintBetweenNearest(&brush, {1, 1, -1}, {1, 1, 1});
  EXPECT_EQ(PaintedCount(CanvasOf(quad)), 0);
}

TEST_F(PaintableTest, GroupMasksPickSlots) {
  DBW_Paintable& quad = MakeQuad("Quad", {0, 0, 0});
  // A second slot in group 3, on a material of its own.
  auto material = std::make_shared<engine::Material>();
  auto second = std::make_shared<engine::Texture2D>(64, 64);
  second->Clear(Color::White());
  material->SetMainTexture(second);
  // The list is copied, extended and set back; the new material follows the quad's own, where
  // MaterialIndex 1 finds it.
  auto materials = quad.gameObject().GetComponent<engine::MeshRenderer>()->sharedMaterials();
  materials.push_back(material);
  quad.gameObject().GetComponent<engine::MeshRenderer>()->SetSharedMaterials(materials);
  auto& slot = quad.AddTexture();
  slot.Group = 3;
  slot.MaterialIndex = 1;
  // Has to follow the settings above, since the material index decides which texture the slot
  // paints.
  slot.UpdateTexture(quad.gameObject());

  // The group mask has one bit per group: 1 << 0 admits group 0 and leaves out the slot in group
  // 3, while -1 further down has every bit set and admits both.
  DBW_Paintable::ScenePaintBetweenNearest(&brush, {0, 0, -1}, {0, 0, 1}, engine::kAllLayers, 1 << 0);
  EXPECT_EQ(PaintedCount(CanvasOf(quad, 0)), 16);
  EXPECT_EQ(PaintedCount(*second), 0);
  // A quarter unit to the side, the new stamp misses the old one, so the first canvas goes from 16
  // to 32 pixels and the second receives its first 16.
  DBW_Paintable::ScenePaintBetweenNearest(&brush, {0.25f, 0, -1}, {0.25f, 0, 1}, engine::kAllLayers, -1);
  EXPECT_EQ(PaintedCount(CanvasOf(quad, 0)), 32);
  EXPECT_EQ(PaintedCount(*second), 16);
}

TEST_F(PaintableTest, PointSearchesSkipAZeroScaleAndWorkInEachPaintablesUnits) {
  // A scale of zero has no inverse, so a world point cannot be turned into this quad's units; the
  // searches have to pass over it.
  DBW_Paintable& flat = MakeQuad("Flat", {0, 0, 0}, 0.0f);
  DBW_Paintable& big = MakeQuad("Big", {0, 0, 2}, 2.0f);
  // 0.3 in front of Big; a search distance of 0.5 world units reaches it (0.25 of its own units).
  DBW_Paintable::ScenePaintPerpedicularNearest(&brush, {0.5f, 0.5f, 1.7f}, 0.5f);
  EXPECT_TRUE(Painted(CanvasOf(big), 48, 48));
  // In Big's units the gap is 0.3 / 2 = 0.15 and the reach 0.25 / 2 = 0.125, so it falls short.
  DBW_Paintable::ScenePaintPerpedicularNearest(&brush, {-0.5f, 0.5f, 1.7f}, 0.25f);
  EXPECT_FALSE(Painted(CanvasOf(big), 16, 48)) << "0.3 away is beyond 0.25";
  // The point sits on Flat and 2 units from Big, beyond the reach of 1. The check of Flat at the
  // end of the test covers this call as well as the direct one.
  DBW_Paintable::ScenePaintNearest(&brush, {0, 0, 0}, 1.0f);
  big.PaintPerpendicularAll(&brush, {-0.5f, -0.5f, 1.9f}, 0.2f);
  EXPECT_TRUE(Painted(CanvasOf(big), 16, 16));
  flat.PaintNearest(&brush, {0, 0, 0}, 1.0f);
  EXPECT_EQ(PaintedCount(CanvasOf(flat)), 0);
}

// A mesh edited in place keeps the tree built at set-up; a skinned one whose pose changes follows it
// when a refresh interval is set.
TEST_F(PaintableTest, TheTreeIsBuiltOnceUnlessARefreshIntervalIsSet) {
  DBW_Paintable& quad = MakeQuad("Quad", {0, 0, 0});
  auto mesh = quad.gameObject().GetComponent<engine::MeshFilter>()->sharedMesh();
  auto moved = mesh->vertices();
  for (auto& v : moved) v.x += 10.0f;
  mesh->SetVertices(moved);
  DBW_Paintable::ScenePaintBetweenNearest(&brush, {0, 0, -1}, {0, 0, 1});
  EXPECT_EQ(PaintedCount(CanvasOf(quad)), 16) << "the tree still has the mesh as it was at set-up";

  auto& object = GameObject::Create("Skinned");
  // Kept inactive until mesh, material and slot are in place, because the paintable sets itself up
  // when the object is activated.
  object.SetActive(false);
  object.transform().SetPosition({0, 0, 5});
  auto posed = engine::MeshPrimitives::Quad();
  posed->AddBlendShape("Away", std::vector<Vec3>(posed->vertices().size(), Vec3(10, 0, 0)));
  auto& skin = object.AddComponent<engine::SkinnedMeshRenderer>();
  skin.SetSharedMesh(posed);
  auto material = std::make_shared<engine::Material>();
  auto texture = std::make_shared<engine::Texture2D>(64, 64);
  texture->Clear(Color::White());
  material->SetMainTexture(texture);
  skin.SetSharedMaterials({material});
  auto& paintable = object.AddComponent<DBW_Paintable>();
  paintable.AddTexture();
  paintable.UpdateInterval = 0.5f;
  object.SetActive(true);
  // Set after activation, so the tree was built from the unposed mesh. Full weight moves the
  // surface 10 units along X, to where the next segments pass.
  skin.SetBlendShapeWeight(0, 100);
  DBW_Paintable::ScenePaintBetweenNearest(&brush, {10, 0, 4}, {10, 0, 6});
  EXPECT_EQ(PaintedCount(*texture), 0) << "not yet refreshed";
  // One frame is enough although the interval is 0.5 s: the first refresh does not wait for a full
  // interval.
  engine.RunFrames(1);
  DBW_Paintable::ScenePaintBetweenNearest(&brush, {10, 0, 4}, {10, 0, 6});
  EXPECT_EQ(PaintedCount(*texture), 16) << "the tree follows the baked pose";
}

TEST_F(PaintableTest, AMeshWithoutTextureCoordinatesIsNotSearchedAndSaysWhich) {
  // Capturing starts before the object is activated, as the warning is logged during set-up.
  engine::LogCapture log;
  auto& object = GameObject::Create("Bare");
  object.SetActive(false);
  auto mesh = std::make_shared<engine::Mesh>("BareMesh");
  mesh->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
  mesh->SetTriangles({0, 1, 2});
  object.AddComponent<engine::MeshFilter>().SetSharedMesh(mesh);
  auto& paintable = object.AddComponent<DBW_Paintable>();
  object.SetActive(true);
  EXPECT_FALSE(paintable.IsReady());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "'Bare'"));
  DBW_Paintable::ScenePaintBetweenNearest(&brush, {0.2f, 0.2f, -1}, {0.2f, 0.2f, 1});  // nothing to hit, no crash
}

// --- Triggers ---

class TriggerTest : public PaintableTest {
 protected:
  // The base constructor has already run, so the engine is up when the input source is replaced. A
  // 200 x 200 screen puts its centre at (100, 100), the point the tests press.
  TriggerTest() {
    input = std::make_shared<engine::ScriptedInput>();
    engine::InputSystem::Current().SetSource(input);
    engine::InputSystem::Current().SetScreenSize(200, 200);
  }
  // Left out of the constructor so that a test can first check what happens with no main camera.
  // From z -2 the centre of the screen falls on the middle of a quad at the origin, pixel (32,
  // 32).
  engine::Camera& MakeCamera() {
    auto& object = GameObject::Create("Camera");
    object.SetTag("MainCamera");
    object.transform().SetPosition({0, 0, -2});
    return object.AddComponent<engine::Camera>();
  }
  // Counts stamps, not frames: a frame that paints several points or hits adds one for each. The
  // handler captures a local by reference and the event is static, so it has to be removed before
  // returning.
  int CountStamps(int frames) {
    int stamps = 0;
    auto key = DBW_Brush::OnPostPaint.Add([&](engine::Texture2D&, const kivo::DBW_Rect&) { ++stamps; });
    engine.RunFrames(frames);
    DBW_Brush::OnPostPaint.Remove(key);
    return stamps;
  }
  std::shared_ptr<engine::ScriptedInput> input;
};

TEST_F(TriggerTest, PointerPaintingNeedsACameraAndAPressedPointer) {
  DBW_Paintable& quad = MakeQuad("Quad", {0, 0, 0});
  auto& click = GameObject::Create("Click").AddComponent<kivo::DBW_ClickToPaint>();
  click.Brush = brush;
  input->Press({100, 100}).Hold(10);
  EXPECT_EQ(CountStamps(3), 0) << "no main camera";
  MakeCamera();
  EXPECT_EQ(CountStamps(3), 3);
  EXPECT_TRUE(Painted(CanvasOf(quad), 32, 32));
  input->Release();
  // Lets the rest of the scripted hold run out and the release take effect before counting again.
  engine.RunFrames(10);
  EXPECT_EQ(CountStamps(3), 0);
}

TEST_F(TriggerTest, SubstepsFillThePathBetweenFrames) {
  MakeQuad("Quad", {0, 0, 0});
  MakeCamera();
  auto& substep = GameObject::Create("Substep").AddComponent<kivo::DBW_ClickToPaintSubstep>();
  substep.Brush = brush;
  input->Press({100, 100}).Hold(2);
  EXPECT_EQ(CountStamps(3), 3) << "held still: one point a frame";
  // The last fraction, 3/3.5, is about 0.86, so the four points lie at 0, 0.71, 1.43 and 2.14 of
  // the 2.5 pixels and the end of the path itself gets no stamp in this frame.
  input->Drag({{100, 100}, {102.5f, 100}}, 1);
  EXPECT_EQ(CountStamps(1), 4) << "2.5 pixels in steps of 1: fractions 0, 1/3.5, 2/3.5 and 3/3.5";
  substep.StepSize = 0;
  EXPECT_EQ(CountStamps(2), 0);
}

TEST_F(TriggerTest, PaintBetweenNeedsBothEnds) {
  DBW_Paintable& quad = MakeQuad("Quad", {0, 0, 0});
  auto& pen = GameObject::Create("Pen");
  auto& tip = GameObject::Create("Tip");
  // On the diagonal a segment hits both triangles, and the All mode below would stamp twice
  // instead of once. The height gives (-0.1 + 0.5) x 64 = 25.6, so row 26 lies within the stamp.
  pen.transform().SetPosition({0.25f, -0.1f, -1});  // off the quad's diagonal: one triangle
  tip.transform().SetPosition({0.25f, -0.1f, 1});
  auto& between = pen.AddComponent<kivo::DBW_PaintBetween>();
  between.Brush = brush;
  between.Start = &pen.transform();
  EXPECT_EQ(CountStamps(2), 0);
  between.End = &tip.transform();
  EXPECT_EQ(CountStamps(2), 2);
  between.Paint = kivo::DBW_NearestOrAll::All;
  EXPECT_EQ(CountStamps(1), 1);
  EXPECT_TRUE(Painted(CanvasOf(quad), 48, 26));
}

TEST_F(TriggerTest, NearbyPaintsAtOnceThenOnceAnInterval) {
  MakeQuad("Quad", {0, 0, 0});
  auto& object = GameObject::Create("Nearby");
  object.transform().SetPosition({0, 0, -0.5f});
  auto& nearby = object.AddComponent<kivo::DBW_PaintNearby>();
  // The interval stays at its default. One stamp at once, 58 silent frames and then 9 or 10 stamps
  // in 600 frames put it at about one second.
  nearby.Brush = brush;
  EXPECT_EQ(CountStamps(1), 1);
  EXPECT_EQ(CountStamps(58), 0);
  const int tenSeconds = CountStamps(600);
  EXPECT_GE(tenSeconds, 9);
  EXPECT_LE(tenSeconds, 10);
}

TEST_F(TriggerTest, CollisionsPaintOnlyWhenFasterThanTheThreshold) {
  DBW_Paintable& quad = MakeQuad("Quad", {0, 0, 0});
  auto& trigger = GameObject::Create("Ball").AddComponent<kivo::DBW_PaintOnCollision>();
  trigger.Brush = brush;
  // The collision is filled in by hand and passed straight to the handlers, so speed and contact
  // points are exact and no physics step is involved.
  engine::Collision collision;
  collision.collider = quad.gameObject().GetComponent<engine::Collider>();
  auto& collider = quad.gameObject().AddComponent<engine::BoxCollider>();
  collision.collider = &collider;
  // The two contacts lie just in front of and just behind the quad, and far enough apart to show
  // that each is painted, at pixels (48, 48) and (16, 16).
  collision.contacts.push_back({{0.25f, 0.25f, 0.01f}, {0, 0, -1}, 0, nullptr, &collider});
  collision.contacts.push_back({{-0.25f, -0.25f, -0.01f}, {0, 0, -1}, 0, nullptr, &collider});
  collision.relativeVelocity = {0, 0, 1};
  trigger.OnCollisionEnter(&collision);
  EXPECT_EQ(PaintedCount(CanvasOf(quad)), 0) << "as fast as the threshold is not faster";
  collision.relativeVelocity = {0, 0, 1.5f};
  trigger.OnCollisionStay(&collision);
  EXPECT_TRUE(Painted(CanvasOf(quad), 48, 48));
  EXPECT_TRUE(Painted(CanvasOf(quad), 16, 16));
}

TEST_F(TriggerTest, ExplosionsPaintWhatTheirRaysHitLaterAndFainterWithDistance) {
  // A fixed seed gives the same ray directions on each run.
  engine::Random::InitState(5);
  // Twenty units wide, the wall catches every ray that can reach its plane: at distance 1 with
  // radius 2, a ray lands at most sqrt(4 - 1) = 1.73 off centre.
  DBW_Paintable& wall = MakeQuad("Wall", {0, 0, 1}, 20.0f, true);  // faces -Z, toward the explosion
  auto& object = GameObject::Create("Boom");
  object.SetActive(false);
  auto& boom = object.AddComponent<kivo::DBW_PaintExplosion>();
  boom.Brush = brush;
  boom.Brush.Blend = kivo::DBW_BlendMode::Replace;
  boom.Count = 60;
  boom.MaxDelay = 1.0f;
  boom.Radius = 2.0f;
  object.SetActive(true);
  const float started = engine::Time::timeSinceLevelLoad() + 1.0f / 60.0f;  // Start runs in the next frame
  std::vector<std::pair<float, float>> stamps;                              // (time, opacity)
  auto key = DBW_Brush::OnPostPaint.Add([&](engine::Texture2D&, const kivo::DBW_Rect&) {
    // The opacity is read inside the callback, while the shared temporary brush still holds the
    // values of this stamp.
    stamps.emplace_back(engine::Time::timeSinceLevelLoad(), DBW_Brush::TempInstance().Opacity);
  });
  // 70 frames are about 1.17 s, longer than the start frame plus the longest delay of 1 s, so no
  // stamp is still pending when the handler is removed.
  engine.RunFrames(70);
  DBW_Brush::OnPostPaint.Remove(key);
  ASSERT_GT(stamps.size(), 5u);
  EXPECT_GT(PaintedCount(CanvasOf(wall)), 0);
  // The wall is 1 away and the radius 2: every hit is at least half the radius away, so it has at most
  // half the opacity, and a hit of opacity 1 - d lands on the first frame d x MaxDelay after the start.
  for (const auto& [time, opacity] : stamps) {
    EXPECT_LE(opacity, 0.5f);
    // An opacity of 0.3 means a hit at 0.7 of the radius and so a wait of 0.7 s. The stamp may
    // come up to one frame later, because delays are only noticed when a frame runs; the extra
    // 0.001 absorbs float rounding.
    const float wait = (1.0f - opacity) * boom.MaxDelay;
    EXPECT_GE(time - started, wait - 1e-3f);
    EXPECT_LE(time - started, wait + 1.0f / 60.0f + 1e-3f);
  }
}

}  // namespace
