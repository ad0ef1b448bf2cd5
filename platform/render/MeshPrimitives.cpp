/*
 * Builds each shape by collecting vertices, normals, UVs and triangle indices in a Builder, which
 * hands them to a new Mesh at the end. Round bodies are given as rows of ProfilePoint that Revolve
 * sweeps around Y, while flat faces add their corners directly. No shape works out its own
 * winding: Triangle takes it from the vertex normals, so these must point outward before a
 * triangle uses them.
 */
#include "platform/render/MeshPrimitives.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

struct Builder {
  std::vector<Vec3> vertices;
  std::vector<Vec3> normals;
  std::vector<Vec2> uv;
  std::vector<int> triangles;

  int Add(const Vec3& p, const Vec3& n, const Vec2& t) {
    vertices.push_back(p);
    normals.push_back(n);
    uv.push_back(t);
    return static_cast<int>(vertices.size()) - 1;
  }
  // Adds the triangle wound so that its face normal agrees with its vertex normals.
  void Triangle(int a, int b, int c) {
    auto A = static_cast<size_t>(a), B = static_cast<size_t>(b), C = static_cast<size_t>(c);
    Vec3 face = glm::cross(vertices[B] - vertices[A], vertices[C] - vertices[A]);
    if (glm::dot(face, face) <= 0.0f) return;  // a pole's sliver
    // In Quad the first triangle 0, 1, 3 has the face (0, 0, 1) against three normals of (0, 0,
    // -1); the dot product is -3, so it is stored as 0, 3, 1.
    if (glm::dot(face, normals[A] + normals[B] + normals[C]) < 0.0f) std::swap(b, c);
    triangles.insert(triangles.end(), {a, b, c});
  }
  void QuadCells(int a, int b, int c, int d) {  // a-b along one side, c-d along the next row
    Triangle(a, b, d);
    Triangle(a, d, c);
  }
  std::shared_ptr<Mesh> Finish(std::string_view name) {
    auto mesh = std::make_shared<Mesh>(name);
    // Vertices go first because the other lists must match their count, and tangents last because
    // they need the UVs and triangles. The lists are moved out, so one Builder makes one mesh.
    mesh->SetVertices(std::move(vertices));
    mesh->SetNormals(std::move(normals));
    mesh->SetUv(std::move(uv));
    mesh->SetTriangles(std::move(triangles), 0);
    mesh->RecalculateTangents();
    return mesh;
  }
};

// A surface of revolution around Y from a profile of (radius, height, normal.xz-length, normal.y, v).
struct ProfilePoint {
  float radius, y, nr, ny, v;
};

void Revolve(Builder& b, const std::vector<ProfilePoint>& profile, int segments) {
  int base = static_cast<int>(b.vertices.size());
  // One vertex more than there are segments: the last lies where the first does but has u = 1
  // instead of 0, so the texture does not run backwards across the seam.
  int ring = segments + 1;
  for (const auto& p : profile) {
    for (int i = 0; i <= segments; ++i) {
      float u = static_cast<float>(i) / static_cast<float>(segments);
      float a = u * 2.0f * kPi;
      float c = std::cos(a), s = std::sin(a);
      b.Add({p.radius * c, p.y, p.radius * s}, glm::normalize(Vec3(p.nr * c, p.ny, p.nr * s)), {u, p.v});
    }
  }
  for (size_t r = 0; r + 1 < profile.size(); ++r) {
    for (int i = 0; i < segments; ++i) {
      // With 24 segments a row has 25 vertices, so from base 0 the cell r = 1, i = 2 joins 27 and
      // 28 to 52 and 53.
      int a = base + static_cast<int>(r) * ring + i;
      b.QuadCells(a, a + 1, a + ring, a + ring + 1);
    }
  }
}

// A fan around a centre vertex. The rim has vertices of its own with the cap's normal, which keeps
// the edge to the side wall hard; `up` only turns the normal, and Triangle winds the fan to match.
void Cap(Builder& b, float y, float radius, int segments, bool up) {
  Vec3 n(0.0f, up ? 1.0f : -1.0f, 0.0f);
  int centre = b.Add({0.0f, y, 0.0f}, n, {0.5f, 0.5f});
  int first = static_cast<int>(b.vertices.size());
  for (int i = 0; i <= segments; ++i) {
    float a = static_cast<float>(i) / static_cast<float>(segments) * 2.0f * kPi;
    float c = std::cos(a), s = std::sin(a);
    b.Add({radius * c, y, radius * s}, n, {0.5f + 0.5f * c, 0.5f + 0.5f * s});
  }
  for (int i = 0; i < segments; ++i) b.Triangle(centre, first + i, first + i + 1);
}

}  // namespace

std::shared_ptr<Mesh> MeshPrimitives::Quad() {
  Builder b;
  Vec3 n(0.0f, 0.0f, -1.0f);
  b.Add({-0.5f, -0.5f, 0.0f}, n, {0.0f, 0.0f});
  b.Add({0.5f, -0.5f, 0.0f}, n, {1.0f, 0.0f});
  b.Add({-0.5f, 0.5f, 0.0f}, n, {0.0f, 1.0f});
  b.Add({0.5f, 0.5f, 0.0f}, n, {1.0f, 1.0f});
  b.QuadCells(0, 1, 2, 3);
  return b.Finish("Quad");
}

