#pragma once

#include <memory>

#include "flow/GameSettings.h"
#include "levels/story/Common/StoryTemplate.h"
#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

namespace kivo::story {

// What every story-scene controller does the same way: `instance` and the resume check when it is
// created, storing the scene to resume and starting its start sequence on its first frame, and the
// overlay's button. A controller adds its own fields, its start sequence and its answers.
template <typename Controller, typename Base = engine::Component>
class StoryScene : public Base {
 public:
  static inline engine::Ref<Controller> instance;

  void Awake() override {
    instance = static_cast<Controller*>(this);
    CheckForLastScene(gameSettings.get(), OverlayShown() ? tapToPlay.get() : nullptr, ForcedOverlay());
  }
  void Start() override {
    StoreSceneToResume();
    this->StartCoroutine(StartSequence());
  }
  virtual void ButtonTapToPlay() {
    if (StoresSceneAtTap()) StoreSceneToResume();
    TapToPlay(tapToPlay.get());
  }

  std::shared_ptr<GameSettings> gameSettings;
  engine::Ref<engine::GameObject> tapToPlay;

 protected:
  StoryScene() { this->Expose("ButtonTapToPlay", &StoryScene::ButtonTapToPlay); }
  void BindTemplate(engine::Fields& f) {
    f("gameSettings", gameSettings);
    f("tapToPlay", tapToPlay);
  }
  // The forced-overlay form of the resume check.
  virtual bool ForcedOverlay() const { return false; }
  // False where the scene plays without the overlay (a video form): the check then shows none.
  virtual bool OverlayShown() const { return true; }
  // True where the overlay's button stores the scene to resume once more before it goes.
  virtual bool StoresSceneAtTap() const { return false; }
  virtual engine::Routine StartSequence() = 0;
};

}  // namespace kivo::story
