#pragma once

// The skill-level template: what every skill mini-game controller does the same way, so that a
// controller holds only its own mechanic and reads like its step list.
//
// A controller is `class GameManager : public kivo::skill::SkillLevel<GameManager>` in its level's
// namespace (levels/skill/NAME/), registered in levels/skill/SkillTypes.cpp as "NAME.GameManager".
// What it gets:
//
//   created (Awake)   `instance` is set and the resume check runs (`CheckForLastScene`): on the first
//                     level scene of a run with resuming on, another saved scene loads in place of
//                     this one, or this is the saved scene and the tap-to-play overlay shows
//                     (StaticData::isStarted is set); in every other case play begins at once
//                     (`BeginPlay`). `forceShowTapToPlay` shows the overlay on every entry.
//   first frame       the scene is stored as the one to resume, then `StartSequence` starts.
//   ButtonTapToPlay   click, overlay off, the scene stored again (a no-op), `BeginPlay`.
//   win path          `TakeWin()` is the once-only guard; `Confetti(wait)` shows the confetti and plays
//                     its clip, then waits (all skipped while confetti is off); `WinEffect(wait)` does the
//                     same with `finishEffect` as a win object that shows even so (it holds the confetti
//                     and carries the level end where the continue button also shows on a lost round);
//                     `ContinueThenAdvance(d)`
//                     shows the continue button, then the weekly page and stops when `isWeekEnd`, else
//                     advances `d` seconds later. The level end is reported by a LevelEnd on an object
//                     the win path shows (the continue button in most scenes), never by the controller.
//   advance           `LoadNextLevel(l)` ("CurrentLevel" + l, then that level's scene of the order;
//                     past the end, level 1); `Advance()` is the next level or the fixed `sceneToLoad`
//                     (`ExitTo`: a fixed exit to a later scene of the order moves the saved level there).
//   fail path         `Fail(d)` schedules "ShowFailed" after d seconds; `ShowFailed` shows `failedPage`
//                     with the "failed" clip and the continue button `continueAfterFailed` seconds later
//                     (nothing when the level was won first); `ButtonContinue` reloads the scene while
//                     the fail page shows (the retry: nothing saved changes, no overlay), else advances.
//   self-care pair    `OfferBonusPage()`, `RecordSelfCareLeft()` (OnDestroy), `SelfCareQuitHook()`.
//   helpers           `HeavyPulse(last, interval)` throttled haptics, `ShowTextFlyer(msg)` over
//                     `textFlyer`, `At(list, i, name)` for lists indexed by scene or saved values,
//                     Show / Hide / Trigger / SetBool / PlayClick / PlayClip that skip what is absent.
//
// A controller writes:
//   - `Bind`: `BindTemplate(f)` first, then its own fields by their design names;
//   - `BeginPlay()`: what play shows first (help, controls) and its own play flag, if it has one;
//   - `StartSequence()` when it has an opening sequence: `co_await WhileActive(tapToPlay);` first;
//   - its own sequences from the steps above:
//
//       engine::Routine GameManager::EndSequence() {
//         co_await Wait(2.0f);
//         co_await Confetti(1.0f);
//         co_await ContinueThenAdvance(1.0f);
//       }
//
// Names that scenes, buttons and delayed calls use: "ButtonTapToPlay", "LoadNextLevel" (int),
// "LoadNextScene", "ButtonContinue" (also "ButttonContinue"), "ShowContinueButton", "ShowFailed".
// Scene objects a controller names may be absent: every step that needs one is skipped.

#include <memory>
#include <string>
#include <vector>

#include "flow/GameSettings.h"
#include "flow/PresentationSwitches.h"
#include "levels/skill/Common/SkillTemplate.h"
#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Graphic.h"

namespace kivo::skill {

template <typename Controller, typename Base = engine::Component>
class SkillLevel : public Base {
 public:
  static inline engine::Ref<Controller> instance;

  void Awake() override {
    instance = static_cast<Controller*>(this);
    _sceneName = LoadedScene();
    CheckForLastScene();
  }
  void Start() override {
    StoreSceneToResume();
    this->StartCoroutine(StartSequence());
  }

  void CheckForLastScene() {
    if (skill::CheckForLastScene(gameSettings.get(), tapToPlay.get(), forceShowTapToPlay) == ResumeCheck::Nothing)
      BeginPlay();
  }
  void ButtonTapToPlay() {
    TapToPlay(tapToPlay.get());
    StoreSceneToResume();
    BeginPlay();
  }
  void LoadNextLevel(int l) { skill::LoadNextLevel(gameSettings.get(), l); }
  void LoadNextScene() { LoadNextLevel(1); }
  // The next level, or the fixed exit of levels that leave by name ("CurrentLevel" unchanged).
  void Advance() {
    if (sceneToLoad.empty()) {
      LoadNextLevel(1);
    } else {
      ExitTo(sceneToLoad, gameSettings.get());
    }
  }