std::shared_ptr<Mesh> MeshPrimitives::Plane(float width, float depth, int segmentsX, int segmentsZ) {
  // At least one cell each way, which also keeps the divisions by the segment counts away from
  // zero.
  segmentsX = std::max(1, segmentsX);
  segmentsZ = std::max(1, segmentsZ);
  Builder b;
  for (int z = 0; z <= segmentsZ; ++z) {
    for (int x = 0; x <= segmentsX; ++x) {
      float u = static_cast<float>(x) / static_cast<float>(segmentsX);
      float v = static_cast<float>(z) / static_cast<float>(segmentsZ);
      b.Add({(u - 0.5f) * width, 0.0f, (v - 0.5f) * depth}, {0.0f, 1.0f, 0.0f}, {u, v});
    }
  }
  int row = segmentsX + 1;
  for (int z = 0; z < segmentsZ; ++z)
    for (int x = 0; x < segmentsX; ++x)
      b.QuadCells(z * row + x, z * row + x + 1, (z + 1) * row + x, (z + 1) * row + x + 1);
  return b.Finish("Plane");
}

std::shared_ptr<Mesh> MeshPrimitives::Cube() {
  Builder b;
  const Vec3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const Vec3& n : axes) {
    // On the top and bottom faces the cross product with Y would be zero, so X is used. For n =
    // (1, 0, 0), u is (0, 0, -1) and v is (0, 1, 0), so the texture stands upright on the sides.
    Vec3 u = std::fabs(n.y) > 0.5f ? Vec3(1, 0, 0) : glm::cross(Vec3(0, 1, 0), n);
    Vec3 v = glm::cross(n, u);
    int a = b.Add(n * 0.5f - u * 0.5f - v * 0.5f, n, {0, 0});
    int c = b.Add(n * 0.5f + u * 0.5f - v * 0.5f, n, {1, 0});
    int d = b.Add(n * 0.5f - u * 0.5f + v * 0.5f, n, {0, 1});
    int e = b.Add(n * 0.5f + u * 0.5f + v * 0.5f, n, {1, 1});
    b.QuadCells(a, c, d, e);
  }
  return b.Finish("Cube");
}

std::shared_ptr<Mesh> MeshPrimitives::Sphere(int longitudeSegments, int latitudeSegments) {
  longitudeSegments = std::max(3, longitudeSegments);
  latitudeSegments = std::max(2, latitudeSegments);
  std::vector<ProfilePoint> profile;
  for (int j = 0; j <= latitudeSegments; ++j) {
    float v = static_cast<float>(j) / static_cast<float>(latitudeSegments);
    float phi = -kPi / 2.0f + v * kPi;
    float r = std::cos(phi), y = std::sin(phi);
    // (r, y) has length 1, so it is the normal as it stands and the position once halved. With 16
    // latitude segments, j = 8 gives phi 0: radius 0.5 at height 0, v 0.5.
    profile.push_back({0.5f * r, 0.5f * y, r, y, v});
  }
  Builder b;
  Revolve(b, profile, longitudeSegments);
  return b.Finish("Sphere");
}

std::shared_ptr<Mesh> MeshPrimitives::Cylinder(int segments) {
  segments = std::max(3, segments);
  Builder b;
  Revolve(b, {{0.5f, -1.0f, 1.0f, 0.0f, 0.0f}, {0.5f, 1.0f, 1.0f, 0.0f, 1.0f}}, segments);
  Cap(b, 1.0f, 0.5f, segments, true);
  Cap(b, -1.0f, 0.5f, segments, false);
  return b.Finish("Cylinder");
}

std::shared_ptr<Mesh> MeshPrimitives::Capsule(int segments, int capRings) {
  segments = std::max(3, segments);
  capRings = std::max(1, capRings);
  std::vector<ProfilePoint> profile;
  // Height 2 with radius 0.5: the straight part runs from -0.5 to 0.5.
  for (int j = 0; j <= capRings; ++j) {
    float phi = -kPi / 2.0f + static_cast<float>(j) / static_cast<float>(capRings) * (kPi / 2.0f);
    float r = std::cos(phi), y = std::sin(phi);
    float py = -0.5f + 0.5f * y;
    profile.push_back({0.5f * r, py, r, y, (py + 1.0f) / 2.0f});
  }
  // Begins at phi 0 again, where the lower half ended: the two equal rings at heights -0.5 and 0.5
  // bound the straight wall. Their v is 0.25 and 0.75, so v keeps following the height.
  for (int j = 0; j <= capRings; ++j) {
    float phi = static_cast<float>(j) / static_cast<float>(capRings) * (kPi / 2.0f);
    float r = std::cos(phi), y = std::sin(phi);
    float py = 0.5f + 0.5f * y;
    profile.push_back({0.5f * r, py, r, y, (py + 1.0f) / 2.0f});
  }
  Builder b;
  Revolve(b, profile, segments);
  return b.Finish("Capsule");
}

}  // namespace engine
