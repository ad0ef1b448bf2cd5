#pragma once

#include <string>
#include <string_view>

#include "levels/story/Common/FailPage.h"
#include "levels/story/Common/StoryTemplate.h"
#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"

namespace kivo::story {

// What the one-question fail-page scenes share: `instance`, the overlay (where the scene has one), the
// answer buttons, the fail and confetti steps each followed by the continue page, and the continue
// button. A scene adds its intro, its answers and the steps its clips and delayed calls chain.
template <typename Controller>
class FailPageScene : public engine::Component {
 public:
  static inline engine::Ref<Controller> instance;

  void Awake() override {
    instance = static_cast<Controller*>(this);
    Created();
  }

  void TapToPlay() {
    failpage::Tapped(tapToPlay);
    IntroStart();
  }
  void ButtonOption(int id) {
    PlayClick();
    Hide(talkingBubble);
    Hide(UIButtons);
    Answer(id);
  }
  void LoadFinishEffect() { ConfettiThen(2.0f); }
  void ShowContinuePage() { Show(continuePage); }
  void ButtonContinue() { failpage::Continue(failedPage, sceneToLoad); }

  engine::Ref<engine::GameObject> tapToPlay;
  engine::Ref<engine::GameObject> UIButtons;
  engine::Ref<engine::GameObject> talkingBubble;
  engine::Ref<engine::GameObject> failedPage;
  engine::Ref<engine::GameObject> finishEffect;
  engine::Ref<engine::GameObject> continuePage;
  std::string sceneToLoad;

 protected:
  FailPageScene() {
    Expose("TapToPlay", &FailPageScene::TapToPlay);
    Expose("ButtonOption", &FailPageScene::ButtonOption);
    Expose("LoadFinishEffect", &FailPageScene::LoadFinishEffect);
    Expose("ShowContinuePage", &FailPageScene::ShowContinuePage);
    Expose("ButtonContinue", &FailPageScene::ButtonContinue);
  }
  // The shared fields; `continueField` is the scene's name for its continue page.
  void BindShared(engine::Fields& f, std::string_view continueField = "continuePage") {
    f("tapToPlay", tapToPlay);
    f("UIButtons", UIButtons);
    f("talkingBubble", talkingBubble);
    f("failedPage", failedPage);
    f("finishEffect", finishEffect);
    f(continueField, continuePage);
    f("sceneToLoad", sceneToLoad);
  }

  // Overlay scenes: the intro begins at once once the run has started, else after the tap.
  virtual void Created() {
    if (failpage::StartsAtOnce(tapToPlay)) IntroStart();
  }
  virtual void IntroStart() {}
  // The branch of an answer, after the click and with bubble and row gone; unknown values do nothing.
  virtual void Answer(int id) = 0;

  void FailThen(float wait) {
    failpage::FailStep(failedPage);
    Invoke("ShowContinuePage", wait);
  }
  void ConfettiThen(float wait) {
    failpage::ConfettiStep(finishEffect);
    Invoke("ShowContinuePage", wait);
  }
};

}  // namespace kivo::story
