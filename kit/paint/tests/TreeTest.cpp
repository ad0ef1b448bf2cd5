#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "kit/paint/DBW_Helper.h"
#include "kit/paint/DBW_Tree.h"
#include "platform/engine/Log.h"
#include "platform/render/MeshPrimitives.h"

namespace {

using engine::Mesh;
using engine::Vec2;
using engine::Vec3;
using kivo::DBW_Helper;
using kivo::DBW_Result;
using kivo::DBW_Tree;
using kivo::DBW_Triangle;

constexpr float kTol = 1e-5f;

void ExpectVec(const Vec3& got, const Vec3& want, float tol = kTol) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

DBW_Triangle Tri(Vec3 a, Vec3 b, Vec3 c) {
  DBW_Triangle t;
  t.PointA = a, t.PointB = b, t.PointC = c;
  return t;
}

// `count` separate unit triangles in the XZ plane side by side along X, triangle i with uv (i, 0) at A.
std::shared_ptr<Mesh> Strip(int count) {
  auto mesh = std::make_shared<Mesh>("Strip");
  std::vector<Vec3> v;
  std::vector<Vec2> uv;
  std::vector<int> tris;
  for (int i = 0; i < count; ++i) {
    const float x = static_cast<float>(i) * 2.0f;
    v.insert(v.end(), {{x, 0, 0}, {x, 0, 1}, {x + 1, 0, 0}});
    uv.insert(uv.end(), {{static_cast<float>(i), 0}, {0, 1}, {1, 0}});
    tris.insert(tris.end(), {i * 3, i * 3 + 1, i * 3 + 2});
  }
  mesh->SetVertices(v);
  mesh->SetUv(uv);
  mesh->SetTriangles(tris);
  return mesh;
}

// The 100 x 100 cell grid of 20,000 triangles, 10 x 10 wide, in a gentle wave of height.
std::shared_ptr<Mesh> WaveGrid() {
  auto mesh = engine::MeshPrimitives::Plane(10.0f, 10.0f, 100, 100);
  auto v = mesh->vertices();
  for (auto& p : v) p.y = 0.2f * std::sin(p.x * 0.9f) * std::cos(p.z * 0.7f);
  mesh->SetVertices(v);
  return mesh;
}

TEST(DBW_Tree, FourTrianglesMakeOneLeafAndFiveSplitTwoAndThree) {
  DBW_Tree four;
  four.SetMesh(Strip(4), 0);
  ASSERT_EQ(four.nodes.size(), 1u);
  EXPECT_FALSE(four.nodes[0]->Split);
  EXPECT_EQ(four.nodes[0]->TriangleCount, 4);
  // The list holds the mesh's triangles last first.
  EXPECT_EQ(four.triangles[0]->Coord1A, Vec2(3, 0));
  EXPECT_EQ(four.triangles[3]->Coord1A, Vec2(0, 0));
  EXPECT_EQ(four.nodes[0]->Bound.min(), Vec3(0, 0, 0));
  EXPECT_EQ(four.nodes[0]->Bound.max(), Vec3(7, 0, 1));

  DBW_Tree five;
  five.SetMesh(Strip(5), 0);
  ASSERT_EQ(five.nodes.size(), 3u);
  const auto& root = *five.nodes[0];
  EXPECT_TRUE(root.Split);
  EXPECT_EQ(root.PositiveIndex, 1);
  EXPECT_EQ(root.NegativeIndex, 2);
  EXPECT_EQ(five.nodes[1]->TriangleIndex, 0);
  EXPECT_EQ(five.nodes[1]->TriangleCount, 2);
  EXPECT_EQ(five.nodes[2]->TriangleIndex, 2);
  EXPECT_EQ(five.nodes[2]->TriangleCount, 3);
  EXPECT_FALSE(five.nodes[1]->Split);
  EXPECT_FALSE(five.nodes[2]->Split);
}

TEST(DBW_Tree, KeepsRebuildsOrClearsByMeshSubMeshAndForce) {
  DBW_Tree tree;
  auto mesh = Strip(6);
  tree.SetMesh(mesh, 0);
  const auto* root = tree.nodes[0].get();
  tree.SetMesh(mesh, 0);
  EXPECT_EQ(tree.nodes[0].get(), root) << "same mesh, sub-mesh and vertex count keep the tree";
  tree.SetMesh(mesh, 0, true);
  EXPECT_TRUE(tree.IsReady());
  EXPECT_EQ(tree.triangles.size(), 6u);

  tree.SetMesh(mesh, 5);  // clamped to the last sub-mesh
  EXPECT_EQ(tree.triangles.size(), 6u);
  tree.SetMesh(mesh, -1);  // no triangles: nothing to hit
  EXPECT_TRUE(tree.triangles.empty());
  EXPECT_EQ(tree.FindBetweenNearest({0.2f, 1, 0.2f}, {0.2f, -1, 0.2f}), nullptr);

  tree.SetMesh(nullptr, 0);
  EXPECT_FALSE(tree.IsReady());
  EXPECT_EQ(tree.mesh, nullptr);

  auto bare = std::make_shared<Mesh>("NoUv");
  bare->SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}});
  bare->SetTriangles({0, 1, 2});
  tree.SetMesh(bare, 0);
  EXPECT_FALSE(tree.IsReady()) << "a mesh without a first UV set cannot be searched";
}

