/*
 * Holds mesh data in one Data value, checks what is put into it and derives normals, tangents and
 * bounds from it. Loaded data passes through Bind() and then OnLoaded(), which either accepts the
 * mesh as a whole or empties it. In code, vertices come first, since per-vertex lists, triangles
 * and blend shapes are checked against the vertex count. A refused setter logs an error, returns
 * false and leaves the data as it was; an accepted one ends with Touch().
 */
#include "platform/render/Mesh.h"

#include <cmath>

#include "platform/engine/Fields.h"
#include "platform/engine/Log.h"

namespace engine {
namespace {

bool Finite(const Vec2& v) {
  return std::isfinite(v.x) && std::isfinite(v.y);
}
bool Finite(const Vec3& v) {
  return math::IsFinite(v);
}
bool Finite(const Vec4& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}
bool Finite(const Color& c) {
  return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
}

template <typename T>
bool AllFinite(const std::vector<T>& values) {
  for (const auto& v : values)
    if (!Finite(v)) return false;
  return true;
}

// GetTriangles returns a reference, so a bad index needs a lasting empty list to refer to.
const std::vector<int> kNoTriangles;

}  // namespace

void Mesh::SubMesh::Bind(Fields& f) {
  f("triangles", triangles);
}

void Mesh::BlendShape::Bind(Fields& f) {
  f("name", name);
  f("deltaVertices", deltaVertices);
  f("deltaNormals", deltaNormals);
}

void Mesh::Bind(Fields& f) {
  f("vertices", _d.vertices);
  f("normals", _d.normals);
  f("tangents", _d.tangents);
  f("colors", _d.colors);
  f("uv", _d.uv);
  f("uv2", _d.uv2);
  f("subMeshes", _d.subMeshes);
  // A flat triangle list is accepted on reading only and waits in _loadedTriangles until OnLoaded.
  // Writing puts out the sub-meshes alone.
  if (f.IsReading()) f("triangles", _loadedTriangles);
  f("blendShapes", _d.blendShapes);
  if (f.IsReading()) Touch();
}

void Mesh::OnLoaded() {
  if (name().empty() && !path().empty()) {
    auto slash = path().find_last_of('/');
    SetName(slash == std::string::npos ? path() : path().substr(slash + 1));
  }
  // The flat list becomes sub-mesh 0 only when the asset gave no sub-meshes; otherwise it is
  // dropped.
  if (!_loadedTriangles.empty() && _d.subMeshes.empty()) _d.subMeshes.push_back({std::move(_loadedTriangles)});
  _loadedTriangles.clear();
  // This must come before RecalculateNormals, which uses the triangle indices without checking
  // them.
  std::string problem = Problem();
  if (problem.empty() && _d.vertices.empty()) problem = "it has no vertices";
  if (!problem.empty()) {
    Log::Error("[Mesh] '" + Label() + "' refused: " + problem);
    Clear();
    return;
  }
  // Normals from the asset are kept. Bounds are not among the bound fields, so they are always
  // computed here.
  if (_d.normals.empty()) RecalculateNormals();
  RecalculateBounds();
  Touch();
}

std::string Mesh::Label() const {
  return path().empty() ? name() : path();
}

std::shared_ptr<Mesh> Mesh::Copy() const {
  auto copy = std::make_shared<Mesh>(name());
  copy->CopyFrom(*this);
  return copy;
}

void Mesh::CopyFrom(const Mesh& other) {
  if (&other == this) return;
  _d = other._d;
  Touch();
}

template <typename T>
bool Mesh::SetPerVertex(std::vector<T>& slot, std::vector<T>&& values, const char* what) {
  // An empty list is allowed and removes the attribute. Any other length must give one value per
  // vertex.
  if (!values.empty() && values.size() != _d.vertices.size()) {
    Log::Error("[Mesh] '" + Label() + "': " + what + " refused: " + std::to_string(values.size()) + " values for " +
               std::to_string(_d.vertices.size()) + " vertices");
    return false;
  }
  if (!AllFinite(values)) {
    Log::Error("[Mesh] '" + Label() + "': " + what + " refused: a value is not a finite number");
    return false;
  }
  slot = std::move(values);
  Touch();
  return true;
}

bool Mesh::SetVertices(std::vector<Vec3> vertices) {
  if (!AllFinite(vertices)) {
    Log::Error("[Mesh] '" + Label() + "': vertices refused: a position is not a finite number");
    return false;
  }
  // The old count has to be taken before the move. With an equal count the other lists stay, so
  // positions can be replaced without setting normals or UVs again.
  bool sameCount = vertices.size() == _d.vertices.size();
  _d.vertices = std::move(vertices);
  if (!sameCount) {
    // Lists of the old length no longer describe these vertices.
    _d.normals.clear();
    _d.tangents.clear();
    _d.colors.clear();
    _d.uv.clear();
    _d.uv2.clear();
    _d.blendShapes.clear();
  }
  Touch();
  return true;
}

bool Mesh::SetNormals(std::vector<Vec3> normals) {
  return SetPerVertex(_d.normals, std::move(normals), "normals");
}
bool Mesh::SetTangents(std::vector<Vec4> tangents) {
  return SetPerVertex(_d.tangents, std::move(tangents), "tangents");
}
bool Mesh::SetColors(std::vector<Color> colors) {
  return SetPerVertex(_d.colors, std::move(colors), "colors");
}
bool Mesh::SetUv(std::vector<Vec2> uv) {
  return SetPerVertex(_d.uv, std::move(uv), "uv");
}
bool Mesh::SetUv2(std::vector<Vec2> uv2) {
  return SetPerVertex(_d.uv2, std::move(uv2), "uv2");
}

void Mesh::SetSubMeshCount(int count) {
  // Shrinking drops the last sub-meshes with their triangles; growing adds empty ones. A negative
  // count acts as 0.
  _d.subMeshes.resize(static_cast<size_t>(std::max(0, count)));
  Touch();
}

const std::vector<int>& Mesh::GetTriangles(int subMesh) const {
  if (subMesh < 0 || subMesh >= subMeshCount()) return kNoTriangles;
  return _d.subMeshes[static_cast<size_t>(subMesh)].triangles;
}

bool Mesh::SetTriangles(std::vector<int> triangles, int subMesh) {
  auto refuse = [&](const std::string& why) {
    Log::Error("[Mesh] '" + Label() + "': triangles of sub-mesh " + std::to_string(subMesh) + " refused: " + why);
    return false;
  };
  if (subMesh < 0) return refuse("no such sub-mesh");
  if (triangles.size() % 3 != 0) return refuse("the index count is not a multiple of 3");
  // All indices are checked before anything is stored, so one bad index leaves the old triangles
  // in place.
  for (int i : triangles)
    if (i < 0 || i >= vertexCount()) return refuse("index " + std::to_string(i) + " is out of range");
  // Setting sub-mesh 3 of a mesh that has one grows the list to four, with 1 and 2 left empty.
  if (subMesh >= subMeshCount()) _d.subMeshes.resize(static_cast<size_t>(subMesh) + 1);
  _d.subMeshes[static_cast<size_t>(subMesh)].triangles = std::move(triangles);
  RecalculateBounds();
  Touch();
  return true;
}

std::vector<int> Mesh::triangles() const {
  std::vector<int> all;
  for (const auto& s : _d.subMeshes) all.insert(all.end(), s.triangles.begin(), s.triangles.end());
  return all;
}

int Mesh::triangleCount() const {
  size_t n = 0;
  for (const auto& s : _d.subMeshes) n += s.triangles.size() / 3;
  return static_cast<int>(n);
}

void Mesh::RecalculateBounds() {
  if (_d.vertices.empty()) {
    _d.bounds = Bounds();
    return;
  }
  // Starts from a real vertex, not from zero, so the box does not take in the origin by accident.
  // Every vertex counts, whether or not a triangle uses it.
  Vec3 lo = _d.vertices.front(), hi = lo;
  for (const auto& v : _d.vertices) {
    lo = glm::min(lo, v);
    hi = glm::max(hi, v);
  }
  _d.bounds.SetMinMax(lo, hi);
}

void Mesh::RecalculateNormals() {
  std::vector<Vec3> normals(_d.vertices.size(), Vec3(0.0f));
  for (const auto& s : _d.subMeshes) {
    for (size_t t = 0; t + 2 < s.triangles.size(); t += 3) {
      auto a = static_cast<size_t>(s.triangles[t]), b = static_cast<size_t>(s.triangles[t + 1]),
           c = static_cast<size_t>(s.triangles[t + 2]);
      // The cross product is left unnormalised: its length is twice the triangle's area, so larger
      // triangles weigh more in the sum. For a = (0, 0, 0), b = (0, 1, 0), c = (1, 0, 0) it is (0,
      // 0, -1).
      Vec3 n = glm::cross(_d.vertices[b] - _d.vertices[a], _d.vertices[c] - _d.vertices[a]);
      normals[a] += n;
      normals[b] += n;
      normals[c] += n;
    }
  }
  for (auto& n : normals) {
    float len = glm::length(n);
    // A vertex used by no triangle, or only by ones without area, gets a zero normal instead of a
    // division by zero.
    n = len > 0.0f ? n / len : Vec3(0.0f);
  }
  _d.normals = std::move(normals);
  Touch();
}

// Sums the directions in which u and v grow over each triangle, then makes one tangent per vertex
// from them. It reads the stored normals, so those should be up to date first.
void Mesh::RecalculateTangents() {
  size_t n = _d.vertices.size();
  std::vector<Vec3> tan(n, Vec3(0.0f)), bitan(n, Vec3(0.0f));
  if (HasUv()) {
    for (const auto& s : _d.subMeshes) {
      for (size_t t = 0; t + 2 < s.triangles.size(); t += 3) {
        size_t i[3] = {static_cast<size_t>(s.triangles[t]), static_cast<size_t>(s.triangles[t + 1]),
                       static_cast<size_t>(s.triangles[t + 2])};
        Vec3 e1 = _d.vertices[i[1]] - _d.vertices[i[0]], e2 = _d.vertices[i[2]] - _d.vertices[i[0]];
        Vec2 d1 = _d.uv[i[1]] - _d.uv[i[0]], d2 = _d.uv[i[2]] - _d.uv[i[0]];
        float det = d1.x * d2.y - d2.x * d1.y;
        // Triangles with no area in UV space have no usable u direction and would divide by almost
        // zero.
        if (std::fabs(det) < 1e-12f) continue;
        float r = 1.0f / det;
        // Solves e1 = d1.x * sdir + d1.y * tdir, and the same for e2. With e1 = (2, 0, 0), e2 =
        // (0, 2, 0), d1 = (1, 0) and d2 = (0, 1), sdir is (2, 0, 0) and tdir is (0, 2, 0).
        Vec3 sdir = (e1 * d2.y - e2 * d1.y) * r;
        Vec3 tdir = (e2 * d1.x - e1 * d2.x) * r;
        for (size_t k : i) {
          tan[k] += sdir;
          bitan[k] += tdir;
        }
      }
    }
  }
  // Vertices that get no usable direction below keep this default, as does the whole mesh when it
  // has no UVs.
  std::vector<Vec4> tangents(n, Vec4(1.0f, 0.0f, 0.0f, 1.0f));
  for (size_t k = 0; k < n; ++k) {
    Vec3 normal = k < _d.normals.size() ? _d.normals[k] : Vec3(0.0f);
    // Removes the part along the normal, so that the tangent lies in the surface. Without normals
    // the sum is used as it is.
    Vec3 t = tan[k] - normal * glm::dot(normal, tan[k]);
    float len = glm::length(t);
    if (len < 1e-12f) continue;
    t /= len;
    // The sign tells whether cross(normal, tangent) agrees with the direction of v. Normal (0, 0,
    // -1) and tangent (1, 0, 0) give (0, -1, 0); against a v direction of (0, 2, 0) that is
    // negative, so w is -1.
    float w = glm::dot(glm::cross(normal, t), bitan[k]) < 0.0f ? -1.0f : 1.0f;
    tangents[k] = Vec4(t, w);
  }
  _d.tangents = std::move(tangents);
  Touch();
}

// Finds the first triangle whose UVs contain the point and blends its corners with the same
// weights. Where UVs overlap, the earlier triangle wins.
std::optional<Vec3> Mesh::PointAtUv(const Vec2& uv) const {
  if (!HasUv()) return std::nullopt;
  for (const auto& s : _d.subMeshes) {
    for (size_t t = 0; t + 2 < s.triangles.size(); t += 3) {
      auto a = static_cast<size_t>(s.triangles[t]), b = static_cast<size_t>(s.triangles[t + 1]),
           c = static_cast<size_t>(s.triangles[t + 2]);
      Vec2 e1 = _d.uv[b] - _d.uv[a], e2 = _d.uv[c] - _d.uv[a], ep = uv - _d.uv[a];
      float det = e1.x * e2.y - e2.x * e1.y;
      if (std::fabs(det) < 1e-12f) continue;
      // wb and wc are the weights of b and c, and a gets the rest. For UV corners (0, 0), (1, 0),
      // (0, 1) and the point (0.25, 0.5) they are 0.25 and 0.5, leaving 0.25 for a.
      float wb = (ep.x * e2.y - e2.x * ep.y) / det;
      float wc = (e1.x * ep.y - ep.x * e1.y) / det;
      // A small tolerance, so that rounding does not lose a point on an edge between two
      // triangles.
      constexpr float kEdge = -1e-5f;
      if (wb < kEdge || wc < kEdge || wb + wc > 1.0f - kEdge) continue;
      return _d.vertices[a] * (1.0f - wb - wc) + _d.vertices[b] * wb + _d.vertices[c] * wc;
    }
  }
  return std::nullopt;
}

void Mesh::Clear() {
  _d = Data();
  Touch();
}

const Mesh::BlendShape* Mesh::GetBlendShape(int index) const {
  // Also covers the -1 that GetBlendShapeIndex returns for an unknown name. The pointer holds only
  // while the list of shapes is unchanged.
  if (index < 0 || index >= blendShapeCount()) return nullptr;
  return &_d.blendShapes[static_cast<size_t>(index)];
}

int Mesh::GetBlendShapeIndex(std::string_view name) const {
  for (size_t i = 0; i < _d.blendShapes.size(); ++i)
    if (_d.blendShapes[i].name == name) return static_cast<int>(i);
  return -1;
}

bool Mesh::AddBlendShape(std::string_view name, std::vector<Vec3> deltaVertices, std::vector<Vec3> deltaNormals) {
  // Vertex offsets are required, one for each vertex; normal offsets may be left out entirely.
  if (deltaVertices.size() != _d.vertices.size() ||
      (!deltaNormals.empty() && deltaNormals.size() != _d.vertices.size())) {
    Log::Error("[Mesh] '" + Label() + "': blend shape '" + std::string(name) +
               "' refused: it needs one offset per vertex");
    return false;
  }
  if (!AllFinite(deltaVertices) || !AllFinite(deltaNormals)) {
    Log::Error("[Mesh] '" + Label() + "': blend shape '" + std::string(name) + "' refused: a value is not finite");
    return false;
  }
  _d.blendShapes.push_back({std::string(name), std::move(deltaVertices), std::move(deltaNormals)});
  Touch();
  return true;
}

void Mesh::ClearBlendShapes() {
  _d.blendShapes.clear();
  Touch();
}

// Returns the first problem found as text for the log, or an empty string when there is none.
std::string Mesh::Problem() const {
  size_t n = _d.vertices.size();
  // An absent list is fine, a partial one is not.
  auto sized = [n](size_t count) { return count == 0 || count == n; };
  if (!sized(_d.normals.size())) return "the normals do not match the vertices";
  if (!sized(_d.tangents.size())) return "the tangents do not match the vertices";
  if (!sized(_d.colors.size())) return "the colours do not match the vertices";
  if (!sized(_d.uv.size())) return "the first UV set does not match the vertices";
  if (!sized(_d.uv2.size())) return "the second UV set does not match the vertices";
  if (!AllFinite(_d.vertices) || !AllFinite(_d.normals) || !AllFinite(_d.tangents) || !AllFinite(_d.colors) ||
      !AllFinite(_d.uv) || !AllFinite(_d.uv2))
    return "a value is not a finite number";
  for (size_t s = 0; s < _d.subMeshes.size(); ++s) {
    const auto& tris = _d.subMeshes[s].triangles;
    // Checked before the loop below, which reads three indices at a time and relies on full
    // triples.
    if (tris.size() % 3 != 0)
      return "sub-mesh " + std::to_string(s) + " has an index count that is not a multiple of 3";
    for (size_t t = 0; t < tris.size(); t += 3) {
      std::string which = "triangle " + std::to_string(t / 3) + " of sub-mesh " + std::to_string(s);
      for (size_t k = 0; k < 3; ++k)
        if (tris[t + k] < 0 || static_cast<size_t>(tris[t + k]) >= n) return which + " has an index out of range";
    }
  }
  for (const auto& b : _d.blendShapes)
    if (b.deltaVertices.size() != n || !sized(b.deltaNormals.size()))
      return "blend shape '" + b.name + "' does not match the vertices";
  return {};
}

}  // namespace engine
