/*
 * Measures the average frame rate over fixed intervals and moves the engine's quality level down
 * or up until it settles. Start subscribes to the consent signal and separately waits for the A/B
 * tests, which supply the thresholds and the initial level. The first consent signal starts the
 * measuring loop, while Update feeds one sample per frame into the average the loop reads. The
 * loop ends when the rate is stable, the level flickers, or no further step is possible; Stop then
 * reports the result and destroys the object. The level is saved on disable and preferred at the
 * next start.
 */
#include "ui/devtools/AdaptiveQualitySettings.h"

#include <algorithm>
#include <charconv>

#include "core/IABTestingManager.h"
#include "core/IGameEventManager.h"
#include "core/KivoGameManager.h"
#include "core/contracts/IConsentManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/QualitySettings.h"

namespace kivo {
namespace {

constexpr uintptr_t kConsentHandler = 1;

std::string FloatText(float value) {
  // to_chars writes the shortest text that reads back as the same float, ignores the locale and
  // adds no terminator, so the string's end comes from result.ptr.
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string Tagged(const std::string& text) {
  return std::string(AdaptiveQualitySettings::kLogTag) + " " + text;
}

// Null when there is no game manager, so callers must test the result.
std::shared_ptr<IConsentManager> Consent() {
  auto* root = KivoGameManager::Instance();
  return root ? root->ConsentManager() : nullptr;
}

}  // namespace

void AdaptiveQualitySettings::Bind(engine::Fields& f) {
  f("_timeIntervalToAdaptQualitySettings", _timeIntervalToAdaptQualitySettings);
  f("_lowerFPSThreshold", _lowerFPSThreshold);
  f("_upperFPSThreshold", _upperFPSThreshold);
  f("_qualityLevelKey", _qualityLevelKey);
}

void AdaptiveQualitySettings::Start() {
  if (auto consent = Consent()) {
    // The handler captures this, so it must be removed before the component goes; the pair of this
    // and kConsentHandler is the key that Unsubscribe removes it by.
    consent->ConsentApplied().Add({this, kConsentHandler},
                                  [this](ConsentChangeReason r, ConsentApplicability a, bool analytics, bool ad) {
                                    OnConsentApplied(r, a, analytics, ad);
                                  });
    _subscribed = true;
  }
  StartCoroutine(WaitForABTesting());
}

// Replaces the bound thresholds with the tested ones once the A/B manager is ready. The wait also
// covers a game manager that does not exist yet.
engine::Routine AdaptiveQualitySettings::WaitForABTesting() {
  co_await engine::WaitUntil([] {
    auto* root = KivoGameManager::Instance();
    return root && root->ABTestingManager() && root->ABTestingManager()->IsInitCompleted();
  });
  auto ab = KivoGameManager::Instance()->ABTestingManager();
  const int levels = static_cast<int>(engine::QualitySettings::names().size());
  // The inner max keeps the upper bound at 0 or more even with no quality levels, since clamp
  // requires its bounds to be in order.
  const int initial = std::clamp(ab->GetInt("initialQualityLevel"), 0, std::max(0, levels - 1));
  _lowerFPSThreshold = static_cast<float>(ab->GetInt("lowerFPSLimit"));
  _upperFPSThreshold = static_cast<float>(ab->GetInt("upperFPSLimit"));
  // A level saved by an earlier OnDisable wins over the tested initial level.
  engine::QualitySettings::SetQualityLevel(
      engine::PlayerPrefs::HasKey(_qualityLevelKey) ? engine::PlayerPrefs::GetInt(_qualityLevelKey) : initial);
}

void AdaptiveQualitySettings::Update() {
  // A paused clock or an empty frame has no frame rate; folding it in would poison the average.
  const float frameTime = engine::Time::deltaTime();
  if (frameTime > 0.0f) UpdateCumulativeAverageFPS(1.0f / frameTime);
}

void AdaptiveQualitySettings::UpdateCumulativeAverageFPS(float newFPS) {
  const int n = _numberOfDataPoints + 1;
  // Running mean without a stored sum: samples of 60 and then 30 give 60, then 60 + (30 - 60) / 2
  // = 45.
  _currentAverageFps += (newFPS - _currentAverageFps) / static_cast<float>(n);
  _numberOfDataPoints = n;
}

void AdaptiveQualitySettings::OnConsentApplied(ConsentChangeReason, ConsentApplicability, bool, bool) {
  // Consent can be applied again later in the run; one measuring loop is enough.
  if (_adjusting || _stopped) return;
  // Set before the coroutine starts, so a further consent signal finds it and returns.
  _adjusting = true;
  StartCoroutine(BeginQualityAdjustment());
}

void AdaptiveQualitySettings::ResetAverage() {
  _numberOfDataPoints = 0;
  _currentAverageFps = 0.0f;
}

// Each pass waits one interval, judges the average gathered meanwhile, changes the level by one
// step at most, and starts a fresh average.
engine::Routine AdaptiveQualitySettings::BeginQualityAdjustment() {
  co_await engine::Wait(5.0f);
  // Drops the samples of the first five seconds, so they do not count towards the first interval.
  ResetAverage();
  while (!_stopped) {
    co_await engine::Wait(_timeIntervalToAdaptQualitySettings);
    if (_firstTime) SetFirstAverageFPS();
    engine::Log::Info("[Kivo_Quality_Adjustment] Current Average Framerate is: " + FloatText(_currentAverageFps));
    const int level = engine::QualitySettings::GetQualityLevel();
    const int levels = static_cast<int>(engine::QualitySettings::names().size());
    if (_currentAverageFps < _lowerFPSThreshold) {
      if (level == 0) {
        QualityAlreadyAtLowest();
        co_return;
      }
      DecreaseQuality();
      // Checked only after a decrease, so when the level swings between two settings the loop ends
      // on the lower one.
      if (_flickering > 1) {
        QualityFlickering();
        co_return;
      }
    } else if (_currentAverageFps > _upperFPSThreshold) {
      // Levels count from 0: with 3 levels the highest is 2, and 2 + 1 >= 3 ends the loop.
      if (level + 1 >= levels) {
        QualityAlreadyAtHighest();
        co_return;
      }
      IncreaseQuality();
    } else {
      ++_stability;
    }
    // Each interval within the thresholds adds one and each level change takes one away. Counting
    // from 0, two good intervals, a change and three more good ones give 1, 2, 1, 2, 3, 4, and the
    // 4 ends the loop.
    if (_stability > 3) {
      QualityStable();
      co_return;
    }
    // Frames drawn at the previous level must not weigh on the next judgement.
    ResetAverage();
  }
}

void AdaptiveQualitySettings::SetFirstAverageFPS() {
  _firstAverageFps = _currentAverageFps;
  _firstTime = false;
  engine::Log::Info(Tagged("firstAverageFps:" + FloatText(_firstAverageFps)));
}

void AdaptiveQualitySettings::DecreaseQuality() {
  const std::string before = engine::QualitySettings::currentName();
  engine::QualitySettings::DecreaseLevel();
  --_stability;
  // Counts changes of direction, not steps: a second decrease in a row adds nothing, but one that
  // follows an increase does.
  if (!_lastMovementWasDown) ++_flickering;
  _lastMovementWasDown = true;
  const std::string after = engine::QualitySettings::currentName();
  SendQualityEvent("Quality_Decreased",
                   {{"Average_FPS_Before_Adjustment", FloatText(_currentAverageFps)}, {"From", before}, {"To", after}});
  engine::Log::Info("[Kivo_Quality_Adjustment] Reducing Quality Level, now " + after);
}

void AdaptiveQualitySettings::IncreaseQuality() {
  const std::string before = engine::QualitySettings::currentName();
  engine::Log::Info("[Kivo_Quality_Adjustment] Quality before increasing is:" + before);
  engine::QualitySettings::IncreaseLevel();
  --_stability;
  if (_lastMovementWasDown) ++_flickering;
  _lastMovementWasDown = false;
  const std::string after = engine::QualitySettings::currentName();
  SendQualityEvent("Quality_Increased",
                   {{"Average_FPS_Before_Adjustment", FloatText(_currentAverageFps)}, {"From", before}, {"To", after}});
  engine::Log::Info("[Kivo_Quality_Adjustment] Increasing Quality Level, now " + after);
}

void AdaptiveQualitySettings::QualityStable() {
  engine::Log::Info("[Kivo_Quality_Adjustment] Framerate is stable now, removing automatic adaptation.");
  Stop("Framerate is stable for 3 iterations");
}

void AdaptiveQualitySettings::QualityAlreadyAtHighest() {
  engine::Log::Info(
      "[Kivo_Quality_Adjustment] Quality already at highest, can't increase further, removing automatic adaptation.");
  Stop("Quality already at highest");
}

void AdaptiveQualitySettings::QualityAlreadyAtLowest() {
  engine::Log::Info(
      "[Kivo_Quality_Adjustment] Quality already at lowest, can't decrease further, removing automatic adaptation.");
  Stop("Quality already at lowest");
}

void AdaptiveQualitySettings::QualityFlickering() {
  engine::Log::Info(
      Tagged("Flickering detected, staying at " + engine::QualitySettings::currentName() + " to stabilise."));
  Stop("Flickering(switching between two quality settings)");
}

// The loop returns before its reset when it stops, so the current average is still that of the
// last interval.
IntegrationEvents::Parameters AdaptiveQualitySettings::GetStableEventListParams(const std::string& reason) const {
  return {{"First_Average_FPS", FloatText(_firstAverageFps)},
          {"Current_Average_FPS", FloatText(_currentAverageFps)},
          {"Current_Quality", engine::QualitySettings::currentName()},
          {"Reason", reason}};
}

// The flag goes up first, so no new loop can start. The event is sent before the object is
// destroyed, while the averages are still at hand.
void AdaptiveQualitySettings::Stop(const std::string& reason) {
  _stopped = true;
  SendQualityEvent("Quality_Stable", GetStableEventListParams(reason));
  Unsubscribe();
  engine::Destroy(&gameObject());
}

void AdaptiveQualitySettings::SendQualityEvent(const std::string& eventID,
                                               const IntegrationEvents::Parameters& parameters) {
  // Without a game manager or event manager the event is dropped, and the quality change stands.
  auto* root = KivoGameManager::Instance();
  auto events = root ? root->GameEventManager() : nullptr;
  if (events) events->IntegrationEvents().NewTrackingEvent(eventID, parameters);
}

void AdaptiveQualitySettings::OnDisable() {
  engine::PlayerPrefs::SetInt(_qualityLevelKey, engine::QualitySettings::GetQualityLevel());
}

void AdaptiveQualitySettings::OnDestroy() {
  Unsubscribe();
}

// Runs from both Stop and OnDestroy; the flag makes the second call do nothing.
void AdaptiveQualitySettings::Unsubscribe() {
  if (!_subscribed) return;
  _subscribed = false;
  if (auto consent = Consent()) consent->ConsentApplied().Remove({this, kConsentHandler});
}

void KivoAutoQualityInitializer::Init() {
  auto& object = engine::Engine::Current().CreateObject(kObjectName);
  object.AddComponent<AdaptiveQualitySettings>();
  // Keeps the object across scene loads, so measuring is not cut off by a scene change.
  engine::Engine::Current().DontDestroyOnLoad(object);
}

}  // namespace kivo
