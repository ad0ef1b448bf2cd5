/*
 * Builds a thick polyline as a triangle mesh. Points, width and cap count go through a static
 * function that emits loose triangle corners, a quad per segment and a fan per point; equal
 * corners are then merged into shared vertices and uploaded. Changing the shape rebuilds the whole
 * mesh, while colour and material changes leave it alone. Filter, renderer, mesh and default
 * material are obtained on first use, so setters also work before the component is enabled.
 */
#include "kit/SimpleLine.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <unordered_map>

namespace kivo {
namespace {

using engine::Vec2;
using engine::Vec3;

const Vec3 kForward{0.0f, 0.0f, 1.0f};
const Vec3 kBack{0.0f, 0.0f, -1.0f};

// A zero vector stays zero, as the engine's normalisation does.
Vec3 Normalized(const Vec3& v) {
  float length = glm::length(v);
  // The threshold avoids dividing by a length near zero: two equal neighbouring points give a zero
  // side vector and a quad without area instead of NaN corners.
  return length > 1e-5f ? v / length : Vec3(0.0f);
}

// Half the width along (a - b) x forward: the left-hand normal of the travel from `a` to `b`.
Vec3 Side(const Vec2& a, const Vec2& b, float halfWidth) {
  // For a = (0, 0), b = (1, 0) and a half width of 0.5 this gives (0, 0.5, 0), which is left of
  // the travel.
  return Normalized(glm::cross(Vec3(a - b, 0.0f), kForward)) * halfWidth;
}

// Degrees from `from` to `to` about the back axis, sign(0) = +1. Parallel vectors give exactly 0 or
// 180, so a cap is always a whole half disc.
double SignedAngleAboutBack(const Vec3& from, const Vec3& to) {
  Vec3 c = glm::cross(from, to);
  double dot = glm::dot(from, to);
  double unsignedAngle = c == Vec3(0.0f)
                             ? (dot < 0.0 ? 180.0 : 0.0)
                             : std::atan2(static_cast<double>(glm::length(c)), dot) * (180.0 / std::numbers::pi);
  return glm::dot(kBack, c) >= 0.0f ? unsignedAngle : -unsignedAngle;
}

// Turns `v` by `degrees` about the back axis (clockwise in x/y); quarter turns are exact.
Vec3 Turn(const Vec3& v, double degrees) {
  double cosine, sine;
  double quarters = degrees / 90.0;
  if (quarters == std::floor(quarters)) {
    static constexpr double kCos[] = {1, 0, -1, 0}, kSin[] = {0, 1, 0, -1};
    // The double fmod brings negative turns into 0..3: -90 degrees is -1 quarter, which becomes 3,
    // so cosine 0 and sine -1. Computed values would carry rounding errors here, and cap corners
    // would no longer equal the segment corners they are merged with.
    int q = static_cast<int>(std::fmod(std::fmod(quarters, 4.0) + 4.0, 4.0));
    cosine = kCos[q];
    sine = kSin[q];
  } else {
    double radians = degrees * (std::numbers::pi / 180.0);
    cosine = std::cos(radians);
    sine = std::sin(radians);
  }
  return {static_cast<float>(v.x * cosine + v.y * sine), static_cast<float>(-v.x * sine + v.y * cosine), 0.0f};
}

// Exact equality of positions, -0 equal to +0.
struct PositionKey {
  std::size_t operator()(const Vec3& v) const {
    std::size_t h = 0;
    for (int i = 0; i < 3; ++i) {
      float f = v[i] + 0.0f;  // -0 becomes +0
      uint32_t bits;
      std::memcpy(&bits, &f, sizeof bits);
      h = h * 1000003u ^ bits;
    }
    return h;
  }
};

}  // namespace

void SimpleLine::Bind(engine::Fields& f) {
  f("_points", _points);
  f("_width", _width);
  f("_capCount", _capCount);
  f("_material", _material);
  f("_color", _color);
}

void SimpleLine::OnEnable() {
  Render();
}

void SimpleLine::SetPoints(std::vector<Vec2> points) {
  _points = std::move(points);
  UpdateMesh();
}

void SimpleLine::SetWidth(float width) {
  _width = width;
  UpdateMesh();
}

void SimpleLine::SetCapCount(int count) {
  _capCount = count;
  UpdateMesh();
}

void SimpleLine::SetColor(const engine::Color& color) {
  _color = color;
  UpdateColor();
}

std::shared_ptr<engine::Material> SimpleLine::material() {
  if (_material) return _material;
  if (!_defaultMaterial) _defaultMaterial = std::make_shared<engine::Material>("Sprites/Default");
  return _defaultMaterial;
}

void SimpleLine::SetMaterial(std::shared_ptr<engine::Material> material) {
  _material = std::move(material);
  UpdateMaterial();
}

engine::MeshFilter& SimpleLine::meshFilter() {
  // Looked up or added again whenever the reference is empty.
  if (!_meshFilter) _meshFilter = &GetOrAddComponent<engine::MeshFilter>();
  return *_meshFilter;
}

engine::MeshRenderer& SimpleLine::meshRenderer() {
  if (!_meshRenderer) _meshRenderer = &GetOrAddComponent<engine::MeshRenderer>();
  return *_meshRenderer;
}

std::shared_ptr<engine::Mesh> SimpleLine::mesh() {
  auto& filter = meshFilter();
  if (!filter.sharedMesh()) filter.SetSharedMesh(std::make_shared<engine::Mesh>());
  _mesh = filter.sharedMesh();
  return _mesh;
}

void SimpleLine::Render() {
  UpdateMesh();
  UpdateMaterial();
}

std::vector<Vec3> SimpleLine::Triangles(const std::vector<Vec2>& points, float width, int capCount) {
  std::vector<Vec3> corners;
  if (points.size() < 2) return corners;
  float half = width * 0.5f;
  for (size_t a = 0; a + 1 < points.size(); ++a) {
    Vec3 p(points[a], 0.0f), q(points[a + 1], 0.0f);
    Vec3 n = Side(points[a], points[a + 1], half);
    // Two triangles, both clockwise in x/y like the fans below, so the whole line faces one way.
    corners.insert(corners.end(), {p + n, q + n, q - n, p + n, q - n, p - n});
  }
  for (size_t i = 0; i < points.size(); ++i) {
    const Vec2& c = points[i];
    // An end point uses its only neighbour on both sides. The two side vectors are then opposite,
    // the angle is 180, and the join becomes a round cap.
    const Vec2& next = i + 1 < points.size() ? points[i + 1] : points[i - 1];
    const Vec2& previous = i == 0 ? points[1] : points[i - 1];
    Vec3 from = Side(next, c, half);
    Vec3 r = Side(c, previous, half);
    double angle = SignedAngleAboutBack(from, r);
    Vec3 start = from;
    // A negative angle means the line bends to the right and the gap opens on its left. Starting
    // from -r and turning clockwise by the positive angle fills that side.
    if (angle < 0.0) {
      start = -r;
      angle = -angle;
    }
    // With a cap count of 5, a half disc of 180 degrees gets 6 triangles and a 90 degree bend gets
    // 3 (2.5 cut to 2, plus 1). A straight joint still gets one, without area.
    int k = static_cast<int>(angle * capCount / 180.0) + 1;
    Vec3 centre(c, 0.0f);
    for (int j = 0; j < k; ++j)
      corners.insert(corners.end(),
                     {centre + Turn(start, angle * j / k), centre + Turn(start, angle * (j + 1) / k), centre});
  }
  return corners;
}

void SimpleLine::UpdateMesh() {
  auto target = mesh();
  std::vector<Vec3> corners = Triangles(_points, _width, _capCount);
  std::vector<Vec3> vertices;
  std::vector<int> indices;
  indices.reserve(corners.size());
  std::unordered_map<Vec3, int, PositionKey> known;
  for (const Vec3& corner : corners) {
    // The next free index is stored only if the corner is new; otherwise the earlier index is
    // reused, so a quad's six corners need four vertices.
    auto [it, added] = known.try_emplace(corner, static_cast<int>(vertices.size()));
    if (added) vertices.push_back(corner);
    indices.push_back(it->second);
  }
  target->Clear();
  target->SetVertices(std::move(vertices));
  target->SetTriangles(std::move(indices));
  target->RecalculateNormals();
  target->RecalculateBounds();
  target->RecalculateTangents();
}

void SimpleLine::UpdateMaterial() {
  meshRenderer().SetSharedMaterial(material());
  // A newly set material carries its own colour, so the line's colour is applied again.
  UpdateColor();
}

void SimpleLine::UpdateColor() {
  material()->SetColor(_color);
}

}  // namespace kivo
