/*
 * Gives each loose piece a drop target where the model piece with the same mesh stands, and lets
 * only that target accept it. Start builds the homes and listens to the drag driver; a drag start
 * enables the picked piece's home alone, and a drop runs Settle, which flashes the piece and then
 * disables it. A disabled piece is a placed one, so the puzzle is solved once no draggable is
 * active, and then the whole model ripples and `onSuccess` fires.
 */
#include "kit/JigsawPuzzleController.h"

#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/Math.h"
#include "platform/engine/Time.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Renderer.h"

namespace kivo {
namespace {

using engine::Color;
using engine::Vec3;

// Its root is about 0.14, so a piece starting nearer to home than that counts as already placed.
constexpr float kAtHome = 0.02f;  // squared distance
constexpr float kBoxMargin = 1.2f;
constexpr float kFlashUp = 0.2f;
constexpr float kFadeDown = 0.3f;
constexpr float kHalfLife = 0.05f;

const engine::Mesh* MeshOf(const engine::GameObject& o) {
  auto* filter = o.GetComponentInChildren<engine::MeshFilter>(true);
  return filter ? filter->sharedMesh().get() : nullptr;
}

// value = target + (value - target) * 0.5^(dt / half-life)
Color Approach(const Color& c, const Color& target, float dt) {
  // Using the elapsed time as the exponent keeps the fade the same at any frame rate: 0.05 s
  // leaves half of the gap, and 0.2 s leaves a sixteenth.
  float k = std::pow(0.5f, dt / kHalfLife);
  return {target.r + (c.r - target.r) * k, target.g + (c.g - target.g) * k, target.b + (c.b - target.b) * k,
          target.a + (c.a - target.a) * k};
}

}  // namespace

void JigsawPuzzleController::Bind(engine::Fields& f) {
  f("modelPrefabs", modelPrefabs);
  f("dragAndDropController", dragAndDropController);
  f("onSuccess", onSuccess.persistentCalls);
}

void JigsawPuzzleController::Start() {
  _listeners.Add(dragAndDropController.get(), &DragAndDropController::onDragStart, [this] { OnDragStart(); });
  _listeners.Add(dragAndDropController.get(), &DragAndDropController::onDrop, [this] { OnDrop(); });
  _draggables.clear();
  // The list is taken before any home is built, because BuildHome disables pieces that are already
  // placed and they would drop out of the active list. They still have to join the final ripple.
  for (Draggable* piece : Draggable::ActiveDraggables()) _draggables.emplace_back(piece);
  for (auto& piece : _draggables) BuildHome(*piece);
}

void JigsawPuzzleController::OnDisable() {
  _listeners.RemoveAll();
}

// The piece's home: a drop target boxed around its mesh where its model twin stands.
void JigsawPuzzleController::BuildHome(Draggable& piece) {
  const engine::Mesh* mesh = MeshOf(piece.gameObject());
  engine::GameObject* model = nullptr;
  for (const auto& candidate : modelPrefabs) {
    // Pieces are matched by the very same mesh object, not by name, and the first matching model
    // wins.
    if (mesh && candidate && MeshOf(*candidate) == mesh) {
      model = candidate.get();
      break;
    }
  }
  if (!model) {
    engine::Log::Warning("[Jigsaw] '" + piece.name() + "' has no model piece with its mesh; it has no home");
    return;
  }
  Vec3 home = model->transform().localPosition();
  // Both positions are local to their own parents, and the home is created under the piece's
  // parent, so the two parents must line up for the home to match the model.
  Vec3 gap = home - piece.transform().localPosition();
  if (glm::dot(gap, gap) < kAtHome) piece.SetEnabled(false);
  auto& target = engine::GameObject::Create(piece.name() + " home", piece.gameObject().parent());
  target.transform().SetLocalPosition(home);
  auto& box = target.AddComponent<engine::BoxCollider>();
  box.SetCenter(mesh->bounds().center);
  // The box is 1.2 times the mesh bounds: a piece 1 unit wide gets a box reaching 0.1 beyond each
  // side.
  box.SetSize(mesh->bounds().size() * kBoxMargin);
  auto& drop = target.AddComponent<DropTarget>();
  drop.collider = &box;
  _dict[&piece] = &drop;
}

void JigsawPuzzleController::OnDragStart() {
  // The active list is returned as a copy, so disabling targets does not disturb this loop.
  for (DropTarget* target : DropTarget::ActiveDropTargets()) target->SetEnabled(false);
  Draggable* picked = dragAndDropController ? dragAndDropController->currentDraggable.get() : nullptr;
  auto it = _dict.find(picked);
  // A piece without a home is not in the map, which leaves every target disabled during its drag.
  if (it != _dict.end() && it->second) it->second->SetEnabled(true);
}

void JigsawPuzzleController::OnDrop() {
  if (dragAndDropController && dragAndDropController->currentDraggable)
    StartCoroutine(Settle(dragAndDropController->currentDraggable));
}

engine::Routine JigsawPuzzleController::Settle(engine::Ref<Draggable> piece) {
  co_await Shine(piece);
  co_await engine::Wait(0.15f);
  if (piece) piece->SetEnabled(false);
  if (!Draggable::ActiveDraggables().empty()) {
    engine::Log::Info("No success");
    co_return;
  }
  // The jumps are started, not awaited, so `onSuccess` does not wait for the ripple to finish.
  for (const auto& each : _draggables) StartCoroutine(Jump(each));
  engine::Log::Info("Success");
  onSuccess.Invoke();
}

// The emission flashes up toward white for 0.2 s, then fades toward black over 0.3 s.
engine::Routine JigsawPuzzleController::Shine(engine::Ref<Draggable> piece) {
  auto* renderer = piece ? piece->gameObject().GetComponentInChildren<engine::Renderer>() : nullptr;
  if (!renderer) co_return;
  auto material = renderer->material();
  if (!material) co_return;
  renderer->SetMaterial(material);
  Color c = Color::Black();
  float t = 0.0f;
  // The first pass adds no time, so the starting colour is shown for a frame before the clock
  // runs.
  for (bool first = true;; first = false) {
    if (!first) {
      t += engine::Time::deltaTime();
      if (t > kFlashUp) break;
    }
    material->SetColor(kEmissionColor, c);
    c = Approach(c, Color::White(), engine::Time::deltaTime());
    co_await engine::NextFrame();
  }
  // Only the clock restarts; the colour carries over, so the fade begins at the brightness the
  // flash reached.
  t = 0.0f;
  for (bool first = true;; first = false) {
    if (!first) {
      t += engine::Time::deltaTime();
      if (t > kFadeDown) break;
    }
    material->SetColor(kEmissionColor, c);
    c = Approach(c, Color::Black(), engine::Time::deltaTime());
    co_await engine::NextFrame();
  }
}

// A wave across the model: the delay grows along the model's x axis turned by -30 degrees.
engine::Routine JigsawPuzzleController::Jump(engine::Ref<Draggable> piece) {
  if (!piece) co_return;
  Vec3 p = piece->transform().position();
  constexpr float kCos = 0.8660254f, kSin = 0.5f;
  // A piece at x = 2, z = 0 waits about 0.67 s, while one at x = 0, z = 2 waits 0.4 s.
  co_await engine::Wait(0.5f + 0.1f * (p.x * kCos - p.z * kSin));
  if (!piece) co_return;
  // Settle left the piece disabled, and it glides only while its Update runs. It is sent one unit
  // up, then back to the saved position 0.15 s later.
  piece->SetEnabled(true);
  piece->DragTo(p + engine::kUp);
  co_await engine::Wait(0.15f);
  if (piece) piece->DragTo(p);
}

}  // namespace kivo
