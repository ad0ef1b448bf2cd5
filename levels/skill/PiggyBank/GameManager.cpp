/*
 * Plays one of two scenes, chosen by miniGame, once the tap-to-play object is gone. In the game a
 * press on the Hammer reaches UseHammer, HitHammer follows 0.2 seconds later and counts the blow,
 * and HammerHitCompleted frees the hammer for another. Both scenes finish in EndSequence, entered
 * through TakeWin.
 */
#include "levels/skill/PiggyBank/GameManager.h"

#include "levels/skill/Common/SkillTemplate.h"
#include "levels/story/Common/StoryTemplate.h"
#include "platform/engine/Log.h"
#include "platform/physics/Collider.h"
#include "platform/services/haptics/Haptics.h"

namespace PiggyBank {

namespace skill = kivo::skill;
using engine::Wait;
using kivo::eClipName;

namespace {
constexpr int kHitsToBreak = 3;
constexpr float kWalkSpeed = 2.0f;
}  // namespace

GameManager::GameManager() {
  Expose("UseHammer", &GameManager::UseHammer);
  Expose("HitHammer", &GameManager::HitHammer);
  Expose("HammerHitCompleted", &GameManager::HammerHitCompleted);
}

void GameManager::Bind(engine::Fields& f) {
  BindTemplate(f);
  f("animFemale", animFemale);
  f("talkingBubble", talkingBubble);
  f("miniGame", miniGame);
  f("helpText", helpText);
  f("animPiggyBank", animPiggyBank);
  f("rigid", rigid);
  f("animHammer", animHammer);
  f("disableConfitee", disableConfitee);
  f("walkPoint", walkPoint);
}

engine::Routine GameManager::StartSequence() {
  co_await skill::WhileActive(tapToPlay);
  if (miniGame) {
    startMiniGame = true;
    skill::Show(helpText);
    if (animHammer) animHammer->gameObject().SetActive(true);
    co_return;
  }
  skill::Show(talkingBubble);
  co_await Wait(2.0f);
  skill::Hide(talkingBubble);
  // Update does the walking from this flag. The routine doesn't wait for the arrival: the ending's
  // own waits run while she walks.
  walkToDoor = true;
  if (TakeWin()) StartCoroutine(EndSequence());
}

void GameManager::Update() {
  kivo::story::Walk(walkToDoor, animFemale, walkPoint, kWalkSpeed);
}

void GameManager::UseHammer() {
  if (!animPiggyBank || !animPiggyBank->enabled() || !startMiniGame || inProgress) return;
  skill::Hide(helpText);
  skill::SetBool(animHammer, "In", true);
  // Stays set until HammerHitCompleted, so the swing has to report its end before another press
  // counts.
  inProgress = true;
  Invoke("HitHammer", 0.2f);
}

void GameManager::HitHammer() {
  engine::Haptics::HeavyImpact();
  if (!animPiggyBank) return;
  // The count lives in the bank animator's "Id" parameter, not in a field. Starting from 0, hits
  // becomes 1, 2, then 3, and the third goes on to break the bank.
  const int hits = animPiggyBank->GetInteger("Id") + 1;
  animPiggyBank->SetInteger("Id", hits);
  if (hits < kHitsToBreak) return;
  BreakApart();
  engine::Log::Info("Finished");
  if (TakeWin()) StartCoroutine(EndSequence());
}

void GameManager::BreakApart() {
  if (animHammer)
    if (auto* collider = animHammer->gameObject().GetComponent<engine::Collider>()) collider->SetEnabled(false);
  // UseHammer tests enabled(), so this also stops further swings.
  animPiggyBank->SetEnabled(false);
  for (const auto& shard : rigid) {
    if (!shard) continue;
    // Physics takes over the shards from here; while kinematic they would not fall.
    shard->SetIsKinematic(false);
    shard->gameObject().SetActive(true);
  }
}

void GameManager::HammerHitCompleted() {
  skill::SetBool(animHammer, "In", false);
  inProgress = false;
}

engine::Routine GameManager::EndSequence() {
  co_await Wait(1.0f);
  // Without confetti this step lasts 1 second instead of 2.5.
  if (ConfettiOff() || disableConfitee) {
    co_await Wait(1.0f);
  } else {
    skill::Show(finishEffect);
    skill::PlayClip(eClipName::confitee);
    co_await Wait(1.5f);
    co_await Wait(1.0f);
  }
  co_await ContinueThenAdvance(1.3f);
}

Hammer::Hammer() {
  Expose("HammerHitCompleted", &Hammer::HammerHitCompleted);
}

void Hammer::Bind(engine::Fields& f) {
  f("gm", gm);
}

void Hammer::OnMouseDown() {
  if (gm) gm->UseHammer();
}

void Hammer::HammerHitCompleted() {
  if (gm) gm->HammerHitCompleted();
}

}  // namespace PiggyBank
