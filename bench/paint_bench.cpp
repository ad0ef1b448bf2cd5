// Speed of the painting package: the triangle tree against the physics ray cast, raw texture rows.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <utility>
#include <vector>

#include "kit/paint/DBW_Brush.h"
#include "kit/paint/DBW_Helper.h"
#include "kit/paint/DBW_PaintTriggers.h"
#include "kit/paint/DBW_Paintable.h"
#include "kit/paint/DBW_Tree.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshPrimitives.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture2D.h"

// The replaced operators pair malloc with free themselves; the compiler only sees new meeting free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// Every allocation of the process is counted, so a benchmark can show that its loop allocates nothing.
namespace {
std::atomic<int64_t> g_allocations{0};
}
void* operator new(std::size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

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
  const int64_t before = g_allocations;
  for (size_t i = 0; i < 1000; ++i)
    tree.FindBetweenNearest({points[i].x, 1.0f, points[i].y}, {points[i].x, -1.0f, points[i].y});
  state.counters["allocations_per_query"] = static_cast<double>(g_allocations - before) / 1000.0;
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

// Where the 64 x 64 block copies below go in their 2048 x 2048 canvas: the same places for both.
std::vector<std::pair<int, int>> BlockPlaces() {
  std::mt19937 rng(3);
  std::uniform_int_distribution<int> place(0, 2048 - 64);
  std::vector<std::pair<int, int>> places(4096);
  for (auto& p : places) p = {place(rng), place(rng)};
  return places;
}

// 64 x 64 blocks copied row by row into a 2048 x 2048 texture at random places (a row of the block's
// known width at a time, as the memcpy limit below copies it). The rows of two textures never overlap,
// so they are moved by memcpy: std::copy_n may overlap and is an out-of-line memmove call per row, where
// a fixed-size memcpy is a few inline moves.
void BM_TextureBlockCopy64Into2048(benchmark::State& state) {
  Texture2D canvas(2048, 2048, TextureFormat::RGBA32);
  Texture2D block(64, 64, TextureFormat::RGBA32);
  block.Clear({1, 0.5f, 0.25f, 1});
  const auto places = BlockPlaces();
  const uint64_t revisionBefore = canvas.revision();
  size_t next = 0;
  for (auto _ : state) {
    const auto [x, y] = places[next++ % places.size()];
    for (int row = 0; row < 64; ++row) {
      std::memcpy(canvas.Row32(y + row).data() + x, std::as_const(block).Row32(row).data(), 64 * sizeof(Color32));
    }
    benchmark::ClobberMemory();
  }
  // Every row handed out still counts as a change, and the last block landed whole.
  if (canvas.revision() - revisionBefore != static_cast<uint64_t>(state.iterations()) * 64)
    state.SkipWithError("each row written should count as one change");
  if (next > 0) {
    const auto [x, y] = places[(next - 1) % places.size()];
    for (int row = 0; row < 64; ++row)
      if (std::memcmp(std::as_const(canvas).Row32(y + row).data() + x, std::as_const(block).Row32(row).data(),
                      64 * sizeof(Color32)) != 0)
        state.SkipWithError("the copied block should match its source");
  }
  state.SetItemsProcessed(state.iterations() * 64 * 64);
}
BENCHMARK(BM_TextureBlockCopy64Into2048);

// The limit for the copy above: the same rows moved by memcpy between plain buffers of the same size.
void BM_MemcpyBlock64Into2048(benchmark::State& state) {
  std::vector<uint32_t> canvas(2048 * 2048), block(64 * 64, 0xff4080ffu);
  const auto places = BlockPlaces();
  size_t next = 0;
  for (auto _ : state) {
    const auto [x, y] = places[next++ % places.size()];
    for (int row = 0; row < 64; ++row)
      std::memcpy(&canvas[static_cast<size_t>(y + row) * 2048 + static_cast<size_t>(x)],
                  &block[static_cast<size_t>(row) * 64], 64 * sizeof(uint32_t));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 64 * 64);
}
BENCHMARK(BM_MemcpyBlock64Into2048);

// --- Brush stamps: a 64 x 64 round soft brush at random places and angles in a 2048 x 2048 canvas ---

std::shared_ptr<Texture2D> SoftRound(int size) {
  auto t = std::make_shared<Texture2D>(size, size, TextureFormat::A8);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) - 0.5f;
      const float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) - 0.5f;
      t->SetPixel(x, y, {1, 1, 1, std::clamp(1.0f - std::sqrt(dx * dx + dy * dy) * 2.0f, 0.0f, 1.0f)});
    }
  return t;
}

