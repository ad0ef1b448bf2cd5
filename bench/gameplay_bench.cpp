#include <benchmark/benchmark.h>

#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Texture2D.h"

namespace {

using namespace engine;

// Ray casts against a mesh collider are measured beside bare Bullet in physics_bench.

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
