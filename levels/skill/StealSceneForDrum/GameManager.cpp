/*
 * Runs a hold-to-fill round as a small state machine over five flags. A tap sets purseClick, the
 * clip events move it through purseStated and canSearch, and Update fills or drains the bar by the
 * mouse button and picks the ending. Both endings set isFillBarFilled, which stops Update and
 * further taps, so whatever its name says, it means the round is over, lost as well as won.
 */
#include "levels/skill/StealSceneForDrum/GameManager.h"

#include "levels/skill/Common/SkillTemplate.h"
#include "platform/input/Input.h"

namespace StealSceneForDrum {

namespace skill = kivo::skill;
using engine::Input;
using kivo::eClipName;

namespace {
// Per frame, not per second: 400 frames of holding fill the bar from empty.
constexpr float kSearchStep = 0.0025f;
// One held frame is worth 25 released ones: from 0.5 the bar needs 200 more held frames to fill
// but 5000 released ones to empty.
constexpr float kDrainStep = 0.0001f;
}  // namespace

GameManager::GameManager() {
  Expose("PurseClick", &GameManager::PurseClick);
  Expose("PurseAnimStarted", &GameManager::PurseAnimStarted);
  Expose("CanSearch", &GameManager::CanSearch);
  Expose("LeavePurseStarted", &GameManager::LeavePurseStarted);
  Expose("LeavePurse", &GameManager::LeavePurse);
  Expose("WatchIn", &GameManager::WatchIn);
  Expose("WatchOut", &GameManager::WatchOut);
  Expose("ButtonContinue", &GameManager::ButtonContinue);
  Expose("DisablePurseWomenAnim", &GameManager::DisablePurseWomenAnim);
  Expose("LoadFailed", &GameManager::LoadFailed);
  Expose("LoadContinueButton", &GameManager::LoadContinueButton);
}

void GameManager::Bind(engine::Fields& f) {
  f("gameSettings", gameSettings);
  f("fadeToZero", fadeToZero);
  f("writing", writing);
  f("animMom", animMom);
  f("animPurseGirl", animPurseGirl);
  f("failedPage", failedPage);
  f("continueButton", continueButton);
  f("finishEffect", finishEffect);
  f("sceneToLoad", sceneToLoad);
  f("fillBarSteal", fillBarSteal);
  f("isFillBarFilled", isFillBarFilled);
  f("purseClick", purseClick);
  f("canSearch", canSearch);
}

void GameManager::Awake() {
  skill::Show(fadeToZero);
  instance = this;
  kivo::skill::EnterFixedExitLevel();
}

void GameManager::PurseClick() {
  // A second tap is ignored until LeavePurse, or a release on the way, clears purseClick.
  if (purseClick || isFillBarFilled) return;
  purseClick = true;
  skill::Trigger(animMom, "Purse");
  ShowBar(true);
}

void GameManager::PurseAnimStarted() {
  // Opens the stretch in which Update takes a release as giving up; CanSearch closes it.
  purseStated = true;
}

void GameManager::CanSearch() {
  purseStated = false;
  canSearch = true;
  // Clears an Idle trigger that was set but not yet used, so it cannot pull her out of the search.
  if (animMom) animMom->ResetTrigger("Idle");
}

void GameManager::LeavePurseStarted() {
  // purseClick stays set until LeavePurse, so in between a hold drains the bar, letting go is not
  // punished and new taps do nothing.
  canSearch = false;
}

void GameManager::LeavePurse() {
  purseClick = false;
}

void GameManager::WatchIn() {
  isWatching = true;
}

void GameManager::WatchOut() {
  isWatching = false;
}

void GameManager::Update() {
  if (isFillBarFilled) return;
  const bool held = Input::GetMouseButton(0);
  if (held && purseClick && canSearch) {
    if (fillBarSteal) fillBarSteal->SetFillAmount(fillBarSteal->fillAmount() + kSearchStep);
    // The bar itself holds the progress, so the win is read back from it after the step; without a
    // bar there is no win.
    if (fillBarSteal && fillBarSteal->fillAmount() >= 1.0f) {
      Won();
      return;
    }
    SetSearching(true);
  } else {
    SetSearching(false);
    if (fillBarSteal && fillBarSteal->fillAmount() > 0.0f)
      fillBarSteal->SetFillAmount(fillBarSteal->fillAmount() - kDrainStep);
  }
  if (Input::GetMouseButtonUp(0) && purseStated) {
    // Let go on the way: she gives the purse up before reaching it.
    purseClick = false;
    skill::Trigger(animMom, "Idle");
  }
  // Being watched costs nothing while the button is held; the first frame without it inside the
  // search window loses.
  if (isWatching && purseClick && canSearch && !held) Caught();
}

void GameManager::Won() {
  ShowBar(false);
  DisablePurseWomenAnim();
  skill::PlayClip(eClipName::confitee);
  skill::Hide(writing);
  skill::Show(finishEffect);
  Invoke("LoadContinueButton", 1.2f);
  isFillBarFilled = true;
  SetSearching(false);
}

void GameManager::Caught() {
  SetSearching(false);
  ShowBar(false);
  isFillBarFilled = true;
  // The fail page comes 3 s after she is caught and its continue button 3 s later, 6 s in all.
  Invoke("LoadFailed", 3.0f);
  skill::Trigger(animMom, "Fail");
  skill::Trigger(animPurseGirl, "Fail");
}

void GameManager::LoadFailed() {
  skill::PlayClip(eClipName::failed);
  skill::Show(failedPage);
  Invoke("LoadContinueButton", 3.0f);
}

void GameManager::LoadContinueButton() {
  skill::Show(continueButton);
}

void GameManager::ButtonContinue() {
  skill::PlayClip(eClipName::buttons);
  // The visible fail page is what tells a loss from a win here, as isFillBarFilled is set by both.
  if (failedPage && failedPage->activeInHierarchy()) {
    skill::LoadScene(skill::LoadedScene(), gameSettings.get());
  } else {
    skill::ExitTo(sceneToLoad, gameSettings.get());
  }
}

void GameManager::DisablePurseWomenAnim() {
  if (animPurseGirl) animPurseGirl->SetEnabled(false);
}

void GameManager::ShowBar(bool shown) {
  if (!fillBarSteal) return;
  // Switches the image's parent, so anything else under that parent shows and hides with the bar.
  if (engine::GameObject* bar = fillBarSteal->gameObject().parent()) bar->SetActive(shown);
}

void GameManager::SetSearching(bool searching) {
  skill::SetBool(animMom, "Searching", searching);
}

}  // namespace StealSceneForDrum
