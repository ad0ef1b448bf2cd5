/*
 * Runs the gift level as a chain of delayed calls. Once the tap overlay is gone the character
 * loads a gift; the box reports a revealed gift here, and that gift stays in `gift` while the
 * player judges it. The button answer starts one of two timed chains, discard or keep, and both
 * end in EnableNextGift(). From there the box decides: an unrevealed gift starts another round,
 * otherwise the box closes the level through AllGiftRevealed().
 */
#include "levels/skill/GiftMiniGame/GameManager.h"

#include <algorithm>

#include "levels/skill/Common/SkillTemplate.h"
#include "levels/skill/GiftMiniGame/CameraFollow.h"
#include "levels/skill/GiftMiniGame/CharEvent.h"
#include "levels/skill/GiftMiniGame/GiftBox.h"
#include "platform/engine/Random.h"

namespace GiftMiniGame {

namespace skill = kivo::skill;
using engine::Wait;

namespace {
constexpr int kKeep = 1;
constexpr int kTrash = 2;
// An onlooker claps when a draw from 1 to 100 is below this.
constexpr int kClapBelow = 70;
}  // namespace

// Invoke() below finds its targets by these names, so a renamed method needs its string changed
// here and at the call.
GameManager::GameManager() {
  Expose("ButtonUIButtons", &GameManager::ButtonUIButtons);
  Expose("EnableNextGift", &GameManager::EnableNextGift);
  Expose("AllGiftRevealed", &GameManager::AllGiftRevealed);
  Expose("Random3CharClaps", &GameManager::Random3CharClaps);
  Expose("TrashNow", &GameManager::TrashNow);
  Expose("ResetGift", &GameManager::ResetGift);
  Expose("MoveGiftNow", &GameManager::MoveGiftNow);
  Expose("DisableTableGift", &GameManager::DisableTableGift);
  Expose("GiftPlaced", &GameManager::GiftPlaced);
}

void GameManager::Bind(engine::Fields& f) {
  BindTemplate(f);
  f("animChar", animChar);
  f("animCam", animCam);
  f("UIButtons1", UIButtons1);
  f("rayEffect", rayEffect);
  f("tapHelp", tapHelp);
  f("tapHelp2", tapHelp2);
  f("tapHelp3", tapHelp3);
  f("listTrashPoint", listTrashPoint);
  f("giftBox", giftBox);
  f("supportingChar", supportingChar);
  f("tempGifts", tempGifts);
  f("extraGift", extraGift);
  f("charFemale", charFemale);
}

engine::Routine GameManager::StartSequence() {
  co_await skill::WhileActive(tapToPlay);
  skill::Trigger(animChar, "LoadGift");
}

void GameManager::OnGiftShownedCompleted(Gift& revealed) {
  gift = &revealed;
  skill::Show(rayEffect);
  skill::Show(UIButtons1);
}

// A discard runs ResetGift at 0.25 s, TrashNow at 0.5 s and GiftPlaced at 0.85 s. A keep starts
// the flight at 0.5 s and has no fixed end: the gift itself calls EnableNextGift() on arrival.
// lastButtonVal is kept because NextGiftSequence() reads it later.
void GameManager::ButtonUIButtons(int val) {
  skill::PlayClick();
  lastButtonVal = val;
  skill::Hide(rayEffect);
  skill::Hide(UIButtons1);
  if (val == kTrash) {
    if (gift) skill::Trigger(gift->gameObject().GetComponent<engine::Animator>(), "Trash");
    Invoke("ResetGift", 0.25f);
    Invoke("TrashNow", 0.5f);
  } else if (val == kKeep) {
    Random3CharClaps();
    Invoke("MoveGiftNow", 0.5f);
    Invoke("DisableTableGift", 1.0f);
    Invoke("ResetGift", 1.0f);
  }
  // Starts at -1, so it is 0 after the first judgement. The delayed ResetGift() sees the raised
  // value.
  ++countGift;
}

void GameManager::Random3CharClaps() {
  // Each onlooker draws separately; 1 to 69 claps, so the chance is 69 in 100.
  for (const auto& onlooker : supportingChar)
    if (engine::Random::Range(1, 101) < kClapBelow) skill::Trigger(onlooker, "Claps");
}

void GameManager::TrashNow() {
  skill::Trigger(animChar, "Trash");
  if (gift) {
    // The animator goes off before the move, so that its clip no longer drives the gift's
    // transform.
    if (auto* animator = gift->gameObject().GetComponent<engine::Animator>()) animator->SetEnabled(false);
    if (auto* spot = skill::At(listTrashPoint, 0, "listTrashPoint"); spot && *spot)
      gift->transform().SetPosition((*spot)->transform().position());
  }
  Invoke("GiftPlaced", 0.35f);
  if (giftBox && giftBox->IsGiftAvailable()) giftBox->ResetMe();
}

void GameManager::GiftPlaced() {
  EnableNextGift();
}

void GameManager::ResetGift() {
  if (!giftBox || !giftBox->IsGiftAvailable()) return;
  if (charFemale) skill::Show(charFemale->sofaGift);
  // The second judgement makes countGift 1 and hides tempGifts[0], the third hides the first two.
  // The clamp matters because -1 cast to size_t would become a huge count.
  const size_t hidden = static_cast<size_t>(std::max(countGift, 0));
  for (size_t i = 0; i < hidden && i < tempGifts.size(); ++i) skill::Hide(tempGifts[i]);
  skill::Hide(extraGift);
}

void GameManager::MoveGiftNow() {
  if (gift) gift->MoveToGiftPoint();
  if (CameraFollow* camera = Camera()) camera->SetPoints();
  skill::SetBool(animCam, "In", true);
}

// Hides the box's parent with all that hangs under it. A gift with a gift point was unparented
// half a second earlier, so it stays visible.
void GameManager::DisableTableGift() {
  if (!giftBox) return;
  if (engine::GameObject* holder = giftBox->gameObject().parent()) holder->SetActive(false);
}

void GameManager::EnableNextGift() {
  StartCoroutine(NextGiftSequence());
}

// A kept gift is watched for one more second before the camera leaves it; after a discard the
// camera returns at once.
engine::Routine GameManager::NextGiftSequence() {
  if (lastButtonVal == kKeep) co_await Wait(1.0f);
  if (CameraFollow* camera = Camera()) camera->ResetMe();
  skill::SetBool(animCam, "In", false);
  co_await Wait(1.0f);
  if (gift) gift->transform().SetParent(nullptr);
  if (giftBox && giftBox->IsGiftAvailable()) {
    skill::Trigger(animChar, "LoadGift");
  } else if (giftBox) {
    giftBox->EventCompleted();
  }
}

void GameManager::AllGiftRevealed() {
  if (TakeWin()) StartCoroutine(EndSequence());
}

engine::Routine GameManager::EndSequence() {
  co_await Wait(0.0f);
  co_await Confetti(1.0f);
  co_await ContinueThenAdvance(1.25f);
}

CameraFollow* GameManager::Camera() const {
  return animCam ? animCam->gameObject().GetComponent<CameraFollow>() : nullptr;
}

}  // namespace GiftMiniGame
