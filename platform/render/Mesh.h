#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Asset.h"
#include "platform/engine/Math.h"
#include "platform/render/Bounds.h"

namespace engine {

class Fields;

// Triangle geometry with per-vertex normals, tangents, colours and two UV sets, split into sub-meshes,
// plus blend shapes (per-vertex offsets reached at weight 100).
//
// As an asset it is a resources file {"type": "Mesh", "fields": {...}} with the members
//   "vertices": [[x, y, z], ...]    "normals", "tangents" ([x, y, z, w]), "colors", "uv" ([u, v]), "uv2"
//   "subMeshes": [{"triangles": [i0, i1, i2, ...]}, ...]   or, for one sub-mesh, "triangles": [...]
//   "blendShapes": [{"name": "Fill", "deltaVertices": [[dx, dy, dz], ...], "deltaNormals": [...]}, ...]
// Every per-vertex list other than "vertices" may be absent (normals are then computed). Imported models
// come without UV sets or with triangles of no area, and such meshes load: only what paints on a mesh needs
// its first UV set (HasUv). A file whose lists do not fit together is refused: the mesh stays empty.
class Mesh final : public Asset {
 public:
  struct SubMesh {
    std::vector<int> triangles;
    void Bind(Fields& f);
  };
  struct BlendShape {
    std::string name;
    std::vector<Vec3> deltaVertices;
    std::vector<Vec3> deltaNormals;  // empty or one per vertex
    void Bind(Fields& f);
  };

  Mesh() = default;
  explicit Mesh(std::string_view name) { SetName(name); }

  void Bind(Fields& f) override;
  void OnLoaded() override;

  // A copy of every array that keeps this mesh's name.
  std::shared_ptr<Mesh> Copy() const;
  void CopyFrom(const Mesh& other);

  // --- Per-vertex data. A list other than vertices is empty or has one entry per vertex. ---
  const std::vector<Vec3>& vertices() const { return _d.vertices; }
  int vertexCount() const { return static_cast<int>(_d.vertices.size()); }
  bool SetVertices(std::vector<Vec3> vertices);
  const std::vector<Vec3>& normals() const { return _d.normals; }
  bool SetNormals(std::vector<Vec3> normals);
  const std::vector<Vec4>& tangents() const { return _d.tangents; }
  bool SetTangents(std::vector<Vec4> tangents);
  const std::vector<Color>& colors() const { return _d.colors; }
  bool SetColors(std::vector<Color> colors);
  const std::vector<Vec2>& uv() const { return _d.uv; }
  bool SetUv(std::vector<Vec2> uv);
  const std::vector<Vec2>& uv2() const { return _d.uv2; }
  bool SetUv2(std::vector<Vec2> uv2);
  bool HasUv() const { return !_d.uv.empty() && _d.uv.size() == _d.vertices.size(); }
  bool HasUv2() const { return !_d.uv2.empty() && _d.uv2.size() == _d.vertices.size(); }

  // --- Triangles: three vertex indices each, per sub-mesh. ---
  int subMeshCount() const { return static_cast<int>(_d.subMeshes.size()); }
  void SetSubMeshCount(int count);
  // Empty for a sub-mesh that does not exist.
  const std::vector<int>& GetTriangles(int subMesh) const;
  // Refused (with a log line naming the mesh) when the count is not a multiple of 3 or an index is out
  // of range. Grows the sub-mesh count when needed. Recomputes the bounds.
  bool SetTriangles(std::vector<int> triangles, int subMesh = 0);
  // Every sub-mesh's triangles in order; a triangle's index in this list / 3 is its triangle index.
  std::vector<int> triangles() const;
  int triangleCount() const;

  const Bounds& bounds() const { return _d.bounds; }
  void SetBounds(const Bounds& b) { _d.bounds = b; }
  void RecalculateBounds();
  // Area-weighted face normals summed at each vertex (vertices shared by triangles come out smooth).
  void RecalculateNormals();
  // From the first UV set; (1, 0, 0, 1) where a vertex has no usable UV gradient.
  void RecalculateTangents();
  // The point on the mesh at texture coordinates `uv` of the first UV set (the first triangle that covers
  // them); none without a first UV set or where no triangle covers them.
  std::optional<Vec3> PointAtUv(const Vec2& uv) const;
  // Drops every vertex, triangle and blend shape; the name stays.
  void Clear();

  // --- Blend shapes ---
  int blendShapeCount() const { return static_cast<int>(_d.blendShapes.size()); }
  const BlendShape* GetBlendShape(int index) const;
  // -1 when there is none of that name.
  int GetBlendShapeIndex(std::string_view name) const;
  // Refused when the delta lists do not have one entry per vertex.
  bool AddBlendShape(std::string_view name, std::vector<Vec3> deltaVertices, std::vector<Vec3> deltaNormals = {});
  void ClearBlendShapes();

  // The first thing wrong with the data (empty when sound): a per-vertex list of the wrong length, an index
  // out of range, a non-finite value. Missing UV sets and triangles without area are no fault.
  std::string Problem() const;
  // Counts every change; colliders built from the mesh rebuild when it moves.
  uint64_t version() const { return _version; }
  // Counts the changes of every mesh.
  static uint64_t changes() { return s_changes; }
  // The name used in log lines: the asset path, else the name.
  std::string Label() const;

 private:
  struct Data {
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;
    std::vector<Vec4> tangents;
    std::vector<Color> colors;
    std::vector<Vec2> uv;
    std::vector<Vec2> uv2;
    std::vector<SubMesh> subMeshes;
    std::vector<BlendShape> blendShapes;
    Bounds bounds;
  };
  template <typename T>
  bool SetPerVertex(std::vector<T>& slot, std::vector<T>&& values, const char* what);
  void Touch() {
    ++_version;
    ++s_changes;
  }
  static inline uint64_t s_changes = 0;

  Data _d;
  std::vector<int> _loadedTriangles;  // the one-sub-mesh shorthand of the file format
  uint64_t _version = 0;
};

}  // namespace engine
