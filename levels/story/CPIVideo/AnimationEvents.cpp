/*
 * Turns animation clip events and button answers into scene steps for two cuts, and moves a
 * follower object. AnimationEventCPIV1 runs the phone message and the walk through chained Invoke
 * calls, sends MoveToCn on to its second target, and asks the controller for its first row once
 * the angry face starts. AnimationEventPT shows and hides the bubbles and rows held by
 * GameManager::instance, plays the test between them, and finishes either way through
 * EndSequenceNow.
 */
#include "levels/story/CPIVideo/AnimationEvents.h"

#include "levels/story/CPIVideo/GameManager.h"
#include "levels/story/Common/StoryTemplate.h"
#include "platform/engine/Math.h"
#include "platform/engine/Time.h"

namespace CPIVideo {

namespace story = kivo::story;
using engine::Wait;

namespace {
// Follow rates per second, multiplied by the frame time to give the share of the remaining gap
// closed in a frame. At 0.02 s a frame, 12 closes 24% of it and 2 closes 4%.
constexpr float kFollowClose = 12.0f;
constexpr float kFollowNext = 2.0f;
// Blend shape indices into the mesh of faceSkin; they have to follow that mesh's shape order.
constexpr int kAngryShape = 1;
constexpr int kCalmShape = 3;

GameManager* Controller() {
  return GameManager::instance.get();
}
}  // namespace

// --- MoveToCn ---

void MoveToCn::Bind(engine::Fields& f) {
  f("toObj", toObj);
  f("nextPoint", nextPoint);
  f("toNextObj", toNextObj);
}

void MoveToCn::MoveToNext() {
  // With no nextPoint set, toNextObj stays empty and LateUpdate goes on following toObj at the
  // close rate.
  toNextObj = nextPoint;
}

void MoveToCn::LateUpdate() {
  const bool next = static_cast<bool>(toNextObj);
  const engine::GameObject* target = next ? toNextObj.get() : toObj.get();
  if (!target) return;
  auto& self = transform();
  const engine::Vec3 to = target->transform().position();
  const float k = next ? kFollowNext : kFollowClose;
  // Only x and z come from the target; passing the object's own y back in keeps its height.
  self.SetPosition(
      engine::math::Lerp(self.position(), engine::Vec3(to.x, self.position().y, to.z), k * engine::Time::deltaTime()));
}

// --- AnimationEventCPIV1 ---

AnimationEventCPIV1::AnimationEventCPIV1() {
  Expose("Step1", &AnimationEventCPIV1::Step1);
  Expose("LoadPhoneUI", &AnimationEventCPIV1::LoadPhoneUI);
  Expose("DisablePhone", &AnimationEventCPIV1::DisablePhone);
  Expose("StartNow", &AnimationEventCPIV1::StartNow);
  Expose("WalkNow", &AnimationEventCPIV1::WalkNow);
  Expose("OnAngryStart", &AnimationEventCPIV1::OnAngryStart);
  // Clip markers with nothing to do.
  for (const char* marker : {"Step2", "Speed1", "Step3Start", "Step3", "MoveCart"})
    Expose(marker, Handler([](engine::Component&, const engine::MessageArg&) {}));
}

void AnimationEventCPIV1::Bind(engine::Fields& f) {
  f("animMe", animMe);
  f("animCam", animCam);
  f("animEvn", animEvn);
  f("animBaby", animBaby);
  f("moveToCn", moveToCn);
  f("phoneUI", phoneUI);
  f("makeAngry", makeAngry);
  f("faceSkin", faceSkin);
}

void AnimationEventCPIV1::Update() {
  if (!makeAngry || !faceSkin) return;
  // Both weights are written again on every update while makeAngry is set, so a clip that also
  // moves these shapes does not win for good. No method here clears the flag.
  faceSkin->SetBlendShapeWeight(kCalmShape, 0.0f);
  faceSkin->SetBlendShapeWeight(kAngryShape, 100.0f);
}

void AnimationEventCPIV1::Step1() {
  if (moveToCn) moveToCn->MoveToNext();
  story::Trigger(animBaby, "Decide");
}

void AnimationEventCPIV1::LoadPhoneUI() {
  story::Show(phoneUI);
  // The phone stays 6.5 s, then DisablePhone allows 1.0 s for the way out, so the walk starts 7.5
  // s after this call.
  Invoke("DisablePhone", 6.5f);
}

void AnimationEventCPIV1::DisablePhone() {
  if (phoneUI) story::Trigger(phoneUI->GetComponent<engine::Animator>(), "Out");
  // Scheduled even without a phoneUI, so the walk does not depend on the phone being there.
  Invoke("StartNow", 1.0f);
}

void AnimationEventCPIV1::StartNow() {
  for (const auto* a : {&animEvn, &animMe, &animCam, &animBaby}) story::Trigger(*a, "Walk");
}

void AnimationEventCPIV1::WalkNow() {
  // Unlike StartNow, this leaves animBaby as it is.
  for (const auto* a : {&animEvn, &animMe, &animCam}) story::Trigger(*a, "Walk");
}

void AnimationEventCPIV1::OnAngryStart() {
  // Set before the controller is looked up, so the face changes even when there is none.
  makeAngry = true;
  if (GameManager* gm = Controller()) gm->StartUI();
}

// --- AnimationEventPT ---

AnimationEventPT::AnimationEventPT() {
  Expose("AnimStart", &AnimationEventPT::AnimStart);
  Expose("ButtonUIButtonsPTest", &AnimationEventPT::ButtonUIButtonsPTest);
  Expose("ButtonUIButtonsPTest2", &AnimationEventPT::ButtonUIButtonsPTest2);
}

void AnimationEventPT::Bind(engine::Fields& f) {
  f("tapToPlay", tapToPlay);
  f("animFemale", animFemale);
  f("animFriend", animFriend);
  f("animEvn", animEvn);
  f("animPKit", animPKit);
  f("animPKit2", animPKit2);
  f("animPKit3", animPKit3);
  f("forceBlendShape", forceBlendShape);
}

void AnimationEventPT::Start() {
  Invoke("AnimStart", 1.0f);
}

void AnimationEventPT::AnimStart() {
  StartCoroutine(FirstRow());
}

engine::Routine AnimationEventPT::FirstRow() {
  co_await story::WhileActive(tapToPlay);
  GameManager* gm = Controller();
  if (!gm) co_return;
  story::Show(gm->talkingBubble);
  co_await Wait(1.5f);
  // The controller is fetched again because it may have gone away while the coroutine was waiting.
  if ((gm = Controller())) story::Show(gm->UIButtons);
}

void AnimationEventPT::ButtonUIButtonsPTest(int val) {
  GameManager* gm = Controller();
  if (!gm) return;
  story::Hide(gm->talkingBubble);
  story::Hide(gm->UIButtons);
  story::PlayClick();
  // Answer 2 skips the test and goes straight to the end; any other value plays it.
  if (val == 2) {
    gm->EndSequenceNow(0.5f);
    return;
  }
  StartCoroutine(TestSequence());
}

engine::Routine AnimationEventPT::TestSequence() {
  for (const auto* a : {&animFemale, &animEvn, &animPKit, &animFriend}) story::Trigger(*a, "Test");
  co_await Wait(1.0f);
  // Forcing is switched off 1.0 s into the test. The second bubble follows at 3.0 s and its row at
  // 4.5 s.
  if (forceBlendShape) forceBlendShape->forceIt = false;
  co_await Wait(2.0f);
  GameManager* gm = Controller();
  if (!gm) co_return;
  story::Show(gm->talkingBubble2);
  co_await Wait(1.5f);
  if ((gm = Controller())) story::Show(gm->UIButtons2);
}

// The result kit shows what the answer hoped for: a happy or a freaked-out reaction.
void AnimationEventPT::ButtonUIButtonsPTest2(int val) {
  GameManager* gm = Controller();
  if (!gm) return;
  story::Hide(gm->talkingBubble2);
  story::Hide(gm->UIButtons2);
  story::PlayClick();
  if (val == 1 || val == 2) {
    const char* reaction = val == 1 ? "Happy" : "Freak";
    story::Trigger(animFemale, reaction);
    story::Trigger(animEvn, reaction);
    if (animPKit) animPKit->gameObject().SetActive(false);
    // Answer 1 swaps animPKit for animPKit3 and answer 2 for animPKit2. Any other value changes no
    // kit and only runs the end below.
    const auto& result = val == 1 ? animPKit3 : animPKit2;
    if (result) result->gameObject().SetActive(true);
    story::Trigger(animFriend, reaction);
  }
  gm->EndSequenceNow(2.0f);
}

}  // namespace CPIVideo
