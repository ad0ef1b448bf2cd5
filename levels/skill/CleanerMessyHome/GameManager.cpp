/*
 * Runs a level in which tapped items put themselves away and a vacuum cleans a rug, with both
 * shown on one fill bar. Each TidyUp item moves itself along its points, hides, and asks the
 * GameManager to recount. IsColoringCompleted starts the ending, which reaches StartEndSequence
 * directly, through AutoCompletIt or through the Done button. That last routine goes on to the
 * next level only if TakeWin grants it.
 */
#include "levels/skill/CleanerMessyHome/GameManager.h"

#include <algorithm>

#include "kit/ColoringHelper.h"
#include "platform/engine/Math.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace CleanerMessyHome {

namespace skill = kivo::skill;
using engine::Wait;

namespace {
// Tidying fills half the bar; the rug the rest.
constexpr float kTidyShare = 0.5f;
// Lerp closes a fraction of the gap at a time, so an item gets near a point without landing on it
// exactly.
constexpr float kPointReached = 0.1f;
// Added per frame, not per second: at 60 frames per second the speed grows by 120 each second.
constexpr float kSpeedGainPerFrame = 2.0f;
}  // namespace

GameManager::GameManager() {
  Expose("CheckForTidyUpComplete", &GameManager::CheckForTidyUpComplete);
  Expose("IsColoringCompleted", &GameManager::IsColoringCompleted);
  Expose("ButtonDone", &GameManager::ButtonDone);
}

void GameManager::Bind(engine::Fields& f) {
  BindTemplate(f);
  f("tidyUp", tidyUp);
  f("helpTap", helpTap);
  f("helpSwipe", helpSwipe);
  f("controls", controls);
  f("cleaner", cleaner);
  f("fillBar", fillBar);
  f("autoComplete", autoComplete);
  f("cleanRug", cleanRug);
  f("unCleanRug", unCleanRug);
}

// Registering here lets the carpet cleaner reach helpSwipe. The vacuum is available from the
// start, not just after tidying.
void GameManager::BeginPlay() {
  Cleaner::CarpetCleaner::messyHome = engine::InterfaceRef<Cleaner::SwipeHelpOwner>(*this);
  ShowVacuum();
}

void GameManager::ShowVacuum() {
  skill::Show(controls);
  skill::Show(helpSwipe);
  skill::Show(cleaner);
}

void GameManager::Fill(float amount) {
  if (fillBar) fillBar->SetFillAmount(amount);
}

void GameManager::CheckForTidyUpComplete() {
  // Once the automatic finish has shown the clean rug, a late item must not pull the full bar back
  // to its tidying share.
  if (autoComplete && cleanRug && cleanRug->activeSelf()) {
    Fill(1.0f);
    return;
  }
  // Items are recounted each time, so a repeated call cannot count one twice; a null entry counts
  // as put away. One of four gives 1 / 4 * 0.5 = 0.125, and all four give 0.5.
  const auto put = std::count_if(tidyUp.begin(), tidyUp.end(), [](const engine::Ref<TidyUp>& item) {
    return !item || !item->gameObject().activeSelf();
  });
  if (tidyUp.empty()) return;
  Fill(static_cast<float>(put) / static_cast<float>(tidyUp.size()) * kTidyShare);
  if (static_cast<size_t>(put) == tidyUp.size()) ShowVacuum();
}

void GameManager::IsColoringCompleted() {
  StartCoroutine(StartDoneSequence());
}

engine::Routine GameManager::StartDoneSequence() {
  // With autoComplete the confetti is left to AutoCompletIt, which plays it after the rug has
  // changed. Below, disableDoneButton takes precedence over autoComplete.
  if (!ConfettiOff() && !autoComplete) {
    skill::Show(finishEffect);
    skill::PlayClip(kivo::eClipName::confitee);
    co_await Wait(1.0f);
  }
  if (gameSettings && gameSettings->disableDoneButton) {
    StartCoroutine(StartEndSequence());
  } else if (autoComplete) {
    StartCoroutine(AutoCompletIt());
  } else {
    skill::Show(doneButton);
  }
}

engine::Routine GameManager::AutoCompletIt() {
  skill::Show(cleanRug);
  skill::Hide(unCleanRug);
  skill::Hide(doneButton);
  if (auto* counter = gameObject().GetComponent<kivo::ColoringHelper>()) counter->SetEnabled(false);
  Fill(1.0f);
  co_await Wait(0.2f);
  if (!ConfettiOff()) {
    skill::Show(finishEffect);
    skill::PlayClip(kivo::eClipName::confitee);
    co_await Wait(1.0f);
  }
  StartCoroutine(StartEndSequence());
}

void GameManager::ButtonDone() {
  skill::PlayClick();
  StartCoroutine(StartEndSequence());
}

engine::Routine GameManager::StartEndSequence() {
  // The Done button and the automatic paths can both arrive here, so the win is claimed before
  // anything is changed. The rug swap is repeated below because the Done path has not been through
  // AutoCompletIt.
  if (!TakeWin()) co_return;
  skill::Show(cleanRug);
  skill::Hide(unCleanRug);
  skill::Hide(doneButton);
  skill::Show(continueButton);
  Fill(1.0f);
  co_await Wait(1.5f);
  LoadNextLevel(1);
}

void TidyUp::Bind(engine::Fields& f) {
  f("pointsToGo", pointsToGo);
  f("fSpeed", fSpeed);
  f("waitEachPoint", waitEachPoint);
}

// The path stays where the scene placed it while the item moves.
void TidyUp::Start() {
  for (const auto& point : pointsToGo)
    if (point) point->transform().SetParent(nullptr);
}

// The tap is just recorded; if tapToPlay is still active, Update starts the movement once it has
// closed.
void TidyUp::OnMouseDown() {
  makeItGo = true;
  if (GameManager* gm = GameManager::instance.get()) skill::Hide(gm->helpTap);
}

void TidyUp::Update() {
  const GameManager* gm = GameManager::instance.get();
  if (gm && gm->tapToPlay && gm->tapToPlay->activeSelf()) return;
  if (!makeItGo) return;
  const size_t points = pointsToGo.size();
  if (static_cast<size_t>(currentPoint) >= points) {
    gameObject().SetActive(false);
    return;
  }
  engine::Transform& t = transform();
  const engine::GameObject* point = pointsToGo[static_cast<size_t>(currentPoint)].get();
  // A null point is skipped as if reached, and the index moves on by at most one per frame.
  if (!point || engine::math::Distance(t.position(), point->transform().position()) < kPointReached) ++currentPoint;
  if (currentPoint > 0) fSpeed += kSpeedGainPerFrame;
  if (static_cast<size_t>(currentPoint) < points) {
    // The share of the gap covered is deltaTime * fSpeed. At speed 2 and 0.02 s that is 0.04; ten
    // gains later the speed is 22 and the share 0.44.
    if (const engine::GameObject* next = pointsToGo[static_cast<size_t>(currentPoint)].get())
      t.SetPosition(engine::math::Lerp(t.position(), next->transform().position(), engine::Time::deltaTime() * fSpeed));
    return;
  }
  // The item must be hidden before the recount, which goes by activeSelf.
  gameObject().SetActive(false);
  if (GameManager* controller = GameManager::instance.get()) controller->CheckForTidyUpComplete();
}

}  // namespace CleanerMessyHome
