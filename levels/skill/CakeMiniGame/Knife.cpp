/*
 * Moves the knife between its rest point, the cake and the slice's path, and decides what each
 * stroke did. SendTo sets a target, Update closes in on it, and Reached picks the next step: back
 * up after a stroke, ready at rest, or on along the path after the win. Trigger contacts on the
 * way down set isHit, which tells Reached whether to leave a red mark. The cake reads isCutting
 * and holds still for the whole stroke.
 */
#include "levels/skill/CakeMiniGame/Knife.h"

#include <algorithm>

#include "levels/skill/CakeMiniGame/GameManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace CakeMiniGame {

namespace {
const engine::Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
}  // namespace

Knife::Knife() {
  Expose("OnTriggerEnter", &Knife::OnTriggerEnter);
}

void Knife::Bind(engine::Fields& f) {
  f("defaultPoint", defaultPoint);
  f("inPoint", inPoint);
  f("speed", speed);
  f("moveTo", moveTo);
  f("point", point);
  f("isCutting", isCutting);
  f("redLine", redLine);
  f("lookMeUp", lookMeUp);
  f("isHit", isHit);
  f("redKnifeMat", redKnifeMat);
  f("defaultKnifeMat", defaultKnifeMat);
  f("ren", ren);
}

void Knife::SendTo(const engine::Ref<engine::GameObject>& target) {
  speed = 0.0f;
  point = target;
  moveTo = true;
}

void Knife::Update() {
  if (!moveTo || !point) return;
  // This is the share of the remaining distance covered per frame, not a velocity. It grows by the
  // elapsed time, so half a second into a move each frame covers half of what is left, and after
  // one second the knife lands on the target.
  speed += engine::Time::deltaTime();
  const engine::Vec3 goal = point->transform().position();
  // Measured before the move, so an arrival is noticed on the following frame.
  dist = engine::math::Distance(transform().position(), goal);
  transform().SetPosition(engine::math::Lerp(transform().position(), goal, std::min(speed, 1.0f)));
  if (dist <= kReach) Reached();
}

// Runs every frame the knife rests at its target, since the move stays on.
void Knife::Reached() {
  if (GoingDown()) {
    if (isHit) {
      isHit = false;
    } else {
      MarkMiss();
    }
    SendTo(defaultPoint);
    return;
  }
  GameManager* gm = GameManager::instance.get();
  if (gm && gm->allLinesMatched) {
    gm->PointCompleted();
    return;
  }
  if (ren && defaultKnifeMat) ren->SetSharedMaterial(defaultKnifeMat);
  // Cleared only back at rest, which lets the cake turn again and Update in GameManager accept the
  // next tap.
  isCutting = false;
}

void Knife::MarkMiss() {
  GameManager* gm = GameManager::instance.get();
  if (!redLine || !gm || !gm->cake) return;
  engine::GameObject* mark = engine::Instantiate(*redLine);
  if (!mark) return;
  mark->transform().SetPosition(redLine->transform().position());
  mark->transform().SetLocalRotation(redLine->transform().localRotation());
  // On the cake, so the mark turns with it.
  mark->transform().SetParent(&gm->cake->transform());
  mark->SetActive(true);
  newRedLine = mark;
}

void Knife::OnTriggerEnter(engine::Collider* other) {
  if (!other) return;
  engine::GameObject& hit = other->gameObject();
  engine::Log::Info(hit.name());
  if (auto* line = hit.GetComponent<CakeLine>()) {
    // On the way up the knife passes lines without cutting them.
    if (!GoingDown()) return;
    line->OnCut();
    isHit = true;
    return;
  }
  // A line already cut in this stroke takes precedence, and the knife carries on down. Otherwise
  // the early retreat changes the target, so Reached does not treat the stroke as a miss and
  // leaves no mark.
  if (hit.name() != "Solid" || isHit) return;
  if (ren && redKnifeMat) ren->SetSharedMaterial(redKnifeMat);
  SendTo(defaultPoint);
}

void Cake::Bind(engine::Fields& f) {
  f("speed", speed);
  f("stopRotation", stopRotation);
}

void Cake::Update() {
  GameManager* gm = GameManager::instance.get();
  const bool cutting = gm && gm->knife && gm->knife->isCutting;
  if (cutting || stopRotation) return;
  transform().Rotate({0.0f, speed * engine::Time::deltaTime(), 0.0f});
}

void CakeLine::Bind(engine::Fields& f) {
  f("isCutted", isCutted);
  f("pieceOutPoint", pieceOutPoint);
  f("lookPoint", lookPoint);
  f("piece", piece);
}

void CakeLine::OnCut() {
  // Set before the manager is told, because OnCakeLinesHit recounts these flags and would
  // otherwise miss this line.
  isCutted = true;
  if (auto* renderer = gameObject().GetComponent<engine::Renderer>())
    if (auto material = renderer->material()) material->SetColor("_Color", kGreen);
  if (GameManager* gm = GameManager::instance.get()) gm->OnCakeLinesHit(*this);
}

}  // namespace CakeMiniGame
