#pragma once

#include <vector>

#include "levels/story/Common/StoryScene.h"
#include "levels/story/Common/StoryTemplate.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Selectable.h"

namespace BabyName {

// A scene with the baby's name page: the first answer opens the page, the second goes straight to the
// finish; the page's continue goes on only once a name is typed (the name itself is not kept). The
// scene ends on its weekly page, or with a white fade and the advance.
template <typename Controller>
class NamePageScene : public kivo::story::StoryScene<Controller> {
 public:
  void Bind(engine::Fields& f) override {
    this->BindTemplate(f);
    f("animMale", animMale);
    f("animBaby", animBaby);
    f("talkingBubble1", talkingBubble1);
    f("UIButton1", UIButton1);
    f("inputNamePage", inputNamePage);
    f("nameInputField", nameInputField);
    f("finishEffect", finishEffect);
    f("weeklyPage", weeklyPage);
    f("showWeeklyPage", showWeeklyPage);
    f("fadeWhite", fadeWhite);
  }

  void ButtonUIButtons1(int val) {
    kivo::story::PlayClick();
    kivo::story::Hide(talkingBubble1);
    kivo::story::Hide(UIButton1);
    if (val == 1) kivo::story::Show(inputNamePage);
    if (val == 2) StartFinishSequence();
  }

  void ButtonContinue() {
    kivo::story::PlayClick();
    if (NameTyped()) StartFinishSequence();
  }

  void StartFinishSequence() { this->StartCoroutine(FinishSequence()); }

  engine::Ref<engine::Animator> animMale;
  engine::Ref<engine::Animator> animBaby;
  engine::Ref<engine::GameObject> talkingBubble1;
  engine::Ref<engine::GameObject> UIButton1;
  engine::Ref<engine::GameObject> inputNamePage;
  engine::Ref<engine::InputField> nameInputField;
  engine::Ref<engine::GameObject> finishEffect;
  engine::Ref<engine::GameObject> weeklyPage;
  bool showWeeklyPage = false;
  engine::Ref<engine::Animator> fadeWhite;

 protected:
  NamePageScene() {
    this->Expose("ButtonUIButtons1", &NamePageScene::ButtonUIButtons1);
    this->Expose("ButtonContinue", &NamePageScene::ButtonContinue);
  }

  bool NameTyped() const { return nameInputField && !nameInputField->text().empty(); }

  virtual engine::Routine FinishSequence() = 0;

  // The weekly page takes the scene on; without it, the white fade and the advance a second later.
  engine::Routine WeeklyPageOrFade() {
    if (showWeeklyPage) {
      kivo::story::Show(weeklyPage);
    } else if (fadeWhite) {
      fadeWhite->gameObject().SetActive(true);
    }
    co_await engine::Wait(1.0f);
    if (!showWeeklyPage) kivo::story::LoadNextLevel(this->gameSettings.get(), 1);
  }
};

// Naming the baby, or leaving it for later.
class GameManager : public NamePageScene<GameManager> {
 public:
  void Bind(engine::Fields& f) override;
  void Awake() override;

  std::vector<engine::Ref<engine::GameObject>> walls;
  engine::Ref<engine::Animator> animFemale;

 private:
  engine::Routine StartSequence() override;
  engine::Routine FinishSequence() override;
};

}  // namespace BabyName
