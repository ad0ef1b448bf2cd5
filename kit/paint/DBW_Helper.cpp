/*
 * Static functions that pass their results through return values and out parameters; the one thing
 * kept between calls is a shared clear material. A surface coordinate is tiled, wrapped and
 * rounded to a pixel, while a stamp's place, size and angle are folded into one matrix. The
 * triangle tests work in barycentric weights: side tests decide where a point lies, the weights
 * are solved, and the weights are turned back into a point to measure distance. Material changes
 * copy the renderer's list, edit the copy and hand the whole list back.
 */
#include "kit/paint/DBW_Helper.h"

#include <cmath>
#include <limits>

#include "kit/paint/DBW_Tree.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Fields.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace kivo {

using engine::Vec2;
using engine::Vec3;

void BindRowList(engine::Fields& f, std::string_view name, DBW_RowList& list) {
  // The list is bound by reference, so a vector has to exist before the dereference below, even
  // when there is nothing in it yet.
  if (!list) list = std::make_shared<std::vector<int32_t>>();
  f(name, *list);
}

void BindGroupMask(engine::Fields& f, std::string_view name, DBW_GroupMask& mask) {
  // The mask travels through a plain int32_t and is assigned back afterwards, so one function
  // serves both directions: reading changes the local value, writing leaves it as it was.
  int32_t value = mask;
  f(name, value);
  mask = value;
}

namespace {

// The smallest positive float: the tolerance the segment test allows below 0.
constexpr float kEpsilon = std::numeric_limits<float>::denorm_min();

float Repeat01(float t) {
  return std::clamp(t - std::floor(t), 0.0f, 1.0f);
}

// With size 4, 0.7 becomes 2.8 and so pixel 3, while 0.95 becomes 3.8, rounds to 4 and is clamped
// back to 3. Values near 1 therefore stay on the last pixel instead of wrapping to 0. The size
// must be at least 1, or the clamp bounds cross.
int NearestPixel(float t, int size) {
  const float nearest = std::nearbyint(t * static_cast<float>(size));  // halves go to the even pixel
  return static_cast<int>(std::clamp(nearest, 0.0f, static_cast<float>(size - 1)));
}

// Projects the point on the segment's line and clamps to its ends. From 0 to 4 on one axis, a
// point at 1 gives 1 * 4 / 16 = 0.25. The length check comes first because the projection divides
// by the squared length. Serves both Vec2 and Vec3.
template <typename V>
float SegmentParameter(const V& point, const V& start, const V& end) {
  const V d = end - start;
  const float lengthSqr = glm::dot(d, d);
  if (lengthSqr == 0.0f) return 0.5f;
  return engine::math::Clamp01(glm::dot(point - start, d / lengthSqr));
}

// Which side of edge s→e the point lies on, seen along the triangle's face direction: positive inside,
// 0 on the edge's line. Works in 3D, so it holds for a triangle facing any way.
float EdgeSide(const Vec3& face, const Vec3& s, const Vec3& e, const Vec3& p) {
  // Height above the plane drops out of the result. With A (0,0,0), B (1,0,0), C (0,1,0) the face
  // is (0,0,1), and the point (0.2, 0.3, 5) gives 0.3 for edge AB, the same as it would at height
  // 0.
  return glm::dot(face, glm::cross(e - s, p - s));
}

// Weights of the point's foot on the triangle's plane, by dot products of in-plane vectors.
Vec3 PlaneWeights(const Vec3& p, const DBW_Triangle& t) {
  const Vec3 e0 = t.PointB - t.PointA, e1 = t.PointC - t.PointA, e2 = p - t.PointA;
  const float d00 = glm::dot(e0, e0), d01 = glm::dot(e0, e1), d11 = glm::dot(e1, e1);
  const float d20 = glm::dot(e2, e0), d21 = glm::dot(e2, e1);
  // The determinant is the squared length of the cross product of the two edges, so it vanishes
  // for a triangle of no area. Reciprocal then yields 0 and the weights fall back to (1, 0, 0),
  // corner A, rather than infinities.
  const float inv = DBW_Helper::Reciprocal(d00 * d11 - d01 * d01);
  const float v = (d11 * d20 - d01 * d21) * inv;
  const float w = (d00 * d21 - d01 * d20) * inv;
  return {1.0f - v - w, v, w};
}

// Rebuilds the point from its weights, so the result covers height above the plane as well as any
// sideways gap to an edge. It stays squared, which is enough for comparing distances and saves a
// root.
float DistanceSqr(const Vec3& p, const DBW_Triangle& t, const Vec3& w) {
  const Vec3 q = t.PointA * w.x + t.PointB * w.y + t.PointC * w.z;
  const Vec3 d = p - q;
  return glm::dot(d, d);
}

}  // namespace

