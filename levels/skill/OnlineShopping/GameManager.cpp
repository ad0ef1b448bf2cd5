/*
 * Holds two forms of a shopping level that share one ending. Item buttons raise `buyCount` and
 * report to CheckDetials, while TripManager steps through picture questions with delayed calls.
 * Both finish in CompleteTheSequence, which starts the end coroutine: an optional walk, confetti,
 * then the continue step. The walk itself is done by Update, which the coroutine switches on
 * through `walkToDoor`.
 */
#include "levels/skill/OnlineShopping/GameManager.h"

#include "flow/PresentationSwitches.h"
#include "levels/skill/Common/SkillTemplate.h"
#include "platform/engine/Log.h"
#include "platform/engine/Math.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace OnlineShopping {

namespace skill = kivo::skill;
using engine::Wait;

namespace {
constexpr float kWalkSpeed = 2.0f;
// Wider than a normal step: at speed 2 a 0.02 s frame moves 0.04, so the walker does not jump over
// the point.
constexpr float kArrivedWithin = 0.2f;
}  // namespace

GameManager::GameManager() {
  Expose("CheckDetials", &GameManager::CheckDetials);
  Expose("CompleteTheSequence", &GameManager::CompleteTheSequence);
}

void GameManager::Bind(engine::Fields& f) {
  BindTemplate(f);
  f("item1", item1);
  f("helpText", helpText);
  f("animFemale", animFemale);
  f("animFace", animFace);
  f("talkingBubble1", talkingBubble1);
  f("phonePage", phonePage);
  f("walkAtEnd", walkAtEnd);
  f("walkPoint", walkPoint);
}

// The bubble stays up for 3 s in all, 1 s before the animation triggers and 2 s after, and then
// gives way to the phone page.
engine::Routine GameManager::StartSequence() {
  co_await skill::WhileActive(tapToPlay);
  skill::Show(talkingBubble1);
  co_await Wait(1.0f);
  skill::Trigger(animFemale, "Texting");
  skill::Trigger(animFace, "Happy");
  co_await Wait(2.0f);
  skill::Hide(talkingBubble1);
  skill::Show(phonePage);
  skill::Show(helpText);
}

// The tests are for equality, so this must run after every single order: the third triggers
// `item1`, the sixth ends the level.
void GameManager::CheckDetials() {
  skill::Hide(helpText);
  if (buyCount == kPageTurnAt) skill::Trigger(item1, "In");
  if (buyCount == kOrders) CompleteTheSequence();
}

void GameManager::CompleteTheSequence() {
  // Both forms of the level come through here, and the ending starts only if TakeWin allows it.
  if (TakeWin()) StartCoroutine(EndSequence());
}

engine::Routine GameManager::EndSequence() {
  if (walkAtEnd) {
    walkToDoor = true;
    // A fixed wait, not a wait for arrival: at speed 2 it covers about 2.5 units, and a longer
    // walk goes on during the confetti.
    co_await Wait(1.23f);
  }
  co_await Wait(0.23f);
  co_await Confetti(1.5f);
  co_await ContinueThenAdvance(1.25f);
}

void GameManager::Update() {
  if (walkToDoor) Walk();
}

// Called each frame while `walkToDoor` is set, and clears that flag itself, on arrival or when the
// animator or the point is missing.
void GameManager::Walk() {
  if (!animFemale || !walkPoint) {
    walkToDoor = false;
    return;
  }
  engine::Transform& mother = animFemale->transform();
  const engine::Vec3 target = walkPoint->transform().position();
  if (engine::math::Distance(mother.position(), target) <= kArrivedWithin) {
    walkToDoor = false;
    animFemale->SetFloat("Speed", 0.0f);
    return;
  }
  mother.Translate(engine::Vec3(0.0f, 0.0f, kWalkSpeed * engine::Time::deltaTime()));
  mother.LookAt(target);
  animFemale->SetFloat("Speed", 1.0f);
}

Item::Item() {
  Expose("BuyItem", &Item::BuyItem);
}

void Item::Bind(engine::Fields& f) {
  f("grayButtonSprite", grayButtonSprite);
  f("yelloButtonSprite", yelloButtonSprite);
  f("oppositeButton", oppositeButton);
  f("buttonImage", buttonImage);
  f("buttonText", buttonText);
}

