#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshPrimitives.h"

namespace {

using namespace engine;

// The same 20,000-triangle mesh (a 100 x 100 cell grid) and the same 1,000 rays for both sides.
struct Grid {
  Grid() {
    mesh = MeshPrimitives::Plane(10.0f, 10.0f, 100, 100);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> across(-4.99f, 4.99f);
    for (int i = 0; i < 1000; ++i) rays.emplace_back(Vec3(across(rng), 5.0f, across(rng)), Vec3(0.1f, -1.0f, 0.05f));
  }
  std::shared_ptr<Mesh> mesh;
  std::vector<Ray> rays;
};

// Closest hit through the engine: a mesh collider in a scene, Physics::Raycast with its texture coordinates.
void BM_RaycastMeshCollider(benchmark::State& state) {
  Grid grid;
  if (grid.mesh->triangleCount() != 20000) state.SkipWithError("the grid should have 20,000 triangles");
  Engine engine;
  GameObject::Create("Ground").AddComponent<MeshCollider>().SetSharedMesh(grid.mesh);
  Physics::Raycast(grid.rays[0]);  // builds the collider
  int hits = 0;
  for (auto _ : state) {
    for (const Ray& ray : grid.rays) {
      RaycastHit hit;
      hits += Physics::Raycast(ray, hit) ? 1 : 0;
    }
    benchmark::DoNotOptimize(hits);
  }
  if (hits == 0) state.SkipWithError("no ray hit the mesh");
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_RaycastMeshCollider)->Unit(benchmark::kMicrosecond);

// Bullet alone: a collision world with the mesh as its one object.
class BareWorld {
 public:
  explicit BareWorld(const Mesh& mesh)
      : _indices(mesh.triangles()), _dispatcher(&_config), _world(&_dispatcher, &_broadphase, &_config) {
    for (const Vec3& v : mesh.vertices()) _positions.insert(_positions.end(), {v.x, v.y, v.z});
    _array = std::make_unique<btTriangleIndexVertexArray>(static_cast<int>(_indices.size() / 3), _indices.data(),
                                                          3 * sizeof(int), mesh.vertexCount(), _positions.data(),
                                                          3 * sizeof(btScalar));
    _shape = std::make_unique<btBvhTriangleMeshShape>(_array.get(), true);
    _ground.setCollisionShape(_shape.get());
    _world.addCollisionObject(&_ground);
    _world.updateAabbs();
  }
  ~BareWorld() { _world.removeCollisionObject(&_ground); }

  // Closest hit by rayTest, over the same length the engine casts an endless ray.
  bool Raycast(const Ray& ray) {
    btVector3 from(ray.origin.x, ray.origin.y, ray.origin.z);
    Vec3 end = ray.GetPoint(1.0e5f);
    btVector3 to(end.x, end.y, end.z);
    btCollisionWorld::ClosestRayResultCallback result(from, to);
    _world.rayTest(from, to, result);
    return result.hasHit();
  }

 private:
  std::vector<btScalar> _positions;
  std::vector<int> _indices;
  std::unique_ptr<btTriangleIndexVertexArray> _array;
  std::unique_ptr<btBvhTriangleMeshShape> _shape;
  btDefaultCollisionConfiguration _config;
  btCollisionDispatcher _dispatcher;
  btDbvtBroadphase _broadphase;
  btCollisionWorld _world;
  btCollisionObject _ground;
};

void BM_RaycastBareBullet(benchmark::State& state) {
  Grid grid;
  BareWorld world(*grid.mesh);
  int hits = 0;
  for (auto _ : state) {
    for (const Ray& ray : grid.rays) hits += world.Raycast(ray) ? 1 : 0;
    benchmark::DoNotOptimize(hits);
  }
  if (hits == 0) state.SkipWithError("no ray hit the mesh");
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_RaycastBareBullet)->Unit(benchmark::kMicrosecond);

// Both in turns, batch by batch, so that a busy machine weighs on both alike: "ratio" is the engine's
// time over Bullet's (the goal: at most 1.1).
void BM_RaycastMeshColliderOverBareBullet(benchmark::State& state) {
  Grid grid;
  BareWorld bare(*grid.mesh);
  Engine engine;
  GameObject::Create("Ground").AddComponent<MeshCollider>().SetSharedMesh(grid.mesh);
  Physics::Raycast(grid.rays[0]);
  using Clock = std::chrono::steady_clock;
  Clock::duration ours{}, theirs{};
  int hits = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (const Ray& ray : grid.rays) {
      RaycastHit hit;
      hits += Physics::Raycast(ray, hit) ? 1 : 0;
    }
    auto t1 = Clock::now();
    for (const Ray& ray : grid.rays) hits += bare.Raycast(ray) ? 1 : 0;
    auto t2 = Clock::now();
    ours += t1 - t0;
    theirs += t2 - t1;
    benchmark::DoNotOptimize(hits);
  }
  state.counters["ratio"] = std::chrono::duration<double>(ours) / std::chrono::duration<double>(theirs);
}
BENCHMARK(BM_RaycastMeshColliderOverBareBullet)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