TEST(DBW_Helper, SegmentTriangleCases) {
  const DBW_Triangle t = Tri({0, 0, 0}, {0, 0, 1}, {1, 0, 0});
  struct Case {
    const char* name;
    Vec3 start, end;
    bool hit;
    float distance01;
  };
  const Case cases[] = {
      {"through the inside", {0.25f, 1, 0.25f}, {0.25f, -1, 0.25f}, true, 0.5f},
      {"ending exactly on it", {0.25f, 1, 0.25f}, {0.25f, 0, 0.25f}, true, 1.0f},
      {"stopping short", {0.25f, 1, 0.25f}, {0.25f, 0.001f, 0.25f}, false, 0},
      {"starting on it", {0.25f, 0, 0.25f}, {0.25f, -1, 0.25f}, true, 0.0f},
      {"parallel in its plane", {-1, 0, 0.25f}, {2, 0, 0.25f}, false, 0},
      {"parallel above it", {-1, 0.5f, 0.25f}, {2, 0.5f, 0.25f}, false, 0},
      {"beside it", {0.9f, 1, 0.9f}, {0.9f, -1, 0.9f}, false, 0},
      {"from below", {0.25f, -1, 0.25f}, {0.25f, 1, 0.25f}, true, 0.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Vec3 w;
    float d = -1;
    EXPECT_EQ(DBW_Helper::IntersectBarycentric(c.start, c.end, t, w, d), c.hit);
    if (c.hit) {
      EXPECT_NEAR(d, c.distance01, kTol);
      ExpectVec(w, {0.5f, 0.25f, 0.25f});
    }
  }
  Vec3 w;
  float d;
  EXPECT_FALSE(DBW_Helper::IntersectBarycentric({0, 1, 0}, {0, -1, 0}, Tri({0, 0, 0}, {1, 0, 0}, {2, 0, 0}), w, d))
      << "a triangle of no area";
}

TEST(DBW_Helper, PerpendicularFootHoldsForEveryFacing) {
  // A horizontal triangle in both windings (facing straight up, then down), and the same shape stood
  // upright; a point over an edge counts as over the triangle.
  struct Case {
    const char* name;
    DBW_Triangle triangle;
    Vec3 point;
    bool over;
    Vec3 weights;
    float distanceSqr;
  };
  const Vec3 a{0, 0, 0}, b{0, 0, 1}, c{1, 0, 0};
  const Case cases[] = {
      {"up, inside", Tri(a, b, c), {0.25f, 2, 0.25f}, true, {0.5f, 0.25f, 0.25f}, 4},
      {"down, inside", Tri(a, c, b), {0.25f, -3, 0.25f}, true, {0.5f, 0.25f, 0.25f}, 9},
      {"up, over edge AC", Tri(a, b, c), {0.5f, 1, 0}, true, {0.5f, 0, 0.5f}, 1},
      {"up, over corner B", Tri(a, b, c), {0, 1, 1}, true, {0, 1, 0}, 1},
      {"up, outside", Tri(a, b, c), {0.8f, 1, 0.8f}, false, {}, 0},
      {"down, outside", Tri(a, c, b), {-0.1f, 1, 0.5f}, false, {}, 0},
      {"upright, inside", Tri({0, 0, 0}, {0, 1, 0}, {1, 0, 0}), {0.25f, 0.25f, -2}, true, {0.5f, 0.25f, 0.25f}, 4},
      {"upright, outside", Tri({0, 0, 0}, {0, 1, 0}, {1, 0, 0}), {0.8f, 0.8f, 1}, false, {}, 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    Vec3 w(-1);
    float d = -1;
    ASSERT_EQ(DBW_Helper::ClosestBarycentric(k.point, k.triangle, w, d), k.over);
    if (k.over) {
      ExpectVec(w, k.weights);
      EXPECT_NEAR(d, k.distanceSqr, kTol);
    }
  }
}

TEST(DBW_Helper, ClosestPointTakesTheFirstEdgeThePointLiesBeyond) {
  const DBW_Triangle t = Tri({0, 0, 0}, {0, 0, 1}, {1, 0, 0});  // facing up
  struct Case {
    const char* name;
    Vec3 point;
    Vec3 weights;
    float distanceSqr;
  };
  const Case cases[] = {
      {"beyond edge AB", {-1, 0, 0.25f}, {0.75f, 0.25f, 0}, 1},
      {"beyond edge BC", {1, 0, 1}, {0, 0.5f, 0.5f}, 0.5f},
      {"beyond edge CA", {0.5f, 0, -2}, {0.5f, 0, 0.5f}, 4},
      {"beyond corner A, AB first", {-1, 0, -1}, {1, 0, 0}, 2},
      {"over the inside", {0.25f, 1, 0.25f}, {0.5f, 0.25f, 0.25f}, 1},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    Vec3 w;
    EXPECT_NEAR(DBW_Helper::ClosestBarycentric(k.point, t, w), k.distanceSqr, kTol);
    ExpectVec(w, k.weights);
  }
  EXPECT_FLOAT_EQ(DBW_Helper::ClosestBarycentric(Vec2(5, 5), Vec2(1, 1), Vec2(1, 1)), 0.5f);
  EXPECT_FLOAT_EQ(DBW_Helper::ClosestBarycentric(Vec2(3, 9), Vec2(0, 0), Vec2(4, 0)), 0.75f);
  EXPECT_FLOAT_EQ(DBW_Helper::ClosestBarycentric(Vec2(-3, 9), Vec2(0, 0), Vec2(4, 0)), 0.0f);
  EXPECT_TRUE(DBW_Helper::PointLeftOfLine({0, 0}, {1, 0}, {0.5f, 1}));
  EXPECT_TRUE(DBW_Helper::PointLeftOfLine({0, 0}, {1, 0}, {0.5f, 0}));
  EXPECT_FALSE(DBW_Helper::PointLeftOfLine({0, 0}, {1, 0}, {0.5f, -1}));
}

// Two triangles sharing the diagonal of the unit square; a segment through the diagonal hits both at
// the same distance, and a point over the diagonal is as near to both.
TEST(DBW_Tree, TiesGoToTheFirstTestedForSegmentsAndTheLastTestedForPoints) {
  auto mesh = std::make_shared<Mesh>("Square");
  mesh->SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}});
  mesh->SetUv({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  mesh->SetTriangles({0, 1, 2, 0, 2, 3});
  DBW_Tree tree;
  tree.SetMesh(mesh, 0);
  // One leaf: the list holds mesh triangle 1 then 0, and the search tests from the last, so mesh
  // triangle 0 is tested first.
  const DBW_Triangle* first = tree.triangles[1].get();
  const DBW_Triangle* second = tree.triangles[0].get();

  DBW_Result* between = tree.FindBetweenNearest({0.5f, 1, 0.5f}, {0.5f, -1, 0.5f});
  ASSERT_NE(between, nullptr);
  EXPECT_EQ(between->Triangle, first);
  EXPECT_EQ(tree.FindBetweenAll({0.5f, 1, 0.5f}, {0.5f, -1, 0.5f}).size(), 2u);

  DBW_Result* nearest = tree.FindNearest({0.5f, 1, 0.5f}, 2.0f);
  ASSERT_NE(nearest, nullptr);
  EXPECT_EQ(nearest->Triangle, second);
  EXPECT_NEAR(nearest->Distance01, 0.5f, kTol);
  DBW_Result* perpendicular = tree.FindPerpendicularNearest({0.5f, 1, 0.5f}, 2.0f);
  ASSERT_NE(perpendicular, nullptr);
  EXPECT_EQ(perpendicular->Triangle, second);
  EXPECT_EQ(tree.FindPerpendicularAll({0.5f, 1, 0.5f}, 2.0f).size(), 2u);
  EXPECT_EQ(tree.FindPerpendicularAll({0.5f, 1, 0.5f}, 0.99f).size(), 0u);
  EXPECT_EQ(tree.FindNearest({0.5f, 1, 0.5f}, 0.0f), nullptr);

  // A hit's texture coordinates come from its weights.
  DBW_Result* hit = tree.FindBetweenNearest({0.25f, 1, 0.75f}, {0.25f, -1, 0.75f});
  ASSERT_NE(hit, nullptr);
  EXPECT_NEAR(hit->UV1().x, 0.25f, kTol);
  EXPECT_NEAR(hit->UV1().y, 0.75f, kTol);
  EXPECT_EQ(hit->GetUV(kivo::DBW_CoordType::UV2), Vec2(0.0f));
  EXPECT_NEAR(hit->Point().x, 0.25f, kTol);
}

// Three copies of one triangle stacked one unit apart (one leaf): from beside each in turn, both point
// searches return that one, whether the search tests it first, in between or last.
TEST(DBW_Tree, PointSearchesReturnTheNearestOfTrianglesAtDifferentDistances) {
  auto mesh = std::make_shared<Mesh>("Stack");
  std::vector<Vec3> v;
  std::vector<Vec2> uv;
  std::vector<int> tris;
  for (int i = 0; i < 3; ++i) {
    const float y = static_cast<float>(i);
    v.insert(v.end(), {{0, y, 0}, {0, y, 1}, {1, y, 0}});
    uv.insert(uv.end(), {{0, 0}, {0, 1}, {1, 0}});
    tris.insert(tris.end(), {i * 3, i * 3 + 1, i * 3 + 2});
  }
  mesh->SetVertices(v);
  mesh->SetUv(uv);
  mesh->SetTriangles(tris);
  DBW_Tree tree;
  tree.SetMesh(mesh, 0);
  ASSERT_EQ(tree.nodes.size(), 1u);

  struct Case {
    float height;   // of the point over the triangles' inside
    float nearest;  // height of the nearest triangle
    float distance;
  };
  constexpr float kReach = 4.0f;  // every triangle is within reach
  for (const Case& c : {Case{-0.4f, 0, 0.4f}, Case{1.3f, 1, 0.3f}, Case{2.2f, 2, 0.2f}}) {
    SCOPED_TRACE("point at height " + std::to_string(c.height));
    const Vec3 point{0.25f, c.height, 0.25f};
    DBW_Result* nearest = tree.FindNearest(point, kReach);
    ASSERT_NE(nearest, nullptr);
    EXPECT_EQ(nearest->Triangle->PointA.y, c.nearest);
    EXPECT_NEAR(nearest->Distance01, c.distance / kReach, kTol);
    DBW_Result* perpendicular = tree.FindPerpendicularNearest(point, kReach);
    ASSERT_NE(perpendicular, nullptr);
    EXPECT_EQ(perpendicular->Triangle->PointA.y, c.nearest);
    EXPECT_NEAR(perpendicular->Distance01, c.distance / kReach, kTol);
  }
}

TEST(DBW_Tree, EachSearchReleasesThePreviousResults) {
  DBW_Tree tree;
  tree.SetMesh(Strip(3), 0);
  DBW_Result* first = tree.FindBetweenNearest({0.25f, 1, 0.25f}, {0.25f, -1, 0.25f});
  ASSERT_NE(first, nullptr);
  const float firstDistance = first->Distance01;
  const size_t releasedBefore = DBW_Result::ReleasedCount();
  EXPECT_EQ(tree.FindBetweenNearest({9, 1, 9}, {9, -1, 9}), nullptr);
  EXPECT_TRUE(DBW_Tree::results.empty());
  EXPECT_EQ(DBW_Result::ReleasedCount(), releasedBefore + 1);
  EXPECT_EQ(first->Distance01, firstDistance) << "a released result keeps its values";
  // And the next hit is handed the released object.
  EXPECT_EQ(tree.FindBetweenNearest({2.25f, 1, 0.25f}, {2.25f, -1, 0.25f}), first);
}

// A flat mesh has no depth: its cells along that axis are so thin that a segment entering a hair off the
// plane lies countless cells away. Tilted segments through a quad still find it.
TEST(DBW_Tree, TiltedSegmentsFindAFlatQuad) {
  DBW_Tree tree;
  tree.SetMesh(engine::MeshPrimitives::Quad(), 0);
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> place(-0.3f, 0.3f), tilt(-0.1f, 0.1f);
  for (int i = 0; i < 200; ++i) {
    const engine::Vec3 at{place(rng), place(rng), 0.0f};
    const engine::Vec3 lean{tilt(rng), tilt(rng), 0.4f};
    ASSERT_NE(tree.FindBetweenNearest(at - lean, at + lean), nullptr) << i;
  }
}

// The search that goes straight to the nearest hit answers exactly what testing every gathered
// candidate in order does, ties included: segments through grid vertices and edges, and across the
// cube's edges, hit several triangles at one distance.
TEST(DBW_Tree, NearestHitIsTheFirstStrictlyNearestOfAllHits) {
  struct Case {
    const char* name;
    std::shared_ptr<Mesh> mesh;
    float reach;    // segments run between random points of a cube this big around the origin
    float lattice;  // and, every third one, vertically through points of this lattice
  };
  const Case cases[] = {
      {"wave grid", WaveGrid(), 5.2f, 0.1f},
      {"sphere", engine::MeshPrimitives::Sphere(24, 16), 0.8f, 0.125f},
      {"cube", engine::MeshPrimitives::Cube(), 0.8f, 0.25f},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    DBW_Tree tree;
    tree.SetMesh(k.mesh, 0);
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> across(-k.reach, k.reach);
    std::uniform_int_distribution<int> onLattice(-4, 4);
    int hits = 0, ties = 0;
    for (int i = 0; i < 3000; ++i) {
      Vec3 start{across(rng), across(rng), across(rng)}, end{across(rng), across(rng), across(rng)};
      if (i % 3 == 0) {
        const float x = static_cast<float>(onLattice(rng)) * k.lattice,
                    z = static_cast<float>(onLattice(rng)) * k.lattice;
        start = {x, k.reach, z}, end = {x, -k.reach, z};
      }
      const DBW_Triangle* expected = nullptr;
      float best = 2;
      int atBest = 0;
      for (const auto& r : tree.FindBetweenAll(start, end)) {
        if (r->Distance01 < best) best = r->Distance01, expected = r->Triangle, atBest = 0;
        atBest += r->Distance01 == best ? 1 : 0;
      }
      ties += atBest > 1 ? 1 : 0;
      DBW_Result* nearest = tree.FindBetweenNearest(start, end);
      ASSERT_EQ(nearest ? nearest->Triangle : nullptr, expected) << "segment " << i;
      if (nearest) {
        ++hits;
        EXPECT_EQ(nearest->Distance01, best);
      }
    }
    EXPECT_GT(hits, 300);
    EXPECT_GT(ties, 10) << "the fixture should hit shared edges";
  }
}

}  // namespace