// --- Pixels and stamps ---

Vec2 DBW_Helper::CalculatePixelFromCoord(const Vec2& uv, const Vec2& tiling, const Vec2& offset, int width,
                                         int height) {
  // Tiling and offset come before the wrap, since they can push the coordinate out of 0..1: 0.75 *
  // 2 + 0.1 = 1.6 wraps to 0.6, which is pixel 6 on a width of 10.
  const float u = Repeat01(uv.x * tiling.x + offset.x);
  const float v = Repeat01(uv.y * tiling.y + offset.y);
  return {static_cast<float>(NearestPixel(u, width)), static_cast<float>(NearestPixel(v, height))};
}

DBW_Matrix DBW_Helper::CreateMatrix(const Vec2& position, const Vec2& size, float angle) {
  // The rightmost factor acts first: scale the unit square, centre it on the origin, turn it, then
  // move it. Centring before turning makes it spin about its middle. At position (10, 10), size
  // (4, 2), angle 0, corner (0, 0) lands on (8, 9) and (1, 1) on (12, 11); (0.5, 0.5) lands on the
  // position at any angle.
  return DBW_Matrix::Translation(position) * DBW_Matrix::Rotation(angle) *
         DBW_Matrix::Translation(-size.x * 0.5f, -size.y * 0.5f) * DBW_Matrix::Scaling(size);
}

Vec2 DBW_Helper::GetUV(const engine::RaycastHit& hit, DBW_CoordType coord) {
  switch (coord) {
    case DBW_CoordType::UV1:
      return hit.textureCoord;
    case DBW_CoordType::UV2:
      return hit.textureCoord2;
  }
  return Vec2(0.0f);
}

// --- Textures ---

engine::TextureFormat DBW_Helper::GetTextureFormat(DBW_Format format) {
  switch (format) {
    case DBW_Format::TruecolorRGBA:
      return engine::TextureFormat::RGBA32;
    case DBW_Format::TruecolorRGB:
      return engine::TextureFormat::RGB24;
    case DBW_Format::TruecolorA:
      return engine::TextureFormat::A8;
  }
  return engine::TextureFormat::None;
}

// Accepts the three formats GetTextureFormat can return for its named cases, plus two other 32-bit
// channel orders. The None it returns for other values is refused here.
bool DBW_Helper::IsWritableFormat(engine::TextureFormat format) {
  using engine::TextureFormat;
  return format == TextureFormat::A8 || format == TextureFormat::RGB24 || format == TextureFormat::RGBA32 ||
         format == TextureFormat::ARGB32 || format == TextureFormat::BGRA32;
}

std::shared_ptr<engine::Texture2D> DBW_Helper::CreateTexture(int width, int height, engine::TextureFormat format,
                                                             bool mipMaps) {
  if (width < 1 || height < 1) return nullptr;
  auto texture = std::make_shared<engine::Texture2D>(width, height, format, mipMaps);
  if (texture->width() == 0) return nullptr;  // refused (and logged) by the texture
  return texture;
}

