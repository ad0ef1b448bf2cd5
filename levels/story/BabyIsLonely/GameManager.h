#pragma once

#include "levels/story/Common/CommonManager.h"
#include "levels/story/Common/StoryScene.h"
#include "levels/story/Common/StoryTemplate.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/prefs/PlayerPrefs.h"

namespace BabyIsLonely {

// Keeping the baby company: the puzzle board goes back to the small one, one question, the answer's own
// reaction, then the mother claps and the scene celebrates. The sad baby's scene plays the same way.
template <typename Controller>
class CompanyScene : public kivo::story::StoryScene<Controller, kivo::CommonManager> {
 public:
  void Bind(engine::Fields& f) override {
    this->BindTemplate(f);
    f("animFemale", animFemale);
    f("animBaby", animBaby);
    f("talkingBubbles1", talkingBubbles1);
    f("UIButtons1", UIButtons1);
    f("toyForKid", toyForKid);
    f("finishEffect", finishEffect);
    f("continueButton", continueButton);
    f("walkPoint", walkPoint);
    f("walkToDoor", walkToDoor);
  }
  void Start() override {
    engine::PlayerPrefs::SetInt("PuzzleLevel", 1);
    kivo::story::StoryScene<Controller, kivo::CommonManager>::Start();
  }
  void Update() override { kivo::story::Walk(walkToDoor, animFemale, walkPoint, 2.0f); }
  void LevelStart() override {}
  void LevelFinish() override {}

  void ButtonUIButtons1(int val) {
    kivo::story::PlayClick();
    kivo::story::Hide(talkingBubbles1);
    kivo::story::Hide(UIButtons1);
    this->StartCoroutine(EndSequence(val));
  }

  engine::Ref<engine::Animator> animFemale;
  engine::Ref<engine::Animator> animBaby;
  engine::Ref<engine::GameObject> talkingBubbles1;
  engine::Ref<engine::GameObject> UIButtons1;
  engine::Ref<engine::GameObject> toyForKid;
  engine::Ref<engine::GameObject> finishEffect;
  engine::Ref<engine::GameObject> continueButton;
  engine::Ref<engine::GameObject> walkPoint;
  bool walkToDoor = false;

 protected:
  CompanyScene() { this->Expose("ButtonUIButtons1", &CompanyScene::ButtonUIButtons1); }

  engine::Routine StartSequence() override {
    co_await kivo::story::WhileActive(this->tapToPlay);
    kivo::story::Trigger(animBaby, "Start");
    co_await engine::Wait(0.5f);
    kivo::story::Show(talkingBubbles1);
    co_await engine::Wait(1.5f);
    kivo::story::Show(UIButtons1);
  }

  // The answer's own steps; a value the scene does not know has none.
  virtual engine::Routine Reaction(int val) = 0;

  engine::Routine EndSequence(int val) {
    namespace story = kivo::story;
    co_await Reaction(val);
    co_await engine::Wait(0.0f);
    story::Trigger(animFemale, "Claps");
    co_await story::Confetti(this->gameSettings, finishEffect, 1.5f);
    co_await engine::Wait(1.0f);
    story::Show(continueButton);
    LevelFinish();
    co_await engine::Wait(1.3f);
    story::LoadNextLevel(this->gameSettings.get(), 1);
  }
};

// A lonely baby gets a little friend or a new toy. The mother walks only if the scene starts her walking:
// no step here sets the walk.
class GameManager : public CompanyScene<GameManager> {
 public:
  void Bind(engine::Fields& f) override;

  engine::Ref<engine::GameObject> babyFriend;

 private:
  engine::Routine Reaction(int val) override;
};

}  // namespace BabyIsLonely
