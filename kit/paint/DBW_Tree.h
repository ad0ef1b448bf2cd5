#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "kit/paint/DBW_SegmentIndex.h"
#include "kit/paint/DBW_Types.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/render/Bounds.h"
#include "platform/render/Mesh.h"

namespace kivo {

// Released objects of one kind, handed out again last-released first so that queries and rebuilds stop
// allocating once warm.
template <typename T>
class DBW_Pool {
 public:
  static std::unique_ptr<T> Spawn() {
    if (released().empty()) return std::make_unique<T>();
    auto object = std::move(released().back());
    released().pop_back();
    return object;
  }
  static void Despawn(std::unique_ptr<T> object) {
    if (object) released().push_back(std::move(object));
  }
  static size_t ReleasedCount() { return released().size(); }

 private:
  static std::vector<std::unique_ptr<T>>& released() {
    static std::vector<std::unique_ptr<T>> list;
    return list;
  }
};

// One triangle of a searched mesh with both texture coordinate sets at its corners. A released triangle
// keeps its values.
class DBW_Triangle : public DBW_Pool<DBW_Triangle> {
 public:
  engine::Vec3 PointA{0.0f}, PointB{0.0f}, PointC{0.0f};
  engine::Vec2 Coord1A{0.0f}, Coord1B{0.0f}, Coord1C{0.0f};
  engine::Vec2 Coord2A{0.0f}, Coord2B{0.0f}, Coord2C{0.0f};

  engine::Vec3 Edge1() const { return PointB - PointA; }
  engine::Vec3 Edge2() const { return PointC - PointA; }
  engine::Vec3 Min() const { return glm::min(glm::min(PointA, PointB), PointC); }
  engine::Vec3 Max() const { return glm::max(glm::max(PointA, PointB), PointC); }
  float MidX() const { return (PointA.x + PointB.x + PointC.x) / 3.0f; }
  float MidY() const { return (PointA.y + PointB.y + PointC.y) / 3.0f; }
  float MidZ() const { return (PointA.z + PointB.z + PointC.z) / 3.0f; }
};

// A box of the tree over a range of its triangle list. Child index 0 means none (index 0 is the root).
class DBW_Node {
 public:
  engine::Bounds Bound;
  bool Split = false;
  int32_t PositiveIndex = 0;
  int32_t NegativeIndex = 0;
  int32_t TriangleIndex = 0;
  int32_t TriangleCount = 0;

  static std::unique_ptr<DBW_Node> Spawn() { return DBW_Pool<DBW_Node>::Spawn(); }
  // A released node is zeroed.
  static void Despawn(std::unique_ptr<DBW_Node> node) {
    if (!node) return;
    *node = DBW_Node();
    DBW_Pool<DBW_Node>::Despawn(std::move(node));
  }
};

// One hit of a search: the triangle, the barycentric weights of its corners A, B, C and the hit's
// distance as a fraction of the query length. A released result keeps its values until it is handed
// out again.
class DBW_Result : public DBW_Pool<DBW_Result> {
 public:
  engine::Vec3 Weights{0.0f};
  const DBW_Triangle* Triangle = nullptr;
  float Distance01 = 0.0f;

  engine::Vec2 UV1() const;
  engine::Vec2 UV2() const;
  // The hit point's x and y.
  engine::Vec2 Point() const;
  engine::Vec2 GetUV(DBW_CoordType coord) const;
};

// A bounding-volume tree over one sub-mesh's triangles (leaves of at most 4), answering which triangle
// lies under a segment or near a point. All points are in the mesh's local space.
//
// Results belong to the class-wide `results` list and are released by the next query of any tree; the
// All searches return that list itself. Everything here is main-thread only.
class DBW_Tree {
 public:
  using ResultList = std::vector<std::unique_ptr<DBW_Result>>;

  DBW_Tree() = default;
  ~DBW_Tree() { Clear(); }
  DBW_Tree(const DBW_Tree&) = delete;
  DBW_Tree& operator=(const DBW_Tree&) = delete;

  // Builds the tree for the sub-mesh (clamped to the last one), keeps it when mesh, sub-mesh and vertex
  // count are unchanged (unless forced), or clears it for no mesh. A mesh without a first UV set gets no
  // tree: its hits could not be turned into texture coordinates.
  void SetMesh(std::shared_ptr<engine::Mesh> newMesh, int newSubMeshIndex, bool forceUpdate = false);
  // The object's mesh filter mesh. A skinned object is refused with an error line: its baked copy would go
  // stale, so animated meshes go through the overload above.
  void SetMesh(engine::GameObject& gameObject, int newSubMeshIndex, bool forceUpdate = false);
  void Clear();
  bool IsReady() const { return !nodes.empty(); }

  // The hit on segment start→end nearest to start; the one tested first wins a tie (of the candidates
  // gathered positive child first, tested last to first).
  DBW_Result* FindBetweenNearest(const engine::Vec3& startPoint, const engine::Vec3& endPoint);
  const ResultList& FindBetweenAll(const engine::Vec3& startPoint, const engine::Vec3& endPoint);
  // The closest triangle point within maxDistance; on equal distances the one tested later wins.
  DBW_Result* FindNearest(const engine::Vec3& point, float maxDistance);
  // The nearest triangle whose perpendicular foot from the point lies on it, within maxDistance.
  DBW_Result* FindPerpendicularNearest(const engine::Vec3& point, float maxDistance);
  const ResultList& FindPerpendicularAll(const engine::Vec3& point, float maxDistance);

  // Releases the previous query's results.
  static void ClearResults();
  // A shared tree with no user, made on first use.
  static DBW_Tree& TempInstance();

  std::shared_ptr<engine::Mesh> mesh;
  int vertexCount = 0;
  int subMeshIndex = 0;
  std::vector<std::unique_ptr<DBW_Node>> nodes;  // root first
  std::vector<std::unique_ptr<DBW_Triangle>> triangles;

  // Class-wide scratch shared by every tree: the candidates of the query (or build) in progress and the
  // results of the query in progress.
  static inline std::vector<DBW_Triangle*> potentials;
  static inline ResultList results;

 private:
  // The tree's boxes in one array for the searches, slightly widened against rounding so that no box
  // misses a triangle lying on its face.
  struct FlatNode {
    engine::Vec3 lo, hi;
    int32_t positive, negative, first, count;
    bool split;
  };

  void ExtractTriangles();
  void Pack(int index, int min, int max);
  void Sort(int min, int max);
  void Flatten();
  // Appends the triangles of every leaf whose box the ray enters within maxLength to `potentials`,
  // positive child first.
  void GatherAlongRay(const engine::Vec3& origin, const engine::Vec3& direction, float maxLength);
  // Appends the triangles of every leaf whose box lies closer than the distance to `potentials`.
  void GatherNear(const engine::Vec3& point, float maxDistanceSqr);
  template <typename Test>
  DBW_Result* NearestNear(const engine::Vec3& point, float maxDistance, Test&& test);
  DBW_Result* AddResult(const DBW_Triangle& triangle, const engine::Vec3& weights, float distance01);

  std::vector<FlatNode> _flatNodes;
  std::vector<int32_t> _stack;
  DBW_SegmentIndex _segmentIndex;
};

}  // namespace kivo