// With apply off, calling Apply is left to the caller, so a clear and the writes after it can
// share one.
void DBW_Helper::ClearTexture(engine::Texture2D* texture, const engine::Color& color, bool apply) {
  if (!texture) return;
  texture->Clear(color);
  if (apply) texture->Apply();
}

// --- Materials and meshes ---

namespace {
engine::Renderer* RendererOf(engine::GameObject* gameObject) {
  return gameObject ? gameObject->GetComponent<engine::Renderer>() : nullptr;
}
// Callers index the material list right after this check. A slot that exists may still hold null:
// GetMaterial passes that on, while CloneMaterial has to test for it before copying.
bool HasSlot(engine::Renderer* renderer, int index) {
  return renderer && index >= 0 && static_cast<size_t>(index) < renderer->sharedMaterials().size();
}
}  // namespace

std::shared_ptr<engine::Material> DBW_Helper::GetMaterial(engine::GameObject* gameObject, int materialIndex) {
  engine::Renderer* renderer = RendererOf(gameObject);
  if (!HasSlot(renderer, materialIndex)) return nullptr;
  return renderer->sharedMaterials()[static_cast<size_t>(materialIndex)];
}

std::shared_ptr<engine::Material> DBW_Helper::CloneMaterial(engine::GameObject* gameObject, int materialIndex) {
  engine::Renderer* renderer = RendererOf(gameObject);
  if (!HasSlot(renderer, materialIndex)) return nullptr;
  // This is a copy of the list; the renderer sees the change only once SetSharedMaterials receives
  // it. Other renderers that share the original material keep it, and each further call here makes
  // another copy.
  auto materials = renderer->sharedMaterials();
  auto& slot = materials[static_cast<size_t>(materialIndex)];
  if (!slot) return nullptr;
  slot = slot->Copy();
  // The result is taken out before the move, because slot refers into the vector that is about to
  // be given away.
  auto copy = slot;
  renderer->SetSharedMaterials(std::move(materials));
  return copy;
}

std::shared_ptr<engine::Material> DBW_Helper::AddMaterial(engine::Renderer* renderer, std::string_view shader,
                                                          int materialIndex) {
  if (!renderer) return nullptr;
  auto material = std::make_shared<engine::Material>(shader);
  auto materials = renderer->sharedMaterials();
  // An index at or past the end appends too. With two materials, index 1 inserts between them and
  // index 2 adds at the end.
  if (materialIndex <= 0 || static_cast<size_t>(materialIndex) >= materials.size()) {
    materials.push_back(material);
  } else {
    materials.insert(materials.begin() + materialIndex, material);
  }
  renderer->SetSharedMaterials(std::move(materials));
  return material;
}

std::shared_ptr<engine::Material> DBW_Helper::ClearMaterial() {
  // Built once by the static initialiser, then returned to every caller as the same object, so
  // changing its colour or shader would show wherever it is used.
  static const std::shared_ptr<engine::Material> clear = [] {
    auto m = std::make_shared<engine::Material>("Transparent/Diffuse");
    m->SetColor(engine::Color::Clear());
    return m;
  }();
  return clear;
}

std::shared_ptr<engine::Mesh> DBW_Helper::GetMesh(engine::GameObject* gameObject,
                                                  std::shared_ptr<engine::Mesh>& bakedMesh) {
  if (gameObject) {
    // A filter without a mesh doesn't end the search; the skinned renderer is tried next.
    if (auto* filter = gameObject->GetComponent<engine::MeshFilter>(); filter && filter->sharedMesh()) {
      bakedMesh.reset();
      return filter->sharedMesh();
    }
    if (auto* skinned = gameObject->GetComponent<engine::SkinnedMeshRenderer>(); skinned && skinned->sharedMesh()) {
      if (!bakedMesh) bakedMesh = std::make_shared<engine::Mesh>("Baked Mesh");
      // Baked anew on each call into the caller's mesh object. The returned pointer is that same
      // object, so a later call with it overwrites the pose handed out earlier.
      skinned->BakeMesh(*bakedMesh);
      return bakedMesh;
    }
  }
  bakedMesh.reset();
  return nullptr;
}

