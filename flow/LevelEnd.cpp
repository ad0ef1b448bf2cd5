/*
 * Reports a won level and, when the app quits on the confetti, moves the saved progress on.
 * LevelEnd notes the playing when it is enabled, then reports it from whichever comes first: the
 * delayed call armed in Start, its destruction, or the quit hook. These paths meet in Report,
 * where _reported keeps a second report from going out. The static EndEvent does the sending and
 * the counting, and FinishEffect reaches it through EndEventOnQuit.
 */
#include "flow/LevelEnd.h"

#include <string>

#include "core/IGameEventManager.h"
#include "core/KivoGameManager.h"
#include "flow/AdsSetup.h"
#include "flow/Levels.h"
#include "flow/RemoteConfigManager.h"
#include "flow/StaticData.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Road.h"
#include "platform/engine/Scene.h"

namespace kivo {

LevelEnd::LevelEnd() {
  Expose("LoadWithDelayStart", &LevelEnd::LoadWithDelayStart);
}

void LevelEnd::Bind(engine::Fields& f) {
  f("DisableAd", DisableAd);
  f("gameSettings", gameSettings);
}

// The playing is taken when the object first shows, before anything on its page can move the level on.
void LevelEnd::OnEnable() {
  // Taken once only: enabling the object again after the saved level has moved on must not replace
  // the playing being reported.
  if (!_playing) _playing = PlayingOfLoadedScene(Settings());
}

void LevelEnd::Start() {
  Invoke("LoadWithDelayStart", 0.45f);
}

void LevelEnd::LoadWithDelayStart() {
  if (_reported) return;
  if (DisableAd) {
    engine::Log::Info("Not requesting interstitial ad due to config.");
  } else {
    engine::Log::Info("Requesting interstitial ad.");
    AdsSetup::ShowInterstitialAd();
  }
  Report();
}

// A player who taps on before the delay has run has still won the level: it is reported as its scene
// goes (an app that quits asks for no ad).
void LevelEnd::OnDestroy() {
  // An empty _playing means the object was never enabled, so its level was not won and nothing is
  // sent.
  if (!_playing || _reported) return;
  if (engine::Application::quitRequested()) {
    Report();
  } else {
    LoadWithDelayStart();
  }
}

const GameSettings* LevelEnd::Settings() const {
  // The object's own asset wins over the one held by the remote config manager; the result may be
  // null, which EndEvent handles.
  if (gameSettings) return gameSettings.get();
  return RemoteConfigManager::instance ? RemoteConfigManager::instance->gameSettings.get() : nullptr;
}

void LevelEnd::Report() {
  _reported = true;
  // A report that came early, from the quit hook or OnDestroy, leaves the delayed call pending, so
  // it is dropped here.
  CancelInvoke("LoadWithDelayStart");
  if (!KivoGameManager::Instance()) return;
  const GameSettings* settings = Settings();
  EndEvent(settings, _playing ? *_playing : PlayingOfLoadedScene(settings));
}

int LevelEnd::UniqueLevelIdOfLoadedScene(const GameSettings* settings) {
  if (!settings || !settings->defaultLevelOrder) return 1;
  return settings->defaultLevelOrder->GetUniqueLevelId(engine::SceneManager::GetActiveScene().name());
}

LevelPlaying LevelEnd::PlayingOfLoadedScene(const GameSettings* settings) {
  // The strip's record was fixed at its Start, so it still names the right level after the saved
  // level has changed.
  if (const Levels* strip = engine::FindObjectOfType<Levels>(); strip && strip->reportedStart())
    return *strip->reportedStart();
  return {StaticData::GetLevel(), UniqueLevelIdOfLoadedScene(settings)};
}

void LevelEnd::EndEvent(const GameSettings* settings) {
  EndEvent(settings, PlayingOfLoadedScene(settings));
}

void LevelEnd::EndEvent(const GameSettings* settings, const LevelPlaying& playing) {
  const int level = playing.level;
  if (engine::Application::isEditor()) engine::Log::Error("End Event Level " + std::to_string(level));
  KivoGameManager* root = KivoGameManager::Instance();
  if (!root) return;
  const std::string scene = engine::SceneManager::GetActiveScene().name();
  // Stored before the end is reported anywhere: a kill right after it still finds it.
  StaticData::SetReportedLevelEnd(level, scene);
  // Without settings only the analytics events are skipped; the stored level end above and the
  // scene counter below are still updated.
  if (settings) {
    // The id is the one the start reported, taken before the counter moves.
    IntegrationEvents::Parameters parameters{{"uniqueLevelID", std::to_string(playing.uniqueLevelId)}};
    if (auto events = root->GameEventManager()) {
      events->IntegrationEvents().SetLevelProgress(level, 1.0f, parameters);
      events->IntegrationEvents().FinishLevel(true, level, StaticData::GetCoins(), 1.0f, parameters);
    }
    engine::Road::Note("level-end", "level " + std::to_string(level) + " (" + scene + ") won, uniqueLevelID " +
                                        parameters.front().value);
  } else {
    engine::Log::Error("Game Setting is null");
  }
  const std::string counted(SelfCarePlaceOf(scene));
  // Raised last, because GetUniqueLevelId skips as many places as this counter says. With a scene
  // at places 3 and 7, a count of 0 gives id 3 and the raised count of 1 gives id 7 for the next
  // playing.
  StaticData::SetUniqueIdSceneCounter(counted, StaticData::UniqueIdSceneCounter(counted) + 1);
}

void LevelEnd::EndEventOnQuit(const GameSettings* settings) {
  LevelEnd* live = engine::FindObjectOfType<LevelEnd>();
  if (!live) {
    EndEvent(settings);
    return;
  }
  if (!live->_reported) live->Report();
}

void FinishEffect::Bind(engine::Fields& f) {
  f("gameSettings", gameSettings);
  f("disableQuitLogic", disableQuitLogic);
}

void FinishEffect::Awake() {
  if (gameSettings && gameSettings->disableConfitee) gameObject().SetActive(false);
}

void FinishEffect::OnApplicationQuit() {
  if (disableQuitLogic) return;
  engine::Log::Info("Application Quit");
  if (!gameSettings) return;
  // The report comes before TryNextLevel, since without a live level-end object or strip it reads
  // the saved level, which TryNextLevel changes.
  LevelEnd::EndEventOnQuit(gameSettings.get());
  gameSettings->TryNextLevel();
}

}  // namespace kivo
