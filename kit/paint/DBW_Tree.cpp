/*
 * Builds a bounding-volume tree over one sub-mesh's triangles and answers segment and point
 * queries with barycentric hits. A build copies the triangles into a list, recursively partitions
 * that list while making nodes, then derives from the final order the flat boxes and the segment
 * grid that searches read. The nearest hit on a segment comes from the grid. The other searches
 * gather candidate triangles from leaf boxes into a shared list and test them exactly from last to
 * first. A query starts by releasing the shared results, so earlier hits must be read before it.
 */
#include "kit/paint/DBW_Tree.h"

#include <cmath>

#include "kit/paint/DBW_Helper.h"
#include "platform/engine/Log.h"

namespace kivo {

using engine::Vec2;
using engine::Vec3;

namespace {

// Triangles being partitioned while a tree is built.
std::vector<std::unique_ptr<DBW_Triangle>>& SortScratch() {
  // One buffer serves the whole recursion because Sort empties it before Pack descends into the
  // children.
  static std::vector<std::unique_ptr<DBW_Triangle>> scratch;
  return scratch;
}

float Mid(const DBW_Triangle& t, int axis) {
  switch (axis) {
    case 0:
      return t.MidX();
    case 1:
      return t.MidY();
    default:
      return t.MidZ();
  }
}

// A hit at the very end of a segment is not lost to the entry distance's rounding.
constexpr float kLengthSlack = 1e-5f;

// Squared gap between a point and a box, 0 inside. For the box (0,0,0) to (2,2,2) and the point
// (5,1,0), the gap is (3,0,0) and the result 9.
float BoxDistanceSqr(const Vec3& p, const Vec3& lo, const Vec3& hi) {
  const Vec3 outside = glm::max(glm::max(lo - p, p - hi), Vec3(0.0f));
  return glm::dot(outside, outside);
}

}  // namespace

// --- DBW_Result ---

Vec2 DBW_Result::UV1() const {
  // The corners are read through the pointer at call time, so a hit must be read before its tree
  // is cleared or rebuilt: the triangle then goes back to the pool and may be refilled.
  if (!Triangle) return Vec2(0.0f);
  return Triangle->Coord1A * Weights.x + Triangle->Coord1B * Weights.y + Triangle->Coord1C * Weights.z;
}

Vec2 DBW_Result::UV2() const {
  if (!Triangle) return Vec2(0.0f);
  return Triangle->Coord2A * Weights.x + Triangle->Coord2B * Weights.y + Triangle->Coord2C * Weights.z;
}

Vec2 DBW_Result::Point() const {
  if (!Triangle) return Vec2(0.0f);
  const Vec3 p = Triangle->PointA * Weights.x + Triangle->PointB * Weights.y + Triangle->PointC * Weights.z;
  return {p.x, p.y};
}

Vec2 DBW_Result::GetUV(DBW_CoordType coord) const {
  switch (coord) {
    case DBW_CoordType::UV1:
      return UV1();
    case DBW_CoordType::UV2:
      return UV2();
  }
  return Vec2(0.0f);
}

// --- Building ---

DBW_Tree& DBW_Tree::TempInstance() {
  // The pools must outlive the shared tree, which releases into them when the program ends.
  (void)DBW_Triangle::ReleasedCount();
  (void)DBW_Pool<DBW_Node>::ReleasedCount();
  static DBW_Tree temp;
  return temp;
}

void DBW_Tree::SetMesh(std::shared_ptr<engine::Mesh> newMesh, int newSubMeshIndex, bool forceUpdate) {
  if (!newMesh) {
    Clear();
    return;
  }
  // Only the vertex count is compared, so vertices moved within the same mesh need forceUpdate.
  // The sub-mesh index is stored as requested, before clamping, so repeating an out-of-range
  // request still matches.
  if (newMesh == mesh && newSubMeshIndex == subMeshIndex && newMesh->vertexCount() == vertexCount && !forceUpdate)
    return;
  Clear();
  mesh = std::move(newMesh);
  subMeshIndex = newSubMeshIndex;
  vertexCount = mesh->vertexCount();
  // The mesh stays recorded although no node is made, so IsReady is false and repeating the same
  // request returns early.
  if (!mesh->HasUv()) return;
  ExtractTriangles();
  // The root is made even when no triangle was extracted. It is then an empty leaf, and the tree
  // is ready but finds nothing.
  nodes.push_back(DBW_Node::Spawn());
  Pack(0, 0, static_cast<int>(triangles.size()));
  Flatten();
}

void DBW_Tree::SetMesh(engine::GameObject& gameObject, int newSubMeshIndex, bool forceUpdate) {
  std::shared_ptr<engine::Mesh> baked;
  auto found = DBW_Helper::GetMesh(&gameObject, baked);
  // A refused object leaves the tree as it was, whereas an object without any mesh reaches the
  // other overload as null and clears it.
  if (baked) {
    DBW_Helper::DestroyMesh(baked);
    engine::Log::Error(
        "DBW_Tree cannot manage baked meshes, call SetMesh with the Mesh directly to use animated meshes");
    return;
  }
  SetMesh(std::move(found), newSubMeshIndex, forceUpdate);
}

void DBW_Tree::Clear() {
  for (auto& t : triangles) DBW_Triangle::Despawn(std::move(t));
  for (auto& n : nodes) DBW_Node::Despawn(std::move(n));
  triangles.clear();
  nodes.clear();
  // Flat boxes and grid entries refer to triangles by list position, so they cannot outlive the
  // list.
  _flatNodes.clear();
  _segmentIndex.Clear();
  mesh.reset();
  vertexCount = 0;
  subMeshIndex = 0;
}

void DBW_Tree::ExtractTriangles() {
  if (subMeshIndex < 0) return;
  const auto& indices = mesh->GetTriangles(std::min(subMeshIndex, mesh->subMeshCount() - 1));
  // An incomplete last triple is ignored: 7 indices give triangle 1, then triangle 0.
  if (indices.size() < 3) return;
  const auto& positions = mesh->vertices();
  const auto& uv = mesh->uv();
  const bool hasUv2 = mesh->HasUv2();
  const auto& uv2 = mesh->uv2();
  // Last triangle first: the list holds the mesh's triangles in reverse order.
  for (size_t i = indices.size() / 3; i-- > 0;) {
    const auto a = static_cast<size_t>(indices[i * 3]);
    const auto b = static_cast<size_t>(indices[i * 3 + 1]);
    const auto c = static_cast<size_t>(indices[i * 3 + 2]);
    auto t = DBW_Triangle::Spawn();
    t->PointA = positions[a], t->PointB = positions[b], t->PointC = positions[c];
    t->Coord1A = uv[a], t->Coord1B = uv[b], t->Coord1C = uv[c];
    if (hasUv2) {
      t->Coord2A = uv2[a], t->Coord2B = uv2[b], t->Coord2C = uv2[c];
    } else {
      t->Coord2A = t->Coord2B = t->Coord2C = Vec2(0.0f);  // not whatever a released triangle held
    }
    triangles.push_back(std::move(t));
  }
}

void DBW_Tree::Pack(int index, int min, int max) {
  // This reference survives the push_back calls below, since growing the vector moves the owning
  // pointers and not the nodes.
  DBW_Node& node = *nodes[static_cast<size_t>(index)];
  node.TriangleIndex = min;
  node.TriangleCount = max - min;
  // Five triangles are the fewest that split: the range 0..5 has its midpoint at 2, giving leaves
  // of 2 and 3.
  node.Split = node.TriangleCount > 4;
  if (max > min) {
    Vec3 lo = triangles[static_cast<size_t>(min)]->Min(), hi = triangles[static_cast<size_t>(min)]->Max();
    for (int i = min + 1; i < max; ++i) {
      lo = glm::min(lo, triangles[static_cast<size_t>(i)]->Min());
      hi = glm::max(hi, triangles[static_cast<size_t>(i)]->Max());
    }
    node.Bound.SetMinMax(lo, hi);
  }
  if (!node.Split) return;
  Sort(min, max);
  const int mid = (min + max) / 2;  // the index midpoint, whatever the partition gave
  // The index is taken just before the push, so it names the new node and is never 0, the mark for
  // no child. With 9 triangles the root's children are node 1 over 0..4 and node 2 over 4..9,
  // which splits into nodes 3 and 4.
  node.PositiveIndex = static_cast<int32_t>(nodes.size());
  nodes.push_back(DBW_Node::Spawn());
  Pack(node.PositiveIndex, min, mid);
  node.NegativeIndex = static_cast<int32_t>(nodes.size());
  nodes.push_back(DBW_Node::Spawn());
  Pack(node.NegativeIndex, mid, max);
}

void DBW_Tree::Sort(int min, int max) {
  auto& scratch = SortScratch();
  scratch.clear();
  Vec3 lo = triangles[static_cast<size_t>(min)]->Min(), hi = triangles[static_cast<size_t>(min)]->Max();
  Vec3 sum(0.0f);
  for (int i = min; i < max; ++i) {
    auto& t = triangles[static_cast<size_t>(i)];
    lo = glm::min(lo, t->Min());
    hi = glm::max(hi, t->Max());
    sum += t->PointA + t->PointB + t->PointC;
    scratch.push_back(std::move(t));
  }
  const Vec3 size = hi - lo;
  // An axis must be strictly longest to be chosen as x or y; a tie for the longest falls through
  // to z.
  const int axis = (size.x > size.y && size.x > size.z) ? 0 : (size.y > size.x && size.y > size.z) ? 1 : 2;
  // Divided by the whole tree's triangle count, not the range's.
  const float pivot = triangles.empty() ? 0.0f : sum[axis] / (3.0f * static_cast<float>(triangles.size()));
  int front = min, back = max - 1;
  // Low midpoints fill the range from the front and high ones from the back, so the two ends meet
  // exactly. With A and C high, A B C D becomes D B A C. This order decides which of several
  // equally distant hits wins, so changing the scan changes results.
  for (size_t j = scratch.size(); j-- > 0;) {
    auto& t = scratch[j];
    if (Mid(*t, axis) >= pivot) {
      triangles[static_cast<size_t>(back--)] = std::move(t);
    } else {
      triangles[static_cast<size_t>(front++)] = std::move(t);
    }
  }
  scratch.clear();
}

// Must run after the whole Pack, because the grid records each triangle's final list position.
// Flat nodes keep the indices of the nodes they copy.
void DBW_Tree::Flatten() {
  _flatNodes.clear();
  _flatNodes.reserve(nodes.size());
  for (const auto& n : nodes) {
    Vec3 lo = n->Bound.min(), hi = n->Bound.max();
    DBW_BoxRay::Widen(lo, hi);
    _flatNodes.push_back({lo, hi, n->PositiveIndex, n->NegativeIndex, n->TriangleIndex, n->TriangleCount, n->Split});
  }
  _segmentIndex.Build(triangles);
}

// --- Searching ---

void DBW_Tree::ClearResults() {
  for (auto& r : results) DBW_Result::Despawn(std::move(r));
  results.clear();
  potentials.clear();
}

DBW_Result* DBW_Tree::AddResult(const DBW_Triangle& triangle, const Vec3& weights, float distance01) {
  // A pooled result still holds its old values, so all three fields are set. The returned pointer
  // stays good while the list grows, but the list owns the object.
  auto r = DBW_Result::Spawn();
  r->Triangle = &triangle;
  r->Weights = weights;
  r->Distance01 = distance01;
  results.push_back(std::move(r));
  return results.back().get();
}

void DBW_Tree::GatherAlongRay(const Vec3& origin, const Vec3& direction, float maxLength) {
  const DBW_BoxRay ray(origin, direction);
  _stack.clear();
  _stack.push_back(0);
  while (!_stack.empty()) {
    const FlatNode& n = _flatNodes[static_cast<size_t>(_stack.back())];
    _stack.pop_back();
    if (ray.Enter(n.lo, n.hi, maxLength) < 0.0f) continue;
    if (n.split) {
      // Pushed first so that the positive child is popped first. That child covers the front half
      // of its range, so candidates come out in ascending list order.
      if (n.negative != 0) _stack.push_back(n.negative);
      if (n.positive != 0) _stack.push_back(n.positive);
    } else {
      for (int i = n.first; i < n.first + n.count; ++i) potentials.push_back(triangles[static_cast<size_t>(i)].get());
    }
  }
}

void DBW_Tree::GatherNear(const Vec3& point, float maxDistanceSqr) {
  _stack.clear();
  _stack.push_back(0);
  while (!_stack.empty()) {
    const FlatNode& n = _flatNodes[static_cast<size_t>(_stack.back())];
    _stack.pop_back();
    if (!(BoxDistanceSqr(point, n.lo, n.hi) < maxDistanceSqr)) continue;
    if (n.split) {
      if (n.negative != 0) _stack.push_back(n.negative);
      if (n.positive != 0) _stack.push_back(n.positive);
    } else {
      for (int i = n.first; i < n.first + n.count; ++i) potentials.push_back(triangles[static_cast<size_t>(i)].get());
    }
  }
}

// The candidate at the smallest squared distance that `test(triangle, weights, distanceSqr)` accepts,
// tested last to first; on equal distances the one tested later wins.
template <typename Test>
DBW_Result* DBW_Tree::NearestNear(const Vec3& point, float maxDistance, Test&& test) {
  ClearResults();
  // The negated test also refuses NaN, and it keeps the division by maxDistance below away from
  // zero.
  if (!IsReady() || !(maxDistance > 0.0f)) return nullptr;
  float best = maxDistance * maxDistance;
  // Gathered once with the full radius; the shrinking best distance narrows only the exact tests.
  GatherNear(point, best);
  const DBW_Triangle* found = nullptr;
  Vec3 foundWeights(0.0f);
  for (size_t i = potentials.size(); i-- > 0;) {
    Vec3 weights;
    float distanceSqr = 0.0f;
    // Accepting equality lets a hit exactly at the limit count, and makes the earliest candidate
    // in the list win a tie. This is the reverse of the segment search, where the latest wins.
    if (test(*potentials[i], weights, distanceSqr) && distanceSqr <= best) {
      best = distanceSqr;
      found = potentials[i];
      foundWeights = weights;
    }
  }
  if (!found) return nullptr;
  // With a best squared distance of 4 and a maxDistance of 8, the fraction is 0.25.
  return AddResult(*found, foundWeights, std::sqrt(best) / maxDistance);
}

DBW_Result* DBW_Tree::FindBetweenNearest(const Vec3& startPoint, const Vec3& endPoint) {
  ClearResults();
  if (!IsReady()) return nullptr;
  const DBW_SegmentIndex::Hit hit = _segmentIndex.Nearest(startPoint, endPoint);
  if (hit.index < 0) return nullptr;
  return AddResult(*triangles[static_cast<size_t>(hit.index)], hit.weights, hit.distance01);
}

const DBW_Tree::ResultList& DBW_Tree::FindBetweenAll(const Vec3& startPoint, const Vec3& endPoint) {
  ClearResults();
  if (!IsReady()) return results;
  const Vec3 delta = endPoint - startPoint;
  const float length = glm::length(delta);
  if (!(length > 0.0f)) return results;
  // The slack lengthens only the box search; the exact test below still gets the real end points.
  GatherAlongRay(startPoint, delta / length, length * (1.0f + kLengthSlack));
  // Hits are added in descending list order, not sorted by distance.
  for (size_t i = potentials.size(); i-- > 0;) {
    Vec3 weights;
    float distance01;
    if (DBW_Helper::IntersectBarycentric(startPoint, endPoint, *potentials[i], weights, distance01))
      AddResult(*potentials[i], weights, distance01);
  }
  return results;
}

DBW_Result* DBW_Tree::FindNearest(const Vec3& point, float maxDistance) {
  return NearestNear(point, maxDistance, [&](const DBW_Triangle& t, Vec3& weights, float& distanceSqr) {
    // Every triangle has a closest point, so only the distance limit in NearestNear rejects here.
    distanceSqr = DBW_Helper::ClosestBarycentric(point, t, weights);
    return true;
  });
}

DBW_Result* DBW_Tree::FindPerpendicularNearest(const Vec3& point, float maxDistance) {
  return NearestNear(point, maxDistance, [&](const DBW_Triangle& t, Vec3& weights, float& distanceSqr) {
    // This overload can refuse a triangle, and a refused one never lowers the best distance, so it
    // cannot hide a farther one that is accepted.
    return DBW_Helper::ClosestBarycentric(point, t, weights, distanceSqr);
  });
}

const DBW_Tree::ResultList& DBW_Tree::FindPerpendicularAll(const Vec3& point, float maxDistance) {
  ClearResults();
  if (!IsReady() || !(maxDistance > 0.0f)) return results;
  const float maxSqr = maxDistance * maxDistance;
  GatherNear(point, maxSqr);
  // The limit stays fixed here, unlike in NearestNear, so each accepted candidate within it is
  // kept.
  for (size_t i = potentials.size(); i-- > 0;) {
    Vec3 weights;
    float distanceSqr = 0.0f;
    if (DBW_Helper::ClosestBarycentric(point, *potentials[i], weights, distanceSqr) && distanceSqr <= maxSqr)
      AddResult(*potentials[i], weights, std::sqrt(distanceSqr) / maxDistance);
  }
  return results;
}

}  // namespace kivo