// The gray sprite doubles as state: ordering one item puts it on the partner, whose own BuyItem
// then returns here. With `isDone` stopping repeats, a pair adds at most one to `buyCount`.
void Item::BuyItem() {
  if (isDone || (buttonImage && grayButtonSprite && buttonImage->sprite() == grayButtonSprite)) return;
  isDone = true;
  skill::PlayClick();
  if (buttonImage) buttonImage->SetSprite(yelloButtonSprite);
  if (buttonText) buttonText->SetText("Ordered");
  GameManager* gm = GameManager::instance.get();
  // Comes after SetText, so the label already reads "Ordered" when it is handed over.
  if (gm) kivo::HarvestOtherText(gm->gameSettings.get(), buttonText.get());
  if (oppositeButton) {
    if (auto* image = oppositeButton->gameObject().GetComponent<engine::Image>()) image->SetSprite(grayButtonSprite);
    oppositeButton->SetInteractable(false);
  }
  if (!gm) return;
  ++gm->buyCount;
  gm->CheckDetials();
}

}  // namespace OnlineShopping

namespace skill = kivo::skill;

void TripData::Bind(engine::Fields& f) {
  f("header", header);
  f("sprOption1", sprOption1);
  f("sprOption2", sprOption2);
}

TripManager::TripManager() {
  Expose("OnTick", &TripManager::OnTick);
  Expose("LoadNext", &TripManager::LoadNext);
}

void TripManager::Bind(engine::Fields& f) {
  f("tripData", tripData);
  f("gameSettings", gameSettings);
  f("imgTrip1", imgTrip1);
  f("imgTrip2", imgTrip2);
  f("imgTrip1Tick", imgTrip1Tick);
  f("imgTrip2Tick", imgTrip2Tick);
  f("textHeader", textHeader);
  f("progressDots", progressDots);
  f("tripPage", tripPage);
  f("grp", grp);
  f("completePage", completePage);
  f("neckless", neckless);
  f("hat", hat);
}

// Hands over all the headers at once, before the first question shows, and only if the settings
// ask for it.
void TripManager::Start() {
  if (gameSettings && gameSettings->otherTextData && gameSettings->pushDataToTalkingBubble)
    for (const auto& question : tripData) gameSettings->otherTextData->SetData(question.header);
  ShowQuestion();
}

void TripManager::ShowQuestion() {
  // Running past the last question is how the quiz ends: with four questions, counter 4 starts
  // QuizEnd. An empty list goes there straight from Start.
  if (tripDataCounter < 0 || tripDataCounter >= static_cast<int>(tripData.size())) {
    engine::Log::Info("Game Complete");
    StartCoroutine(QuizEnd());
    return;
  }
  const TripData& question = tripData[static_cast<size_t>(tripDataCounter)];
  // Clears the tick of the previous answer, since both images are reused for each question.
  if (imgTrip1Tick) imgTrip1Tick->SetEnabled(false);
  if (imgTrip2Tick) imgTrip2Tick->SetEnabled(false);
  if (imgTrip1) imgTrip1->SetSprite(question.sprOption1);
  if (imgTrip2) imgTrip2->SetSprite(question.sprOption2);
  if (textHeader) textHeader->SetText(question.header);
}

engine::Routine TripManager::QuizEnd() {
  skill::Show(completePage);
  skill::Hide(tripPage);
  co_await engine::Wait(2.0f);
  skill::Hide(grp);
  skill::Show(neckless);
  skill::Show(hat);
  co_await engine::Wait(2.0f);
  if (OnlineShopping::GameManager* gm = OnlineShopping::GameManager::instance.get()) gm->CompleteTheSequence();
}

// 1 ticks the first picture and any other value the second; the choice is not stored. `isProgress`
// drops further taps during the half second before LoadNext.
void TripManager::OnTick(int val) {
  if (isProgress) return;
  isProgress = true;
  skill::PlayClick();
  const engine::Ref<engine::Image>& tick = val == 1 ? imgTrip1Tick : imgTrip2Tick;
  if (tick) tick->SetEnabled(true);
  CancelInvoke("LoadNext");
  Invoke("LoadNext", 0.5f);
}

void TripManager::LoadNext() {
  isProgress = false;
  // Fewer dots than questions: the dot is skipped, the quiz goes on.
  if (auto* dot = skill::At(progressDots, tripDataCounter, "TripManager progressDots"))
    if (*dot) (*dot)->SetEnabled(true);
  // Raised after the dot is lit, so question 0 fills dot 0, and before ShowQuestion, which reads
  // the new index.
  ++tripDataCounter;
  ShowQuestion();
}
