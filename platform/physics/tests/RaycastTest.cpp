/*
 * Checks what physics queries report: the nearest or all hits along a ray, and the colliders
 * within a sphere. Tests place shapes at simple coordinates so that distances, normals and texture
 * coordinates can be worked out by hand. Most query without running a frame first, so they also
 * rely on queries picking up new shapes, moved transforms and edited meshes by themselves. Rays
 * usually start at z = -5 and look along +Z, so surfaces meant to be hit must face -Z.
 */
#include "platform/physics/tests/PhysicsFixture.h"
#include "platform/render/MeshPrimitives.h"

using namespace physicstest;

namespace {

using Raycasts = PhysicsTest;

// A quad of two sub-meshes (one triangle each), the second UV set at half scale.
std::shared_ptr<Mesh> TwoPartQuad() {
  auto mesh = std::make_shared<Mesh>("Canvas");
  mesh->SetVertices({{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}});
  mesh->SetUv({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
  // Half scale makes the two sets differ everywhere except at the origin, so a hit that reads the
  // wrong set is noticed.
  mesh->SetUv2({{0, 0}, {0.5f, 0}, {0, 0.5f}, {0.5f, 0.5f}});
  // The vertex order decides the facing: edge 0 to 2 crossed with edge 0 to 3 points along -Z,
  // towards the rays. Swapping two indices would make the rays miss.
  mesh->SetTriangles({0, 2, 3}, 0);  // upper left, facing -Z
  mesh->SetTriangles({0, 3, 1}, 1);  // lower right
  return mesh;
}

TEST_F(Raycasts, MeshHitReportsTriangleAndBothUvSetsForATableOfPoints) {
  auto& quad = Object("Canvas", {1, 0, 0});
  // Scale 2 and the offset of 1 map world x to u = x / 2 and world y to v = (y + 1) / 2. The point
  // (1.5, -0.5) gives (0.75, 0.25) in the first set and (0.375, 0.125) in the second.
  quad.transform().SetLocalScale({2, 2, 1});
  auto& collider = quad.AddComponent<MeshCollider>();
  collider.SetSharedMesh(TwoPartQuad());
  struct Case {
    Vec2 world;  // x, y on the quad (which spans x 0..2, y -1..1)
    Vec2 uv;
    // Counted across the sub-meshes, so the single triangle of sub-mesh 1 is number 1. A value of
    // -1 skips the check for points on the diagonal, where u equals v.
    int triangle;
  };
  Case cases[] = {
      {{1.0f, 0.0f}, {0.5f, 0.5f}, -1},  // on the shared edge: either triangle
      {{1.5f, -0.5f}, {0.75f, 0.25f}, 1},    {{0.2f, 0.8f}, {0.1f, 0.9f}, 0},    {{1.98f, 0.98f}, {0.99f, 0.99f}, -1},
      {{0.02f, -0.98f}, {0.01f, 0.01f}, -1}, {{1.9f, -0.9f}, {0.95f, 0.05f}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.world.x << ", " << c.world.y);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({c.world.x, c.world.y, -5}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.collider.get(), &collider);
    EXPECT_NEAR(hit.distance, 5.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(hit.point, Vec3(c.world, 0)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(hit.normal, Vec3(0, 0, -1)), 0.0f, 1e-5f);
    EXPECT_NEAR(hit.textureCoord.x, c.uv.x, 1e-4f);
    EXPECT_NEAR(hit.textureCoord.y, c.uv.y, 1e-4f);
    EXPECT_NEAR(hit.textureCoord2.x, c.uv.x * 0.5f, 1e-4f);
    EXPECT_NEAR(hit.textureCoord2.y, c.uv.y * 0.5f, 1e-4f);
    if (c.triangle >= 0) {
      EXPECT_EQ(hit.triangleIndex, c.triangle);
    }
  }
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast(Ray({1, 0, 5}, {0, 0, -1}), hit)) << "triangles are hit from the side they face";
  EXPECT_FALSE(Physics::Raycast(Ray({3, 0, -5}, {0, 0, 1}), hit));
}

TEST_F(Raycasts, MeshColliderRebuildsWhenItsMeshChanges) {
  auto mesh = MeshPrimitives::Quad();
  Object("Canvas", {0, 0, 0}).AddComponent<MeshCollider>().SetSharedMesh(mesh);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray({0, 0, -5}, {0, 0, 1}), hit));
  EXPECT_NEAR(hit.distance, 5.0f, 1e-4f);
  auto moved = mesh->vertices();
  for (auto& v : moved) v.z = 1.0f;
  // The collider keeps the same mesh object and no frame is run, so the next query itself must
  // notice the new vertices. The surface moves from z = 0 to z = 1 and the distance from 5 to 6.
  mesh->SetVertices(moved);
  ASSERT_TRUE(Physics::Raycast(Ray({0, 0, -5}, {0, 0, 1}), hit));
  EXPECT_NEAR(hit.distance, 6.0f, 1e-4f);
}

TEST_F(Raycasts, PrimitivesGiveDistanceAndOutwardNormal) {
  auto& box = Box("Box", {0, 0, 0}, {1, 2, 1});
  // Scale multiplies the size: the box reaches 1 from its centre in x and y, so a ray starting 5
  // away travels 4. The ball below likewise grows from radius 0.5 to 1.
  box.transform().SetLocalScale({2, 1, 1});
  auto& ball = Ball("Ball", {0, 0, 10}, 0.5f);
  ball.transform().SetLocalScale({2, 2, 2});
  // Left at its default shape, which the table takes as 2 high with radius 0.5. At y = 0.9 the ray
  // meets the upper cap 0.4 above that cap's centre, so it hits 0.3 in front of the axis, at
  // distance 4.7. Dividing (0.4, -0.3) by the radius gives the normal (0.8, -0.6) in y and z.
  auto& capsule = Object("Capsule", {10, 0, 0}).AddComponent<CapsuleCollider>();
  struct Case {
    Ray ray;
    Collider* want;
    float distance;
    Vec3 normal;
  };
  Case cases[] = {
      {Ray({-5, 0, 0}, {1, 0, 0}), &box, 4.0f, {-1, 0, 0}},
      {Ray({0, 5, 0}, {0, -1, 0}), &box, 4.0f, {0, 1, 0}},
      {Ray({0, 0, 15}, {0, 0, -1}), &ball, 4.0f, {0, 0, 1}},
      {Ray({10, 5, 0}, {0, -1, 0}), &capsule, 4.0f, {0, 1, 0}},
      {Ray({5, 0.5f, 0}, {1, 0, 0}), &capsule, 4.5f, {-1, 0, 0}},
      {Ray({10, 0.9f, -5}, {0, 0, 1}), &capsule, 5.0f - std::sqrt(0.25f - 0.16f), {0, 0.8f, -0.6f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want->name());
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(c.ray, hit));
    EXPECT_EQ(hit.collider.get(), c.want);
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    EXPECT_NEAR(glm::distance(hit.normal, c.normal), 0.0f, 1e-4f);
    // Triangle and texture data belong to mesh hits; other shapes report -1 and zero.
    EXPECT_EQ(hit.triangleIndex, -1);
    EXPECT_EQ(hit.textureCoord, Vec2(0));
  }
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, -1, 0}), hit)) << "a ray from inside misses";
  // The face is 4 away, just beyond the 3.9 limit.
  EXPECT_FALSE(Physics::Raycast(Ray({-5, 0, 0}, {1, 0, 0}), hit, 3.9f));
}

