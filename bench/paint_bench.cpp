// Speed of the painting package: the triangle tree against the physics ray cast, raw texture rows.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "kit/paint/DBW_Tree.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshPrimitives.h"
#include "platform/render/Texture2D.h"

namespace {

using namespace engine;

// The 100 x 100 cell grid of 20,000 triangles, 10 x 10 wide, in a gentle wave of height.
std::shared_ptr<Mesh> WaveGrid() {
  auto mesh = MeshPrimitives::Plane(10.0f, 10.0f, 100, 100);
  auto v = mesh->vertices();
  for (auto& p : v) p.y = 0.2f * std::sin(p.x * 0.9f) * std::cos(p.z * 0.7f);
  mesh->SetVertices(v);
  return mesh;
}

std::vector<Vec2> RandomPoints(size_t count) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> across(-4.99f, 4.99f);
  std::vector<Vec2> points(count);
  for (auto& p : points) p = {across(rng), across(rng)};
  return points;
}

constexpr size_t kQueries = 1'000'000;

// Vertical segments from height 1 to -1 at a million random points.
void BM_TreeFindBetweenNearest(benchmark::State& state) {
  kivo::DBW_Tree tree;
  tree.SetMesh(WaveGrid(), 0);
  const auto points = RandomPoints(kQueries);
  size_t hits = 0;
  for (auto _ : state) {
    for (const Vec2& p : points) hits += tree.FindBetweenNearest({p.x, 1.0f, p.y}, {p.x, -1.0f, p.y}) ? 1 : 0;
    benchmark::DoNotOptimize(hits);
  }
  if (hits != kQueries * state.iterations()) state.SkipWithError("every segment should hit the grid");
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kQueries));
  state.counters["ns_per_query"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kQueries),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(BM_TreeFindBetweenNearest)->Unit(benchmark::kMillisecond);

// The same rays against a mesh collider of the same mesh.
void BM_PhysicsRaycastSameMesh(benchmark::State& state) {
  Engine engine;
  GameObject::Create("Ground").AddComponent<MeshCollider>().SetSharedMesh(WaveGrid());
  const auto points = RandomPoints(kQueries);
  Physics::Raycast(Ray({0, 1, 0}, {0, -1, 0}), 2.0f);  // builds the collider
  size_t hits = 0;
  for (auto _ : state) {
    for (const Vec2& p : points) {
      RaycastHit hit;
      hits += Physics::Raycast(Vec3(p.x, 1.0f, p.y), Vec3(0, -1, 0), hit, 2.0f) ? 1 : 0;
    }
    benchmark::DoNotOptimize(hits);
  }
  if (hits != kQueries * state.iterations()) state.SkipWithError("every ray should hit the grid");
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kQueries));
  state.counters["ns_per_query"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kQueries),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(BM_PhysicsRaycastSameMesh)->Unit(benchmark::kMillisecond);

// 64 x 64 blocks copied row by row into a 2048 x 2048 texture at random places.
void BM_TextureBlockCopy64Into2048(benchmark::State& state) {
  Texture2D canvas(2048, 2048, TextureFormat::RGBA32);
  Texture2D block(64, 64, TextureFormat::RGBA32);
  block.Clear({1, 0.5f, 0.25f, 1});
  std::mt19937 rng(3);
  std::uniform_int_distribution<int> place(0, 2048 - 64);
  std::vector<std::pair<int, int>> places(4096);
  for (auto& p : places) p = {place(rng), place(rng)};
  size_t next = 0;
  for (auto _ : state) {
    const auto [x, y] = places[next++ % places.size()];
    for (int row = 0; row < 64; ++row) {
      auto from = block.Row32(row);
      std::copy(from.begin(), from.end(), canvas.Row32(y + row).begin() + x);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 64 * 64);
}
BENCHMARK(BM_TextureBlockCopy64Into2048);

}  // namespace
BENCHMARK_MAIN();