engine::GameObject* DBW_Helper::Clone(const engine::GameObject* o, bool keepName) {
  if (!o) return nullptr;
  engine::GameObject* copy = engine::Instantiate(*o);
  if (copy && keepName) copy->SetName(o->name());
  return copy;
}

// Returns null so that a caller can destroy an object and clear its pointer in one assignment.
std::nullptr_t DBW_Helper::Destroy(engine::Object* o) {
  if (o) engine::Destroy(o);
  return nullptr;
}

namespace {
// Cuts along one axis (0: x, 1: y).
engine::Rect Split(engine::Rect& rect, float separation, int axis) {
  // Each half gives up the separation, so the gap is twice that value. A width of 100 with
  // separation 5 gives a cut of 55: the first part covers 0 to 45, the second 55 to 100. A
  // separation above half the size makes both sizes negative.
  const float cut = rect.size[axis] * 0.5f + separation;
  // Copied before rect shrinks, because the second part is derived from the full size.
  engine::Rect second = rect;
  rect.size[axis] -= cut;
  second.min[axis] += cut;
  second.size[axis] -= cut;
  return second;
}
}  // namespace

engine::Rect DBW_Helper::SplitHorizontal(engine::Rect& rect, float separation) {
  return Split(rect, separation, 0);
}
engine::Rect DBW_Helper::SplitVertical(engine::Rect& rect, float separation) {
  return Split(rect, separation, 1);
}

// --- Numbers ---

float DBW_Helper::GetUniformScale(const engine::Transform& transform) {
  // The plain mean of the three axes: (1, 2, 3) gives 2. It matches the real scale on each axis
  // only when all three are equal.
  const Vec3 s = transform.lossyScale();
  return (s.x + s.y + s.z) / 3.0f;
}

float DBW_Helper::DampenFactor(float dampening, float elapsed) {
  return 1.0f - std::pow(2.7182817f, -dampening * elapsed);
}

float DBW_Helper::Dampen(float current, float target, float dampening, float elapsed, float minStep) {
  // The exponential part alone shrinks with the gap and would creep towards the target; minStep
  // adds a constant speed that finishes the move. From 0 to 10 with dampening 10, 0.1 seconds and
  // minStep 1, the step is about 6.32 + 0.1.
  const float step = std::fabs(target - current) * DampenFactor(dampening, elapsed) + minStep * elapsed;
  return engine::math::MoveTowards(current, target, step);
}

Vec3 DBW_Helper::Dampen3(const Vec3& current, const Vec3& target, float dampening, float elapsed, float minStep) {
  // Measured on the length of the whole gap rather than per axis, so the value travels straight
  // towards the target.
  const float step = glm::length(target - current) * DampenFactor(dampening, elapsed) + minStep * elapsed;
  return engine::math::MoveTowards(current, target, step);
}

// --- Triangle geometry ---

bool DBW_Helper::IntersectEdges(const Vec3& start, const Vec3& d, const Vec3& a, const Vec3& edge1, const Vec3& edge2,
                                Vec3& weights, float& distance01) {
  // Cleared first, so a miss found by the checks on det, u or v leaves zeros in both outputs.
  weights = Vec3(0.0f);
  distance01 = 0.0f;
  // The Möller–Trumbore method: u and v are the weights of corners B and C. For A at the origin,
  // edges (1,0,0) and (0,1,0), start (0.25, 0.25, 1) and d (0, 0, -2), det is 2, u and v are 0.25,
  // the weights are (0.5, 0.25, 0.25) and the distance is 0.5.
  const Vec3 p = glm::cross(d, edge2);
  const float det = glm::dot(edge1, p);
  // The sign of det tells which face the segment meets. Only its size is tested, so both faces can
  // be hit.
  if (std::fabs(det) < kEpsilon) return false;
  const float inv = 1.0f / det;
  const Vec3 s = start - a;
  const float u = inv * glm::dot(s, p);
  if (u < -kEpsilon || u > 1.0f) return false;
  const Vec3 q = glm::cross(s, edge1);
  const float v = inv * glm::dot(d, q);
  if (v < -kEpsilon || u + v > 1.0f) return false;
  weights = Vec3(1.0f - u - v, u, v);
  distance01 = inv * glm::dot(edge2, q);
  // Here the triangle's plane is crossed inside the triangle but perhaps beyond the segment. Both
  // outputs are already filled in that case, so rely on them only when the result is true.
  return distance01 >= 0.0f && distance01 <= 1.0f;
}