std::vector<kivo::DBW_Matrix> RandomStamps(size_t count) {
  std::mt19937 rng(17);
  std::uniform_real_distribution<float> place(0.0f, 2048.0f), turn(0.0f, 6.2831853f);
  std::vector<kivo::DBW_Matrix> stamps(count);
  for (auto& m : stamps) m = kivo::DBW_Helper::CreateMatrix({place(rng), place(rng)}, {64, 64}, turn(rng));
  return stamps;
}

// Items are the brush's 64 x 64 pixels per stamp.
void BM_BrushStamp64(benchmark::State& state) {
  Texture2D canvas(2048, 2048, TextureFormat::RGBA32);
  canvas.Clear({0.2f, 0.4f, 0.6f, 1});
  kivo::DBW_Brush brush;
  brush.Blend = static_cast<kivo::DBW_BlendMode>(state.range(0));
  brush.Shape = SoftRound(64);
  brush.Color = {1, 0.5f, 0.25f, 1};
  brush.Opacity = 0.8f;
  brush.Direction = {0.3f, -0.2f};
  const auto stamps = RandomStamps(4096);
  brush.Paint(canvas, stamps[0]);  // the shape's sampling table, made once
  size_t next = 0;
  const int64_t before = g_allocations;
  for (auto _ : state) {
    brush.Paint(canvas, stamps[next++ % stamps.size()]);
    benchmark::ClobberMemory();
  }
  state.counters["allocations_per_stamp"] =
      static_cast<double>(g_allocations - before) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * 64 * 64);
  state.SetLabel(std::string(kivo::kDBW_BlendModeNames[state.range(0)]));
}
BENCHMARK(BM_BrushStamp64)->DenseRange(0, 6);

// Alpha blending with the portable vector code only.
void BM_BrushStamp64PortableVectors(benchmark::State& state) {
  kivo::DBW_Brush::UseWidestVectors = false;
  BM_BrushStamp64(state);
  kivo::DBW_Brush::UseWidestVectors = true;
}
BENCHMARK(BM_BrushStamp64PortableVectors)->Arg(0);

// The same alpha-blend stamps as a plain loop over the stamp rectangle, one GetPixel, bilinear shape
// sample and SetPixel per pixel.
void BM_BrushStamp64PlainPixelLoop(benchmark::State& state) {
  Texture2D canvas(2048, 2048, TextureFormat::RGBA32);
  canvas.Clear({0.2f, 0.4f, 0.6f, 1});
  const auto shape = SoftRound(64);
  const Color colour{1, 0.5f, 0.25f, 0.8f};
  const auto stamps = RandomStamps(4096);
  size_t next = 0;
  for (auto _ : state) {
    const kivo::DBW_Matrix& m = stamps[next++ % stamps.size()];
    const kivo::DBW_Matrix inverse = m.Inverse();
    Vec2 lo(1e9f), hi(-1e9f);
    for (const Vec2 c : {m.MultiplyPoint(0, 0), m.MultiplyPoint(1, 0), m.MultiplyPoint(0, 1), m.MultiplyPoint(1, 1)})
      lo = glm::min(lo, c), hi = glm::max(hi, c);
    const int x0 = std::clamp(static_cast<int>(std::floor(lo.x)), 0, 2048),
              x1 = std::clamp(static_cast<int>(std::ceil(hi.x)), 0, 2048);
    const int y0 = std::clamp(static_cast<int>(std::floor(lo.y)), 0, 2048),
              y1 = std::clamp(static_cast<int>(std::ceil(hi.y)), 0, 2048);
    for (int x = x0; x < x1; ++x)
      for (int y = y0; y < y1; ++y) {
        Vec2 uv;
        if (!kivo::DBW_Brush::IsInsideShape(inverse, x, y, uv)) continue;
        const Color old = canvas.GetPixel(x, y);
        const float a = colour.a * shape->GetPixelBilinear(uv.x, uv.y).a;
        if (!(a > 0.0f)) continue;
        const float keep = 1.0f - a, out = a + old.a * keep;
        canvas.SetPixel(x, y,
                        {(colour.r * a + old.r * old.a * keep) / out, (colour.g * a + old.g * old.a * keep) / out,
                         (colour.b * a + old.b * old.a * keep) / out, out});
      }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 64 * 64);
}
BENCHMARK(BM_BrushStamp64PlainPixelLoop);