  // --- Fail page and retry ---
  void Fail(float pageDelay) { this->Invoke("ShowFailed", pageDelay); }
  void ShowFailed() {
    if (isFinished) return;
    Show(failedPage);
    PlayClip(eClipName::failed);
    this->Invoke("ShowContinueButton", continueAfterFailed);
  }
  void ShowContinueButton() { Show(continueButton); }
  void ButtonContinue() {
    PlayClick();
    if (failedPage && failedPage->activeInHierarchy()) {
      LoadScene(_sceneName, gameSettings.get());
    } else {
      Advance();
    }
  }

  // --- Win path ---
  // True the first time only: every later win trigger does nothing.
  bool TakeWin() {
    if (isFinished) return false;
    isFinished = true;
    return true;
  }
  bool ConfettiOff() const { return skill::ConfettiOff(gameSettings.get()); }
  engine::Routine Confetti(float wait) { return skill::Confetti(gameSettings, finishEffect, wait); }
  // `finishEffect` as the win object (see skill::WinEffect).
  engine::Routine WinEffect(float wait) { return skill::WinEffect(gameSettings, finishEffect, wait); }
  // The tail of every end sequence: the continue button, then the weekly page (which pays and advances
  // by itself) or, `advanceDelay` seconds later, the next level.
  engine::Routine ContinueThenAdvance(float advanceDelay) {
    Show(continueButton);
    if (isWeekEnd) {
      Show(weeklyPage);
      co_return;
    }
    co_await engine::Wait(advanceDelay);
    Advance();
  }

  // --- Self-care pair ---
  // Shows the page offering the other self-care level unless this one is being played as that bonus
  // (or has no bonus level); true when it shows, and the end sequence stops there.
  bool OfferBonusPage() {
    if (bonusSceneName.empty() || StaticData::lastScene == bonusSceneName) return false;
    Show(nextBonusScene);
    return true;
  }
  void RecordSelfCareLeft() { StaticData::lastScene = _sceneName; }
  // Quitting while the confetti shows: report the end, then resume at the bonus level, or past this one.
  void SelfCareQuitHook() {
    if (!finishEffect || !finishEffect->activeInHierarchy()) return;
    skill::SelfCareQuitHook(gameSettings.get(), bonusSceneName);
  }

  void ShowTextFlyer(const std::string& msg) { skill::ShowTextFlyer(textFlyer, msg); }

  // --- The shared vocabulary of fields; a scene sets those its level uses ---
  std::shared_ptr<GameSettings> gameSettings;
  engine::Ref<engine::GameObject> tapToPlay;
  engine::Ref<engine::Image> bar;
  engine::Ref<engine::GameObject> finishEffect;
  engine::Ref<engine::GameObject> continueButton;
  engine::Ref<engine::GameObject> doneButton;
  engine::Ref<engine::GameObject> failedPage;
  engine::Ref<engine::GameObject> weeklyPage;
  bool isWeekEnd = false;
  engine::Ref<engine::GameObject> nextBonusScene;
  std::string bonusSceneName;
  std::string sceneToLoad;
  bool forceShowTapToPlay = false;
  bool isFinished = false;
  std::vector<engine::Ref<TextFlyer>> textFlyer;
  float lastViberate = kNeverPulsed;
  float delayBwtViberation = kLeastPulseInterval;

 protected:
  SkillLevel() {
    this->Expose("ButtonTapToPlay", &SkillLevel::ButtonTapToPlay);
    this->Expose("LoadNextLevel", &SkillLevel::LoadNextLevel);
    this->Expose("LoadNextScene", &SkillLevel::LoadNextScene);
    this->Expose("ButtonContinue", &SkillLevel::ButtonContinue);
    this->Expose("ButttonContinue", &SkillLevel::ButtonContinue);
    this->Expose("ShowContinueButton", &SkillLevel::ShowContinueButton);
    this->Expose("ShowFailed", &SkillLevel::ShowFailed);
  }
  void BindTemplate(engine::Fields& f) {
    f("gameSettings", gameSettings);
    f("tapToPlay", tapToPlay);
    f("bar", bar);
    f("finishEffect", finishEffect);
    f("continueButton", continueButton);
    f("doneButton", doneButton);
    f("failedPage", failedPage);
    f("weeklyPage", weeklyPage);
    f("isWeekEnd", isWeekEnd);
    f("nextBonusScene", nextBonusScene);
    f("bonusSceneName", bonusSceneName);
    f("sceneToLoad", sceneToLoad);
    f("forceShowTapToPlay", forceShowTapToPlay);
    f("textFlyer", textFlyer);
    f("delayBwtViberation", delayBwtViberation);
  }

  // What play shows first: the same on the tap and when no overlay shows.
  virtual void BeginPlay() {}
  // The opening sequence, started on the first frame; levels without one keep this empty one.
  virtual engine::Routine StartSequence() { co_return; }

  // The haptic pulse of a finger held on the level's surface, by the controller's own throttle.
  bool HeavyPulse() { return skill::HeavyPulse(lastViberate, delayBwtViberation); }
  const std::string& sceneName() const { return _sceneName; }

  // Seconds from the fail page to its continue button.
  float continueAfterFailed = 3.0f;

 private:
  std::string _sceneName;
};

}  // namespace kivo::skill