bool DBW_Helper::IntersectBarycentric(const Vec3& start, const Vec3& end, const DBW_Triangle& t, Vec3& weights,
                                      float& distance01) {
  // The full difference goes in without being normalised, which is what makes the distance a
  // fraction of the segment.
  return IntersectEdges(start, end - start, t.PointA, t.Edge1(), t.Edge2(), weights, distance01);
}

bool DBW_Helper::ClosestBarycentric(const Vec3& point, const DBW_Triangle& t, Vec3& weights, float& distanceSqr) {
  const Vec3 face = glm::cross(t.Edge1(), t.Edge2());
  if (face == Vec3(0.0f)) return false;  // no plane, so no foot on it
  // Strictly negative, so a point on an edge's line still passes. On rejection the output
  // parameters are left untouched.
  if (EdgeSide(face, t.PointA, t.PointB, point) < 0.0f || EdgeSide(face, t.PointB, t.PointC, point) < 0.0f ||
      EdgeSide(face, t.PointC, t.PointA, point) < 0.0f)
    return false;
  weights = PlaneWeights(point, t);
  distanceSqr = DistanceSqr(point, t, weights);
  return true;
}

float DBW_Helper::ClosestBarycentric(const Vec3& point, const DBW_Triangle& t, Vec3& weights) {
  const Vec3 face = glm::cross(t.Edge1(), t.Edge2());
  // Unlike the overload above, this one always produces weights. A point on or outside an edge is
  // handled as a point of that segment, with the opposite corner's weight at 0.
  if (EdgeSide(face, t.PointA, t.PointB, point) <= 0.0f) {
    const float s = SegmentParameter(point, t.PointA, t.PointB);
    weights = Vec3(1.0f - s, s, 0.0f);
  } else if (EdgeSide(face, t.PointB, t.PointC, point) <= 0.0f) {
    const float s = SegmentParameter(point, t.PointB, t.PointC);
    weights = Vec3(0.0f, 1.0f - s, s);
  } else if (EdgeSide(face, t.PointC, t.PointA, point) <= 0.0f) {
    // The parameter runs from C to A, so it is A's weight: 0.25 gives (0.25, 0, 0.75).
    const float s = SegmentParameter(point, t.PointC, t.PointA);
    weights = Vec3(s, 0.0f, 1.0f - s);
  } else {
    weights = PlaneWeights(point, t);
  }
  return DistanceSqr(point, t, weights);
}

float DBW_Helper::ClosestBarycentric(const Vec2& point, const Vec2& start, const Vec2& end) {
  return SegmentParameter(point, start, end);
}

// The sign of the 2D cross product, left meaning left when y points up: for a (0,0), b (1,0), p
// (0,1) it is 1. A point on the line counts as left and also as right in PointRightOfLine, as does
// any point when a equals b.
bool DBW_Helper::PointLeftOfLine(const Vec2& a, const Vec2& b, const Vec2& p) {
  return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x) >= 0.0f;
}

bool DBW_Helper::PointRightOfLine(const Vec2& a, const Vec2& b, const Vec2& p) {
  return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x) <= 0.0f;
}

}  // namespace kivo
