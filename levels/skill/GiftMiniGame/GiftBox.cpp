/*
 * Turns taps into the steps of unwrapping and flies a kept gift to its place. A tap starts a step
 * and raises inProgress, which blocks further taps until the clip's end callback, ResetMe() or
 * EventCompleted() lowers it. A gift is unrevealed as long as its object is inactive, so the
 * active flags are the record of progress. A revealed gift reports through the box to the
 * GameManager, and after a keep its own Update() carries it along the path and asks for the next
 * round.
 */
#include "levels/skill/GiftMiniGame/GiftBox.h"

#include <algorithm>

#include "levels/skill/Common/SkillTemplate.h"
#include "levels/skill/GiftMiniGame/GameManager.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/services/haptics/Haptics.h"

namespace GiftMiniGame {

namespace skill = kivo::skill;
using engine::Time;

namespace {
// A tap right after the box was re-armed belongs to the gift's arrival, not to the player.
constexpr float kReArmGrace = 0.1f;
// Distance in world units at which a path point counts as reached.
constexpr float kPathReach = 0.1f;
constexpr float kPathGain = 0.12f;
constexpr float kSettleGain = 0.5f;

void HideHints(GameManager& gm) {
  skill::Hide(gm.tapHelp);
  skill::Hide(gm.tapHelp2);
  skill::Hide(gm.tapHelp3);
}
}  // namespace

GiftBox::GiftBox() {
  Expose("ShowRibbonEffect", &GiftBox::ShowRibbonEffect);
  Expose("OnRibbonFliesAwayEnd", &GiftBox::OnRibbonFliesAwayEnd);
  Expose("OnCoverOpenEnd", &GiftBox::OnCoverOpenEnd);
  Expose("ResetMe", &GiftBox::ResetMe);
  Expose("EventCompleted", &GiftBox::EventCompleted);
}

void GiftBox::Bind(engine::Fields& f) {
  f("anim", anim);
  f("isCoverOpened", isCoverOpened);
  f("listOfGifts", listOfGifts);
  f("ribbonEffect", ribbonEffect);
  f("ribbon", ribbon);
}

// Lowers both flags, so the cover has to be opened again for the next gift. With no gift left it
// returns early and inProgress stays as it was; EventCompleted() then lowers it.
void GiftBox::ResetMe() {
  lastResetTime = Time::time();
  if (!IsGiftAvailable()) return;
  inProgress = false;
  isCoverOpened = false;
  skill::Hide(ribbonEffect);
}

// Missing entries are skipped and an empty list gives false. A discarded gift stays active, so it
// isn't offered again.
bool GiftBox::IsGiftAvailable() const {
  return std::any_of(listOfGifts.begin(), listOfGifts.end(), [](const auto& g) { return g && !g->activeSelf(); });
}

void GiftBox::Update() {
  if (!engine::Input::GetMouseButtonDown(0) || inProgress || Time::time() - lastResetTime < kReArmGrace) return;
  GameManager* gm = GameManager::instance.get();
  if (gm) skill::Hide(gm->tapHelp);
  engine::Haptics::HeavyImpact();
  // The ribbon's own active flag picks the step, so the ribbon must be inactive before a tap can
  // reach the cover.
  if (ribbon && ribbon->activeSelf()) {
    inProgress = true;
    skill::Trigger(anim, "Ribbon");
  } else if (!isCoverOpened) {
    inProgress = true;
    skill::Trigger(anim, "CoverOpen");
    if (gm) HideHints(*gm);
  } else {
    // Gifts come out in list order. Once all are out, a tap ends here without raising inProgress.
    auto next =
        std::find_if(listOfGifts.begin(), listOfGifts.end(), [](const auto& g) { return g && !g->activeSelf(); });
    if (next == listOfGifts.end()) return;
    (*next)->SetActive(true);
    if (gm) HideHints(*gm);
    // Stays up while the player judges the gift, so taps on the buttons don't run another step.
    inProgress = true;
  }
}

// Unlocks the box, then reports the end of the level if no gift is left to reveal.
void GiftBox::EventCompleted() {
  inProgress = false;
  if (IsGiftAvailable()) return;
  if (GameManager* gm = GameManager::instance.get()) gm->AllGiftRevealed();
}

void GiftBox::ShowRibbonEffect() {
  skill::Show(ribbonEffect);
}

void GiftBox::OnRibbonFliesAwayEnd() {
  if (GameManager* gm = GameManager::instance.get()) {
    HideHints(*gm);
    skill::Show(gm->tapHelp2);
  }
  inProgress = false;
}

void GiftBox::OnCoverOpenEnd() {
  inProgress = false;
  isCoverOpened = true;
  if (GameManager* gm = GameManager::instance.get()) {
    HideHints(*gm);
    skill::Show(gm->tapHelp3);
  }
}

void GiftBox::OnGiftShownedCompleted(Gift& gift) {
  if (GameManager* gm = GameManager::instance.get()) gm->OnGiftShownedCompleted(gift);
}

void GiftPoint::Bind(engine::Fields& f) {
  f("points", points);
}

Gift::Gift() {
  Expose("OnGiftShownedCompleted", &Gift::OnGiftShownedCompleted);
  Expose("OnGiftTrash", &Gift::OnGiftTrash);
}

void Gift::Bind(engine::Fields& f) {
  f("giftBox", giftBox);
  f("giftPoint", giftPoint);
  f("isGiftPoint", isGiftPoint);
  f("currentFollowObj", currentFollowObj);
}

void Gift::OnGiftShownedCompleted() {
  if (giftBox) giftBox->OnGiftShownedCompleted(*this);
}

// The path is copied, so later changes to the caller's list don't affect a flight under way. The
// animator is let go first because Update() now sets the position.
void Gift::MoveTo(const std::vector<engine::Ref<engine::GameObject>>& path) {
  if (auto* animator = gameObject().GetComponent<engine::Animator>()) animator->SetEnabled(false);
  points = path;
  currentPoint = 0;
  moveTo = true;
}

void Gift::MoveToGiftPoint() {
  if (!giftPoint) return;
  isGiftPoint = true;
  // Unparented first, so that hiding the box's holder doesn't hide the gift in flight.
  transform().SetParent(nullptr);
  MoveTo(giftPoint->points);
}

void Gift::Update() {
  if (!moveTo) return;
  const float dt = Time::deltaTime();
  engine::Transform& body = transform();
  if (currentPoint < static_cast<int>(points.size())) {
    // speed is the share of the remaining gap closed per frame, and it grows across all points.
    // After 0.5 s it is 0.06, or 6% a frame; the cap at 1 keeps the gift from overshooting.
    speed += kPathGain * dt;
    const float k = std::min(speed, 1.0f);
    if (giftPoint)
      body.SetLocalRotation(engine::math::Slerp(body.localRotation(), giftPoint->transform().localRotation(), k));
    const auto& target = points[static_cast<size_t>(currentPoint)];
    if (!target) {
      ++currentPoint;  // a point missing from the scene counts as passed
      return;
    }
    currentFollowObj = target;
    const engine::Vec3 goal = target->transform().position();
    const float before = engine::math::Distance(body.position(), goal);
    body.SetPosition(engine::math::Lerp(body.position(), goal, k));
    // Measured before this frame's move, so a point is passed on the frame after the gift came
    // within reach.
    if (before < kPathReach) ++currentPoint;
    return;
  }
  if (!isGiftPoint) return;
  speed += kSettleGain * dt;
  // moveTo stays true after the path ends, so this flag keeps the next round from being requested
  // on every frame. An empty path arrives here straight away.
  if (isPlaced) return;
  isPlaced = true;
  if (GameManager* gm = GameManager::instance.get()) gm->EnableNextGift();
}

}  // namespace GiftMiniGame