TEST_F(Raycasts, LayersTriggersAllHitsAndSingleColliderCasts) {
  auto& near = Box("Near", {0, 0, 2}, {1, 1, 1});
  near.gameObject().SetLayer(3);
  auto& zone = Box("Zone", {0, 0, 4}, {1, 1, 1});
  zone.SetIsTrigger(true);
  auto& far = Box("Far", {0, 0, 6}, {1, 1, 1});
  Ray ray({0, 0, -5}, {0, 0, 1});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(ray, hit));
  EXPECT_EQ(hit.collider.get(), &near);
  // The mask has one bit per layer; clearing bit 3 hides the near box, and the trigger behind it
  // becomes the first hit.
  ASSERT_TRUE(Physics::Raycast(ray, hit, kInfinity, ~(1 << 3)));
  EXPECT_EQ(hit.collider.get(), &zone);
  ASSERT_TRUE(Physics::Raycast(ray, hit, kInfinity, ~(1 << 3), QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider.get(), &far);
  // This sets the default for queries that name no trigger rule. The later call that passes
  // Collide overrides it and finds all three boxes.
  Physics::SetQueriesHitTriggers(false);
  auto all = Physics::RaycastAll(ray);
  ASSERT_EQ(all.size(), 2u);
  // Hits are expected nearest first.
  EXPECT_EQ(all[0].collider.get(), &near);
  EXPECT_EQ(all[1].collider.get(), &far);
  EXPECT_EQ(Physics::RaycastAll(ray, kInfinity, kAllLayers, QueryTriggerInteraction::Collide).size(), 3u);
  // Against one collider alone, whatever stands in front of it.
  ASSERT_TRUE(far.Raycast(ray, hit, 1000));
  EXPECT_NEAR(hit.distance, 10.5f, 1e-4f);
  // The far box's front face is at z = 5.5, so it lies 10.5 from the ray's start and a limit of 10
  // falls short.
  EXPECT_FALSE(far.Raycast(ray, hit, 10));
  EXPECT_FALSE(far.Raycast(Ray({5, 5, 5}, {0, 1, 0}), hit, 1000));
}

