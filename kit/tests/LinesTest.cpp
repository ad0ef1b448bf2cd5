/*
 * Builds line meshes and a recorded line and checks their geometry. SimpleLine turns points, width
 * and colour into a mesh and a material; the tests count its triangles and vertices, check which
 * way they turn and measure the outline. LineController takes points one at a time, and the last
 * test follows them into its renderer and edge collider.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "kit/LineController.h"
#include "kit/SimpleLine.h"
#include "kit/tests/KitFixture.h"

namespace {

using namespace engine;

class Lines : public kittest::KitScene {
 protected:
  kivo::SimpleLine& Line(std::vector<Vec2> points) {
    auto& o = GameObject::Create("Line");
    o.SetActive(false);
    auto& line = o.AddComponent<kivo::SimpleLine>();
    o.SetActive(true);
    line.SetPoints(std::move(points));
    return line;
  }
};

// Signed area in the x/y plane: negative turns clockwise as the camera (looking down +Z) sees it.
float SignedArea(const Vec3& a, const Vec3& b, const Vec3& c) {
  // For (0, 0), (0, 1), (1, 0) this gives 0.5 * (0 * 0 - 1 * 1) = -0.5, a clockwise turn.
  return 0.5f * ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
}

TEST_F(Lines, AStraightABentAndAFoldedLineShareTheirCornersAndAllTurnOneWay) {
  struct Case {
    const char* name;
    std::vector<Vec2> points;
    int triangles;  // segments x 2, caps of 6, joins by their angle
    int vertices;
    float width = 0.05f;
  };
  // Caps and joins are cut in steps of 30 degrees: a half-disc cap needs 180 / 30 = 6 triangles, a
  // right-angle join 3 and a fold 6, while a straight join still gets 1. The left turn thus has 4
  // + 6 + 3 + 6 = 19. Without width each cap shrinks to 1 triangle and the coinciding corners
  // merge into one vertex per point.
  const Case cases[] = {
      {"two points", {{0, 0}, {1, 0}}, 2 + 6 + 6, 16},
      {"straight", {{0, 0}, {1, 0}, {2, 0}}, 4 + 6 + 1 + 6, 19},
      {"left turn", {{0, 0}, {1, 0}, {1, 1}}, 4 + 6 + 3 + 6, 23},
      {"right turn", {{0, 0}, {1, 0}, {1, -1}}, 4 + 6 + 3 + 6, 23},
      {"folded back", {{0, 0}, {1, 0}, {0.5f, 0}}, 4 + 6 + 6 + 6, 24},
      {"no width, from -0", {{-0.0f, 0}, {1, 0}}, 2 + 1 + 1, 2, 0.0f},  // -0 and +0 are one place
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& line = Line(c.points);
    line.SetWidth(c.width);
    auto mesh = line.mesh();
    const auto& v = mesh->vertices();
    auto t = mesh->triangles();
    EXPECT_EQ(static_cast<int>(t.size()) / 3, c.triangles) << c.name;
    EXPECT_EQ(mesh->vertexCount(), c.vertices) << c.name;
    for (const Vec3& p : v) EXPECT_TRUE(math::IsFinite(p)) << c.name;
    // The small tolerance lets triangles without area pass, as in the line of no width.
    for (size_t i = 0; i + 2 < t.size(); i += 3)
      EXPECT_LE(SignedArea(v[t[i]], v[t[i + 1]], v[t[i + 2]]), 1e-9f) << c.name << " triangle " << i / 3;
    if (c.points.back() == Vec2(1, 1)) {
      // A left turn is rounded on its outer (right-hand) corner, in steps of 30 degrees.
      Vec3 outer(1 + 0.025f * std::cos(math::kDeg2Rad * 30), -0.025f * std::sin(math::kDeg2Rad * 30), 0);
      // The outer rim runs around (1, 0) from -90 to 0 degrees at half the width, 0.025. Its point
      // at -30 degrees lies between the corners of the two segments, so it is there only if the
      // join is rounded.
      EXPECT_TRUE(std::any_of(v.begin(), v.end(), [&](const Vec3& p) { return glm::distance(p, outer) < 1e-6f; }));
    }
    line.gameObject().SetActive(false);
  }
}

TEST_F(Lines, TwoPointsMakeARectangleWithHalfDiscEnds) {
  auto& line = Line({{0, 0}, {1, 0}});
  const Bounds& b = line.mesh()->bounds();
  EXPECT_NEAR(b.min().x, -0.025f, 1e-6f);
  EXPECT_NEAR(b.max().x, 1.025f, 1e-6f);
  EXPECT_NEAR(b.min().y, -0.025f, 1e-6f);
  EXPECT_NEAR(b.max().y, 0.025f, 1e-6f);
  for (const Vec3& p : line.mesh()->vertices()) {
    // Beyond an end the distance is taken from that end point, between the ends from the axis, so
    // one bound checks the discs and the rectangle alike.
    float fromEnd = p.x < 0 ? glm::length(p) : p.x > 1 ? glm::length(p - Vec3(1, 0, 0)) : std::fabs(p.y);
    EXPECT_LE(fromEnd, 0.025f + 1e-6f);
  }
  // A single point has no segment, so the mesh built before must be emptied.
  line.SetPoints({{0, 0}});
  EXPECT_EQ(line.mesh()->vertexCount(), 0);
  EXPECT_EQ(line.mesh()->triangles().size(), 0u);
}

TEST_F(Lines, TheColourGoesToTheMaterialAndLeavesTheMeshAlone) {
  auto& line = Line({{0, 0}, {1, 1}});
  EXPECT_EQ(line.meshRenderer().sharedMaterial(), line.material()) << "the default material";
  // An unchanged version shows that a new colour does not rebuild the mesh.
  uint64_t version = line.mesh()->version();
  line.SetColor({1, 0, 0, 1});
  EXPECT_EQ(line.mesh()->version(), version);
  EXPECT_EQ(line.material()->color(), (Color{1, 0, 0, 1}));
  auto crayon = std::make_shared<Material>();
  line.SetMaterial(crayon);
  EXPECT_EQ(line.meshRenderer().sharedMaterial(), crayon);
  EXPECT_EQ(crayon->color(), (Color{1, 0, 0, 1}));
  line.SetWidth(0.5f);
  // The line rises at 45 degrees, so the cap has rim points at 45, 75 and 105 degrees; the highest
  // are 15 off the vertical, at 1 + 0.25 * cos 15, about 1.241.
  EXPECT_NEAR(line.mesh()->bounds().max().y, 1 + 0.25f * std::cos(15 * math::kDeg2Rad), 1e-5f)
      << "the rim point nearest the top";
}

TEST_F(Lines, TheRecorderKeepsItsSpacingAndFeedsRendererAndCollider) {
  auto& o = GameObject::Create("Drawn");
  auto& recorder = o.AddComponent<kivo::LineController>();
  recorder.linerender = &o.AddComponent<LineRenderer>();
  recorder.linecol = &o.AddComponent<EdgeCollider2D>();
  recorder.distance = 0.5f;
  recorder.UpadateLine({0, 0, 0});
  EXPECT_EQ(recorder.linerender->positionCount(), 1);
  EXPECT_EQ(recorder.linecol->points(), (std::vector<Vec2>{{-0.5f, 0}, {0.5f, 0}})) << "untouched below 2 points";
  recorder.UpadateLine({0.5f, 0, 0});  // exactly the spacing: not farther
  recorder.UpadateLine({0.3f, 0.3f, 0});
  EXPECT_EQ(recorder.points->size(), 1u);
  // Spacing is measured from the last point kept: this one is 0.6 from (0, 0), though only about
  // 0.42 from the refused (0.3, 0.3).
  recorder.UpadateLine({0.6f, 0, 0});
  // The renderer keeps z = 2, while the recorded points and the collider are flat.
  recorder.UpadateLine({0.6f, 0.7f, 2});
  EXPECT_EQ(recorder.points, (std::vector<Vec2>{{0, 0}, {0.6f, 0}, {0.6f, 0.7f}}));
  EXPECT_EQ(recorder.linerender->positionCount(), 3);
  EXPECT_EQ(recorder.linerender->GetPosition(2), Vec3(0.6f, 0.7f, 2));
  EXPECT_EQ(recorder.linecol->points(), *recorder.points);
  recorder.green = std::make_shared<Material>();
  recorder.ChangetoGreen();
  EXPECT_EQ(recorder.linerender->sharedMaterial(), recorder.green);
}

}  // namespace
