/*
 * Checks mesh data from three sources, built-in primitives, JSON text and runtime edits, then the
 * components that use it. JSON goes through LoadMesh, which binds the fields and then calls
 * OnLoaded, where contents that do not fit together are refused with a logged error. The component
 * tests check ownership: a mesh filter swaps its shared mesh for a copy of its own, and baking a
 * skin writes into a mesh supplied by the caller.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/JsonFields.h"
#include "platform/engine/Log.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshPrimitives.h"
#include "platform/render/SkinnedMeshRenderer.h"

using namespace engine;

namespace {

// Follows the load order of an asset: path first, then Bind, then OnLoaded, which needs both. The
// reader check covers the reading of fields only; a mesh whose lists disagree still passes it, is
// refused in OnLoaded and is returned empty, so callers test the contents themselves.
std::shared_ptr<Mesh> LoadMesh(const char* text, const char* path = "meshes/Test") {
  auto mesh = std::make_shared<Mesh>();
  mesh->SetPath(path);
  Json json = Json::parse(text);
  JsonFieldReader reader(json, nullptr);
  mesh->Bind(reader);
  EXPECT_TRUE(reader.ok());
  mesh->OnLoaded();
  return mesh;
}

// A unit quad in the z = 0 plane with one triangle in each of two submeshes and no normals. "Lift"
// moves the upper two vertices by 2 along z at full weight and leaves the lower two in place.
constexpr const char* kQuadFile = R"({
  "vertices": [[-0.5, -0.5, 0], [0.5, -0.5, 0], [-0.5, 0.5, 0], [0.5, 0.5, 0]],
  "uv": [[0, 0], [1, 0], [0, 1], [1, 1]],
  "uv2": [[0, 0], [0.5, 0], [0, 0.5], [0.5, 0.5]],
  "subMeshes": [{"triangles": [0, 2, 3]}, {"triangles": [0, 3, 1]}],
  "blendShapes": [{"name": "Lift", "deltaVertices": [[0, 0, 0], [0, 0, 0], [0, 0, 2], [0, 0, 2]]}]
})";

TEST(Mesh, PrimitivesFaceOutwardWithUvsInTheUnitSquare) {
  struct Case {
    const char* name;
    std::shared_ptr<Mesh> mesh;
    Vec3 size;
  };
  Case cases[] = {
      {"quad", MeshPrimitives::Quad(), {1, 1, 0}},         {"plane", MeshPrimitives::Plane(), {10, 0, 10}},
      {"cube", MeshPrimitives::Cube(), {1, 1, 1}},         {"sphere", MeshPrimitives::Sphere(), {1, 1, 1}},
      {"cylinder", MeshPrimitives::Cylinder(), {1, 2, 1}}, {"capsule", MeshPrimitives::Capsule(), {1, 2, 1}}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Mesh& m = *c.mesh;
    EXPECT_TRUE(m.Problem().empty()) << m.Problem();
    // Stops here on an empty mesh, since the loops below would then pass without checking
    // anything.
    ASSERT_GT(m.triangleCount(), 0);
    EXPECT_EQ(m.uv().size(), m.vertices().size());
    EXPECT_EQ(m.tangents().size(), m.vertices().size());
    for (const Vec2& t : m.uv()) EXPECT_TRUE(t.x >= 0 && t.x <= 1 && t.y >= 0 && t.y <= 1);
    auto tris = m.triangles();
    for (size_t t = 0; t < tris.size(); t += 3) {
      Vec3 a = m.vertices()[static_cast<size_t>(tris[t])], b = m.vertices()[static_cast<size_t>(tris[t + 1])],
           cc = m.vertices()[static_cast<size_t>(tris[t + 2])];
      // The vertex order decides the sign: corners (0,0,0), (0,1,0), (1,1,0) give (0,0,-1). A
      // triangle without area gives a zero vector, so the strict comparison below rejects it too.
      Vec3 face = glm::cross(b - a, cc - a);
      // Measured from the origin, the centroid points outward only because the closed shapes
      // surround the origin.
      Vec3 centroid = (a + b + cc) / 3.0f;
      // Closed shapes face away from their centre; the flat ones face their stated side.
      Vec3 outward = c.size.z == 0 ? Vec3(0, 0, -1) : (c.size.y == 0 ? Vec3(0, 1, 0) : centroid);
      EXPECT_GT(glm::dot(face, outward), 0.0f) << "triangle " << t / 3;
    }
    for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(m.bounds().size()[axis], c.size[axis], 1e-4f);
  }
}

TEST(Mesh, FileLoadsSubMeshesUvSetsAndComputesNormals) {
  auto mesh = LoadMesh(kQuadFile);
  EXPECT_EQ(mesh->name(), "Test");
  ASSERT_EQ(mesh->vertexCount(), 4);
  EXPECT_EQ(mesh->subMeshCount(), 2);
  // GetTriangles returns one submesh, while triangles() joins them in submesh order.
  EXPECT_EQ(mesh->GetTriangles(1), (std::vector<int>{0, 3, 1}));
  EXPECT_EQ(mesh->triangles(), (std::vector<int>{0, 2, 3, 0, 3, 1}));
  EXPECT_TRUE(mesh->HasUv2());
  ASSERT_EQ(mesh->normals().size(), 4u);
  // The file gives no normals, so these were computed on load; both triangles, 0-2-3 and 0-3-1,
  // turn towards -z, so the shared vertices get the same direction.
  for (const Vec3& n : mesh->normals()) EXPECT_NEAR(glm::distance(n, Vec3(0, 0, -1)), 0.0f, 1e-6f);
  EXPECT_EQ(mesh->bounds().center, Vec3(0));
  EXPECT_EQ(mesh->bounds().size(), Vec3(1, 1, 0));
  EXPECT_EQ(mesh->GetBlendShapeIndex("Lift"), 0);
}

TEST(Mesh, BadFilesAreRefusedAndLeftEmpty) {
  struct Case {
    const char* text;
    const char* fragment;
  };
  // One broken rule in each row: index 7 with three vertices, one UV for two vertices, and two
  // indices that make no whole triangle.
  Case cases[] = {
      {R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "uv": [[0,0],[1,0],[0,1]], "triangles": [0,1,7]})", "out of range"},
      {R"({"vertices": [[0,0,0],[1,0,0]], "uv": [[0,0]]})", "the first UV set does not match"},
      {R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "triangles": [0,1]})", "not a multiple of 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    LogCapture log;
    auto mesh = LoadMesh(c.text, "meshes/Broken");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[Mesh] 'meshes/Broken' refused")) << log.Joined();
    EXPECT_TRUE(log.Contains(c.fragment)) << log.Joined();
    // A refusal drops the whole mesh, including vertices that were valid on their own.
    EXPECT_EQ(mesh->vertexCount(), 0);
    EXPECT_EQ(mesh->triangleCount(), 0);
  }
}

// Imported models come like this; only painting needs a first UV set.
TEST(Mesh, ModelsWithoutUvSetsOrWithTrianglesOfNoAreaLoad) {
  LogCapture log;
  // Triangle 0-1-1 repeats a vertex and 0-1-3 lies on the x axis, so neither has area; both stay
  // in the list and count.
  auto mesh = LoadMesh(R"({"vertices": [[0,0,0],[1,0,0],[0,1,0],[2,0,0]], "triangles": [0,1,2, 0,1,1, 0,1,3]})");
  EXPECT_FALSE(log.Contains(LogLevel::Error, "")) << log.Joined();
  EXPECT_EQ(mesh->triangleCount(), 3);
  EXPECT_FALSE(mesh->HasUv());
  EXPECT_EQ(mesh->PointAtUv({0.2f, 0.2f}), std::nullopt);
  // Vertex 2 belongs to the first triangle alone, so its normal is that triangle's, (0, 0, 1).
  EXPECT_EQ(mesh->normals()[2], Vec3(0, 0, 1));
}

TEST(Mesh, RuntimeEditsRefuseWhatDoesNotFitAndCountVersions) {
  Mesh mesh("Edited");
  mesh.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  LogCapture log;
  // The version must move with accepted edits only: the four refusals below leave it unchanged and
  // log one message apiece with the mesh's name.
  uint64_t before = mesh.version();
  EXPECT_FALSE(mesh.SetTriangles({0, 1, 3}));
  EXPECT_FALSE(mesh.SetTriangles({0, 1}));
  EXPECT_FALSE(mesh.SetUv({{0, 0}}));
  EXPECT_FALSE(mesh.SetVertices({{0, 0, std::nanf("")}}));
  EXPECT_EQ(mesh.version(), before);
  EXPECT_EQ(log.Count("'Edited'"), 4u);
  EXPECT_TRUE(mesh.SetTriangles({0, 1, 2}));
  EXPECT_GT(mesh.version(), before);
  EXPECT_EQ(mesh.bounds().size(), Vec3(1, 1, 0));
  // The bounds above were right without a request, whereas normals are asked for explicitly here.
  mesh.RecalculateNormals();
  EXPECT_EQ(mesh.normals()[0], Vec3(0, 0, 1));
  // A vertex list of another length drops the per-vertex lists that no longer fit.
  mesh.SetUv({{0, 0}, {1, 0}, {0, 1}});
  mesh.SetVertices({{0, 0, 0}, {1, 0, 0}});
  EXPECT_TRUE(mesh.uv().empty());
  EXPECT_TRUE(mesh.normals().empty());
  // Clear empties the geometry and submeshes but leaves the name.
  mesh.Clear();
  EXPECT_EQ(mesh.vertexCount(), 0);
  EXPECT_EQ(mesh.subMeshCount(), 0);
  EXPECT_EQ(mesh.name(), "Edited");
}

TEST(Mesh, TangentsFollowTheFirstUvSet) {
  auto quad = MeshPrimitives::Quad();
  for (const Vec4& t : quad->tangents()) {
    EXPECT_NEAR(t.x, 1.0f, 1e-6f);  // u grows along +X
    // The w component carries handedness, +1 or -1, and either sign is accepted here.
    EXPECT_NEAR(std::fabs(t.w), 1.0f, 1e-6f);
  }
}

TEST(SkinnedMeshRenderer, BakeAppliesWeightedBlendShapesAndKeepsTheTargetsName) {
  Engine engine;
  auto mesh = LoadMesh(kQuadFile);
  auto& go = GameObject::Create("Bus");
  auto& skin = go.AddComponent<SkinnedMeshRenderer>();
  skin.SetSharedMesh(mesh);
  LogCapture log;
  // The mesh has a single blend shape, so index 1 is outside; a weight that is not a number is
  // refused as well, unlike a finite one out of range, which is clamped.
  EXPECT_FALSE(skin.SetBlendShapeWeight(1, 50));
  EXPECT_FALSE(skin.SetBlendShapeWeight(0, std::nanf("")));
  EXPECT_TRUE(log.Contains("SkinnedMeshRenderer on 'Bus'"));

  struct Case {
    float weight, stored, z;
  };
  // Weights are percentages held within 0..100. With a delta of 2, weight 25 gives 0.25 * 2 = 0.5,
  // 130 is stored as 100 and gives 2, and -5 is stored as 0.
  for (auto c : {Case{0, 0, 0}, Case{25, 25, 0.5f}, Case{100, 100, 2}, Case{130, 100, 2}, Case{-5, 0, 0}}) {
    SCOPED_TRACE(c.weight);
    ASSERT_TRUE(skin.SetBlendShapeWeight(0, c.weight));
    EXPECT_EQ(skin.GetBlendShapeWeight(0), c.stored);
    Mesh baked("Baked Mesh");
    ASSERT_TRUE(skin.BakeMesh(baked));
    EXPECT_EQ(baked.name(), "Baked Mesh");
    // The shapes are already worked into the baked vertices, so the result carries none that could
    // be applied a second time.
    EXPECT_EQ(baked.blendShapeCount(), 0);
    EXPECT_EQ(baked.vertices()[0], Vec3(-0.5f, -0.5f, 0));
    EXPECT_NEAR(baked.vertices()[3].z, c.z, 1e-6f);
    // The lower edge stays at z = 0, so the depth of the bounds equals the lift and shows that
    // they were updated by the bake.
    EXPECT_NEAR(baked.bounds().size().z, c.z, 1e-6f);
    EXPECT_EQ(baked.uv(), mesh->uv());
  }
  EXPECT_EQ(mesh->vertices()[3].z, 0.0f);  // the shared mesh is never posed
}

TEST(MeshFilter, OwnMeshIsACopyMadeOnce) {
  Engine engine;
  auto shared = MeshPrimitives::Cube();
  auto& go = GameObject::Create("Tub");
  auto& filter = go.AddComponent<MeshFilter>();
  filter.SetSharedMesh(shared);
  auto own = filter.mesh();
  EXPECT_NE(own, shared);
  EXPECT_EQ(own->name(), "Cube");
  EXPECT_EQ(filter.mesh(), own);
  // After the first mesh() call the copy takes the shared slot too, so both getters agree.
  EXPECT_EQ(filter.sharedMesh(), own);
  // Keeps the vertex count and collapses every point to the origin, a change that would be plain
  // to see in the source cube if the data were shared.
  own->SetVertices(std::vector<Vec3>(own->vertices().size(), Vec3(0)));
  EXPECT_NE(shared->vertices()[0], Vec3(0));
}

}  // namespace