TEST_F(Raycasts, QueriesSeeTransformsSetSinceTheLastStep) {
  auto& box = Box("Box", {0, 0, 0}, {1, 1, 1});
  engine.RunFrames(1);
  // No frame runs after this move, so the query must use the new pose: the front face is at 19.5,
  // which is 24.5 from the start.
  box.transform().SetPosition({0, 0, 20});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray({0, 0, -5}, {0, 0, 1}), hit));
  EXPECT_NEAR(hit.distance, 24.5f, 1e-4f);
}

TEST_F(Raycasts, OverlapSphereFindsCollidersWithinTheRadius) {
  Ball("Inside", {1, 0, 0});
  Box("Touching", {3, 0, 0}, {2, 2, 2});  // nearest face at x = 2
  Ball("Outside", {6, 0, 0});
  std::vector<std::string> names;
  // A collider exactly at the radius counts: the box's nearest face is 2 away. The outside ball
  // begins at 5.5.
  for (Collider* c : Physics::OverlapSphere({0, 0, 0}, 2.0f)) names.push_back(c->name());
  EXPECT_EQ(names, (std::vector<std::string>{"Inside", "Touching"}));
}

TEST_F(Raycasts, BadShapesAreRefusedWithTheObjectNamedAndImportedMeshesAreTaken) {
  // Capturing starts before the first shape exists, so a refusal is seen whether it is logged on
  // creation or at the query.
  LogCapture log;
  Box("Flat", {0, 0, 0}, {2, 0, 2});  // a plane of zero thickness is fine
  Box("Point", {0, 0, 5}, {0, 0, 0});
  Ball("Dot", {0, 0, 8}, 0.0f);
  // The offset puts the ray at (0.2, 0.2) in the triangle's own space, well inside its edges.
  auto& bare = Object("Bare", {-0.2f, -0.2f, 11}).AddComponent<MeshCollider>();
  auto noUv = std::make_shared<Mesh>("NoUv");
  noUv->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  noUv->SetTriangles({0, 2, 1});  // facing the ray
  bare.SetSharedMesh(noUv);
  auto sliver = MeshPrimitives::Quad();
  sliver->SetName("Sliver");
  auto tris = sliver->triangles();
  // Repeating vertex 0 gives a triangle without area. The quad's real triangles must still be hit.
  tris.insert(tris.end(), {0, 0, 1});  // a degenerate extra triangle
  sliver->SetTriangles(tris);
  Object("Slivered", {0, 0, 14}).AddComponent<MeshCollider>().SetSharedMesh(sliver);

  auto all = Physics::RaycastAll(Ray({0, 0, -5}, {0, 0, 1}));
  EXPECT_TRUE(log.Contains("BoxCollider on 'Point' refused: its size is zero"));
  EXPECT_TRUE(log.Contains("SphereCollider on 'Dot' refused"));
  EXPECT_FALSE(log.Contains("MeshCollider")) << "models without UV sets or with slivers are no fault";
  std::vector<std::string> names;
  for (const auto& h : all) names.push_back(h.collider->name());
  EXPECT_EQ(names, (std::vector<std::string>{"Flat", "Bare", "Slivered"}));
  // A mesh without texture coordinates still gives a full hit, with zero in their place.
  EXPECT_EQ(all[1].textureCoord, Vec2(0.0f));
  EXPECT_EQ(all[1].triangleIndex, 0);

  // A ray without a direction or with a NaN origin must report a miss.
  EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 0}), 10.0f));
  EXPECT_FALSE(Physics::Raycast(Ray({std::nanf(""), 0, 0}, {0, 0, 1}), 10.0f));
}

}  // namespace
