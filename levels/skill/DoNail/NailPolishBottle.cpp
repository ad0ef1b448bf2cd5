/*
 * Implements the flying brush and the bottle that colours it. A tap hides the bubble and starts
 * the bottle's animation, whose end passes the colour to the painting object and the bottle to the
 * level. The level answers by calling the brush's MoveTo, and the brush's Update reports back
 * through BrushReached.
 */
#include "levels/skill/DoNail/NailPolishBottle.h"

#include "levels/skill/Common/SkillTemplate.h"
#include "levels/skill/DoNail/GameManager.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Math.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace DoNail {

using engine::Input;

namespace {
constexpr float kFlightGain = 0.12f;
constexpr float kFlightEnd = 0.2f;
constexpr int kPolishSlot = 2;
constexpr int kPressShape = 0;
}  // namespace

NailBrush::NailBrush() {
  Expose("SetBlendShapTo", &NailBrush::SetBlendShapTo);
}

void NailBrush::Bind(engine::Fields& f) {
  f("skin", skin);
  f("main", main);
  f("forwardSpeed", forwardSpeed);
}

void NailBrush::MoveTo(engine::GameObject* point) {
  if (main) {
    // The painting object is put back at the brush's origin with no rotation, so any offset it has
    // gathered does not carry over to the next nail.
    main->transform().SetParent(&transform(), false);
    main->transform().SetLocalPosition(engine::Vec3(0.0f));
    main->transform().SetLocalRotation(engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
  }
  forwardSpeed = 0.0f;
  moveToPoint = point;
  moveTo = true;
}

// The flight's blend grows each frame, so the brush eases in and arrives after about 1.67 s.
void NailBrush::Update() {
  if (!moveTo) return;
  // The blend is applied to the gap that remains, not to the whole path. At 0.02 s a frame it is
  // 0.0024 on the first frame and 0.0048 on the second, so the brush starts slowly and closes in
  // faster.
  forwardSpeed += kFlightGain * engine::Time::deltaTime();
  if (moveToPoint)
    transform().SetPosition(
        engine::math::Lerp(transform().position(), moveToPoint->transform().position(), forwardSpeed));
  // Time alone ends the flight: the distance is not checked, and a null point still leads to
  // BrushReached.
  if (forwardSpeed <= kFlightEnd) return;
  // Cleared before the report, because EachHitColoring rejects coverage while this flag is set.
  moveTo = false;
  if (GameManager* gm = GameManager::instance.get()) gm->BrushReached();
}

void NailBrush::SetBrushColor(const engine::Color& color) {
  if (!skin) return;
  const auto& slots = skin->materials();
  if (const auto* polish = kivo::skill::At(slots, kPolishSlot, "brush materials"); polish && *polish)
    (*polish)->SetColor("_Color", color);
}

void NailBrush::SetBlendShapTo(float value) {
  if (skin) skin->SetBlendShapeWeight(kPressShape, value);
}

NailPolishBottle::NailPolishBottle() {
  Expose("OnNailPolishUp", &NailPolishBottle::OnNailPolishUp);
}

void NailPolishBottle::Bind(engine::Fields& f) {
  f("brush", brush);
  f("color", color);
  f("renderer", renderer);
}

void NailPolishBottle::Start() {
  if (renderer) renderer->material()->SetColor("_Color", color);
  if (brush) brush->SetBrushColor(color);
}

// Only while the bubble asks for a choice, so only the first bottle tapped is chosen.
void NailPolishBottle::OnMouseDown() {
  GameManager* gm = GameManager::instance.get();
  if (!gm || !gm->talkingBubble1 || !gm->talkingBubble1->activeInHierarchy()) return;
  if (auto* anim = gameObject().GetComponent<engine::Animator>()) anim->SetBool("In", true);
  kivo::skill::Hide(gm->talkingBubble1);
}

void NailPolishBottle::OnNailPolishUp() {
  if (brush && brush->main) pB = brush->main->GetComponent<kivo::DBW_PaintBetween>();
  if (pB) pB->Brush.Color = color;
  if (auto* anim = gameObject().GetComponent<engine::Animator>()) anim->SetEnabled(false);
  // Comes last, so the paint already has its colour when the flight begins.
  if (GameManager* gm = GameManager::instance.get()) gm->NailPolishChoose(this);
}

}  // namespace DoNail
