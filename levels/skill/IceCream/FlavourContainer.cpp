/*
 * Moves a topping bottle between its home, the middle and the player's steering, and settles the
 * pieces it pours. startMe brings the bottle to the middle, startDragging hands it to the
 * joystick, and reset takes it home; OnMouseDown() and DropContainer() switch between these.
 * Pouring is paced by a timer in Update() or left to outside calls of DropIt(), depending on
 * dropBaseOnAnimation. Each piece is counted with the GameManager, and a poured piece freezes in
 * the bowl after its first touch there.
 */
#include "levels/skill/IceCream/FlavourContainer.h"

#include "levels/skill/Common/SkillTemplate.h"
#include "levels/skill/IceCream/GameManager.h"
#include "levels/skill/IceCream/IceCreemBall.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Math.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Physics.h"

namespace IceCream {

namespace skill = kivo::skill;
using engine::Input;

namespace {
constexpr float kToMiddleGain = 6.0f;
constexpr float kSteerGain = 5.0f;
constexpr float kHomeGain = 5.0f;
constexpr float kSteerReach = 1.5f;
constexpr float kAtMiddle = 0.1f;
constexpr float kSwipeHelpStays = 0.2f;
const engine::Vec3 kToppingGravity{0.0f, -15.81f, 0.0f};
}  // namespace

FlavourContainer::FlavourContainer() {
  Expose("DropIt", &FlavourContainer::DropIt);
  Expose("DropContainer", &FlavourContainer::DropContainer);
}

void FlavourContainer::Bind(engine::Fields& f) {
  f("middlePoint", middlePoint);
  f("flavourObj", flavourObj);
  f("dropFlavourPoint", dropFlavourPoint);
  f("delayBtwDrop", delayBtwDrop);
  f("dropBaseOnAnimation", dropBaseOnAnimation);
  f("anim", anim);
  f("totalToDrop", totalToDrop);
}

// The home pose has to be taken before the first Update(), because reset starts out true and
// already pulls the bottle towards it.
void FlavourContainer::Start() {
  currentPos = transform().localPosition();
  currentRot = transform().localEulerAngles();
}

void FlavourContainer::OnMouseDown() {
  if (currentDroped >= totalToDrop) return;
  if (GameManager* gm = GameManager::instance.get()) gm->DisableHelp();
  startMe = true;
  reset = false;
  // The release of this very tap must not send the bottle home: it lowers the counter from 1 to 0,
  // and the release after it finds 0 and ends the pouring.
  counterTap = 1;
}

// Closes a share of the gap per frame: with k 6 and a frame of 1/60 s that is a tenth. Angles are
// blended as plain numbers, so 350 to 10 degrees turns back through 180 rather than over 0.
void FlavourContainer::MoveTowards(const engine::Vec3& position, const engine::Vec3& angles, float k) {
  const float t = engine::Time::deltaTime() * k;
  transform().SetLocalPosition(engine::math::Lerp(transform().localPosition(), position, t));
  transform().SetLocalEulerAngles(engine::math::Lerp(transform().localEulerAngles(), angles, t));
}

void FlavourContainer::Update() {
  GameManager* gm = GameManager::instance.get();
  if (!gm || !gm->startFlavourPart) return;
  const float now = engine::Time::time();
  if (startMe && !startDragging && middlePoint) {
    const engine::Transform& middle = middlePoint->transform();
    MoveTowards(middle.localPosition(), middle.localEulerAngles(), kToMiddleGain);
    // Without a middle point dist keeps its initial 0, and the bottle counts as arrived at once.
    dist = engine::math::Distance(transform().localPosition(), middle.localPosition());
  }
  if (startDragging) {
    const kivo::VirtualJoystick* stick = gm->joystic.get();
    // The stick sets a place, not a velocity: values 0.5 and -1 aim at local (0.75, 0, -1.5), and
    // a centred stick brings the bottle back to the local origin.
    const engine::Vec3 steer =
        stick ? engine::Vec3(stick->HorizontalValue(), 0.0f, stick->VerticalValue()) * kSteerReach : engine::Vec3(0.0f);
    const float t = engine::Time::deltaTime() * kSteerGain;
    transform().SetLocalPosition(engine::math::Lerp(transform().localPosition(), steer, t));
  }
  if (startMe && dist < kAtMiddle) {
    if (!isSwipeHelpShowned) {
      isSwipeHelpShowned = true;
      skill::Show(gm->swipeOnlyHelp);
      lastSwipeTime = now;
    }
    startDragging = true;
    if (dropBaseOnAnimation && Input::GetMouseButton(0)) skill::SetBool(anim, "In", true);
  }
  if (startDragging) {
    // The hint stays for at least 0.2 s, even if the finger is already down when it appears.
    if (Input::GetMouseButton(0) && now - lastSwipeTime > kSwipeHelpStays) skill::Hide(gm->swipeOnlyHelp);
    if (!dropBaseOnAnimation && now - lastDropTime >= delayBtwDrop) {
      // The timer runs on without a touch, since DropIt() itself checks the finger. A new touch
      // therefore pours at the next tick.
      lastDropTime = now;
      DropIt();
    }
  }
  if (Input::GetMouseButtonUp(0)) {
    // Any release on the screen gets here, also for a bottle nobody tapped; that one is already
    // going home, so nothing changes for it.
    if (counterTap <= 0) DropContainer();
    skill::SetBool(anim, "In", false);
    --counterTap;
  }
  if (reset) MoveTowards(currentPos, currentRot, kHomeGain);
}

// Pours only while the finger is held: one piece from each spout.
void FlavourContainer::DropIt() {
  GameManager* gm = GameManager::instance.get();
  if (!Input::GetMouseButton(0)) return;
  for (const auto& spout : dropFlavourPoint) {
    // Counted per spout, even when no piece could be made. With 50 pieces and three spouts the
    // 17th pour stops after its second spout.
    ++currentDroped;
    if (flavourObj && spout) {
      if (engine::GameObject* piece = engine::Instantiate(*flavourObj)) {
        piece->transform().SetPosition(spout->transform().position());
        piece->SetActive(true);
      }
    }
    if (gm) gm->OnDropFlavour();
    if (currentDroped >= totalToDrop) {
      if (gm) gm->CheckNextHelp();
      DropContainer();
      return;
    }
  }
}

void FlavourContainer::DropContainer() {
  startDragging = false;
  startMe = false;
  reset = true;
  skill::SetBool(anim, "In", false);
}

Flavour::Flavour() {
  Expose("EnableK", &Flavour::EnableK);
  Expose("OnCollisionEnter", &Flavour::OnCollisionEnter);
}

// Several touches can each schedule this call; the flag lets the piece settle once.
void Flavour::EnableK() {
  if (_kinematicSet) return;
  _kinematicSet = true;
  SettleInBowl(*this);
}

void Flavour::OnCollisionEnter(engine::Collision* collision) {
  engine::GameObject* other = collision ? collision->gameObject() : nullptr;
  if (!other) return;
  const engine::Transform* parent = other->transform().parent();
  // Whatever has settled is a child of the bowl, so landing on such a piece counts as landing in
  // the bowl.
  const bool parentIsBowl = parent && parent->gameObject().name() == "bowl";
  if (!IsBowlOrIceCream(*other) && !parentIsBowl) return;
  // Gravity is shared by the whole scene, so from the first topping that lands everything falls
  // more gently than during scooping.
  engine::Physics::SetGravity(kToppingGravity);
  Invoke("EnableK", 0.0f);
}

}  // namespace IceCream