// Whole frames of a scene where a paint trigger paints between two moving points on a paintable quad
// with a 2048 x 2048 texture and a mesh collider: ray cast, tree search, a 32 x 32 soft stamp, the row
// report and the throttled upload.
void BM_PaintBetweenFrame2048(benchmark::State& state) {
  Engine engine;
  engine.SetClock(std::make_unique<FixedStepClock>(1.0 / 60.0));
  engine.RegisterScene("Paint", [](Scene&) { return true; });
  engine.LoadSceneNow("Paint");
  GameObject& wall = GameObject::Create("Wall");
  wall.SetActive(false);
  wall.transform().SetLocalScale(Vec3(4.0f));
  auto quad = MeshPrimitives::Quad();
  wall.AddComponent<MeshFilter>().SetSharedMesh(quad);
  wall.AddComponent<MeshCollider>().SetSharedMesh(quad);
  auto material = std::make_shared<Material>();
  auto canvas = std::make_shared<Texture2D>(2048, 2048);
  canvas->Clear(Color::White());
  material->SetMainTexture(canvas);
  wall.AddComponent<MeshRenderer>().SetSharedMaterials({material});
  wall.AddComponent<kivo::DBW_Paintable>().AddTexture();
  wall.SetActive(true);
  GameObject& pen = GameObject::Create("Pen");
  GameObject& tip = GameObject::Create("Tip", &pen);
  tip.transform().SetLocalPosition({0, 0, 2});
  auto& between = pen.AddComponent<kivo::DBW_PaintBetween>();
  between.Start = &pen.transform();
  between.End = &tip.transform();
  between.Brush.Size = {32, 32};
  between.Brush.Shape = SoftRound(32);
  engine.RunFrames(2);
  int64_t frame = 0;
  const int64_t before = g_allocations;
  for (auto _ : state) {
    const float t = static_cast<float>(frame++) * 0.01f;
    pen.transform().SetPosition({1.8f * std::sin(t * 1.3f), 1.8f * std::cos(t * 0.7f), -1});
    engine.Frame();
  }
  state.counters["allocations_per_frame"] =
      static_cast<double>(g_allocations - before) / static_cast<double>(state.iterations());
  // Of which the physics ray cast that each paint starts with (the package's own steps allocate nothing).
  const int64_t rayBefore = g_allocations;
  for (int i = 0; i < 100; ++i) {
    RaycastHit hit;
    Physics::Raycast(pen.transform().position(), Vec3(0, 0, 1), hit, 2.0f);
  }
  state.counters["allocations_per_raycast"] = static_cast<double>(g_allocations - rayBefore) / 100.0;
  if (canvas->GetPixel(1024, 1024) == Color::White() && canvas->uploadCount() < 2)
    state.SkipWithError("nothing was painted");
}
BENCHMARK(BM_PaintBetweenFrame2048)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
