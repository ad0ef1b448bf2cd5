#include <benchmark/benchmark.h>

#include <random>

#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshPrimitives.h"
#include "platform/render/Texture2D.h"

namespace {

using namespace engine;

// 1,000 ray casts against a mesh collider of 20,000 triangles (a 100 x 100 cell grid).
void BM_RaycastMeshCollider(benchmark::State& state) {
  Engine engine;
  auto mesh = MeshPrimitives::Plane(10.0f, 10.0f, 100, 100);
  if (mesh->triangleCount() != 20000) state.SkipWithError("the grid should have 20,000 triangles");
  GameObject::Create("Ground").AddComponent<MeshCollider>().SetSharedMesh(mesh);
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> across(-4.99f, 4.99f);
  std::vector<Ray> rays;
  for (int i = 0; i < 1000; ++i) rays.emplace_back(Vec3(across(rng), 5.0f, across(rng)), Vec3(0.1f, -1.0f, 0.05f));
  Physics::Raycast(rays[0]);  // builds the collider
  int hits = 0;
  for (auto _ : state) {
    for (const Ray& ray : rays) {
      RaycastHit hit;
      hits += Physics::Raycast(ray, hit) ? 1 : 0;
    }
    benchmark::DoNotOptimize(hits);
  }
  if (hits == 0) state.SkipWithError("no ray hit the mesh");
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_RaycastMeshCollider)->Unit(benchmark::kMicrosecond);

// One fixed step of 200 dynamic bodies resting on and falling onto a floor.
void BM_PhysicsStep200Bodies(benchmark::State& state) {
  Engine engine;
  GameObject::Create("Floor").AddComponent<BoxCollider>().SetSize({60, 1, 60});
  for (int i = 0; i < 200; ++i) {
    GameObject& o = GameObject::Create("Body");
    o.transform().SetPosition({static_cast<float>(i % 20) * 1.5f - 15.0f, 1.0f + static_cast<float>(i / 20) * 1.2f,
                               static_cast<float>(i % 7) * 0.3f});
    if (i % 2) {
      o.AddComponent<BoxCollider>();
    } else {
      o.AddComponent<SphereCollider>();
    }
    o.AddComponent<Rigidbody>();
  }
  auto& world = engine.System<PhysicsWorld>();
  for (int i = 0; i < 50; ++i) world.FixedStep(0.02f);  // let them land and touch
  for (auto _ : state) world.FixedStep(0.02f);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PhysicsStep200Bodies)->Unit(benchmark::kMicrosecond);

// Reading and writing every pixel of a 2048 x 2048 texture.
void BM_TextureEveryPixel2048(benchmark::State& state) {
  Texture2D texture(2048, 2048, TextureFormat::RGBA32);
  for (auto _ : state) {
    for (int y = 0; y < 2048; ++y) {
      for (int x = 0; x < 2048; ++x) {
        Color c = texture.GetPixel(x, y);
        c.r = 1.0f - c.r;
        texture.SetPixel(x, y, c);
      }
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 2048 * 2048);
}
BENCHMARK(BM_TextureEveryPixel2048)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
