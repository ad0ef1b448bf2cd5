/*
 * Moves trash by giving each piece a trashPoint: CleaningPoint assigns the first one on collision,
 * TrashPat replaces it when the piece enters the dustpan, and Trash::Update pulls the piece
 * towards whichever it holds. The object's name is the state shared between these classes, since
 * both the collection tests and the search for remaining pieces go by it. TrashRemover destroys
 * pieces that reach its trigger while still named as loose trash.
 */
#include "levels/skill/Cleaner/Trash.h"

#include "levels/skill/Cleaner/GameManager.h"
#include "levels/skill/Common/SkillTemplate.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"

namespace Cleaner {

namespace {
// Multiplied by the frame time to give the share of the remaining distance covered: 22 * 0.02 s =
// 0.44 per frame, so the pull is quick at first and eases in.
constexpr float kPullFactor = 22.0f;
constexpr float kSettlesAfter = 2.0f;
constexpr const char* kTrash = "Trash";
constexpr const char* kTrashRemoved = "TrashRemoved";

float Into(float v, const engine::Vec2& range) {
  if (v > range.y) v = range.y;
  if (v < range.x) v = range.x;
  return v;
}
bool IsTrash(const engine::GameObject& o) {
  return o.name() == kTrash;
}
// A point drawn uniformly from the list; none (with a warning) from an empty list.
engine::GameObject* AnyOf(std::vector<engine::Ref<engine::GameObject>>& list, const char* what) {
  auto* point = kivo::skill::At(list, engine::Random::Range(0, static_cast<int>(list.size())), what);
  return point ? point->get() : nullptr;
}
}  // namespace

// --- A piece of trash ---

Trash::Trash() {
  Expose("OnTriggerEnter", &Trash::OnTriggerEnter);
  Expose("OnTriggerStay", &Trash::OnTriggerStay);
  Expose("OnTriggerExit", &Trash::OnTriggerExit);
}

void Trash::Bind(engine::Fields& f) {
  f("boundaryX", boundaryX);
  f("boundayY", boundayY);
  f("boundaryZ", boundaryZ);
  f("rigidbody", rigidbody);
}

void Trash::Update() {
  if (!rigidbody) rigidbody = gameObject().GetComponent<engine::Rigidbody>();
  // A pulled piece is kinematic so that physics does not work against the pull, and it skips the
  // bounds below, so its point may lie outside them.
  if (trashPoint) {
    transform().SetPosition(engine::math::Lerp(transform().position(), trashPoint->transform().position(),
                                               engine::Time::deltaTime() * kPullFactor));
    if (rigidbody) rigidbody->SetIsKinematic(true);
    return;
  }
  if (rigidbody) rigidbody->SetIsKinematic(false);
  // The bounds apply to the local position, and x = 3 with a range of -10 to 2 becomes 2. The
  // position is written back just when clamping changed it.
  currenntPos = transform().localPosition();
  currenntPos.x = Into(currenntPos.x, boundaryX);
  currenntPos.z = Into(currenntPos.z, boundaryZ);
  currenntPos.y = Into(currenntPos.y, boundayY);
  if (currenntPos != transform().localPosition()) transform().SetLocalPosition(currenntPos);
}

void Trash::OnTriggerEnter(engine::Collider* other) {
  if (other && other->gameObject().name() == "TrashPatTrigger") lastTriggerAt = engine::Time::time();
}

// Entry at 10.0 s leaves the piece moving at 11.9 s and settles it from 12.0 s on: it becomes
// kinematic and its collider is turned off. OnTriggerExit undoes both.
void Trash::OnTriggerStay(engine::Collider* other) {
  if (!other || other->gameObject().name() != "TrashPatTrigger") return;
  if (engine::Time::time() - lastTriggerAt < kSettlesAfter) return;
  if (rigidbody) rigidbody->SetIsKinematic(true);
  if (auto* own = gameObject().GetComponent<engine::Collider>()) own->SetEnabled(false);
}

void Trash::OnTriggerExit(engine::Collider* other) {
  if (!other || other->gameObject().name() != "TrashPatTrigger") return;
  if (rigidbody) rigidbody->SetIsKinematic(false);
  if (auto* own = gameObject().GetComponent<engine::Collider>()) own->SetEnabled(true);
}

// --- Where touched trash is pulled ---

CleaningPoint::CleaningPoint() {
  Expose("OnCollisionEnter", &CleaningPoint::OnCollisionEnter);
}

void CleaningPoint::Bind(engine::Fields& f) {
  f("cleaningPoints", cleaningPoints);
}

void CleaningPoint::OnCollisionEnter(engine::Collision* collision) {
  engine::GameObject* other = collision ? collision->gameObject() : nullptr;
  if (!other || !IsTrash(*other)) return;
  Trash* trash = other->GetComponent<Trash>();
  // A piece that already has a point keeps it, so repeated contact does not redraw the random
  // choice or pull it back out of the dustpan.
  if (!trash || trash->trashPoint) return;
  trash->trashPoint = AnyOf(cleaningPoints, "Cleaner cleaning points");
}

// --- The dustpan ---

TrashPat::TrashPat() {
  Expose("OnTriggerEnter", &TrashPat::OnTriggerEnter);
  Expose("OnTriggerExit", &TrashPat::OnTriggerExit);
}

void TrashPat::Bind(engine::Fields& f) {
  f("points", points);
}

void TrashPat::OnTriggerEnter(engine::Collider* other) {
  if (!other || !IsTrash(other->gameObject())) return;
  // The rename must come before the search below, or this piece would count as remaining. It also
  // makes a second trigger entry fail the name test.
  other->gameObject().SetName(kTrashRemoved);
  if (Trash* trash = other->gameObject().GetComponent<Trash>())
    trash->trashPoint = AnyOf(points, "Cleaner dustpan points");
  if (!engine::Engine::Current().Find(kTrash))
    if (GameManager* gm = GameManager::instance.get()) gm->CarpetTrashRemoved();
}

// A piece that leaves the dustpan counts as remaining again. It keeps its trashPoint, so Update
// goes on pulling it back.
void TrashPat::OnTriggerExit(engine::Collider* other) {
  if (other && other->gameObject().name() == kTrashRemoved) other->gameObject().SetName(kTrash);
}

// --- Trash that falls out of the play area ---

TrashRemover::TrashRemover() {
  Expose("OnTriggerEnter", &TrashRemover::OnTriggerEnter);
}

void TrashRemover::OnTriggerEnter(engine::Collider* other) {
  if (!other || !IsTrash(other->gameObject())) return;
  engine::Log::Error("Trash Removed");
  engine::Destroy(&other->gameObject());
}

}  // namespace Cleaner
