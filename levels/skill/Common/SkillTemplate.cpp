/*
 * Leaves a level, plays its win effect, throttles haptic pulses and handles quitting, for
 * controllers that pass in their own settings and objects. The functions keep no state here:
 * progress lives in StaticData, and HeavyPulse writes the time of the last pulse back into its
 * caller's variable.
 */
#include "levels/skill/Common/SkillTemplate.h"

#include <algorithm>

#include "flow/FlowScenes.h"
#include "flow/LevelEnd.h"
#include "flow/LevelsOrder.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/services/haptics/Haptics.h"

namespace kivo::skill {

std::string LoadedScene() {
  return engine::SceneManager::GetActiveScene().name();
}

void LoadScene(std::string_view name, const GameSettings* settings) {
  FlowScenes::Load(name, settings);
}

void ExitTo(std::string_view name, const GameSettings* settings) {
  if (settings && settings->levelOrders) {
    const auto& names = settings->levelOrders->levelsOrder.scenesName;
    const int level = StaticData::GetLevel();
    // The search starts just after the saved level and never at index 0: level 4 starts at 5,
    // level -1 at 1. A scene found only earlier in the order falls through to the plain load, so
    // progress cannot move back.
    for (size_t i = static_cast<size_t>(std::max(level + 1, 1)); i < names.size(); ++i) {
      if (names[i] != name) continue;
      FlowScenes::LoadLevel(settings, static_cast<int>(i));
      return;
    }
  }
  LoadScene(name, settings);
}

void EnterFixedExitLevel() {
  StaticData::isStarted = true;
}

void PlayClip(eClipName clip) {
  if (SoundManager* sound = SoundManager::instance.get()) sound->PlayClip(clip);
}

engine::Routine WinEffect(std::shared_ptr<GameSettings> settings, engine::Ref<engine::GameObject> winEffect,
                          float wait) {
  Show(winEffect);
  if (ConfettiOff(settings.get())) co_return;
  PlayClip(eClipName::confitee);
  co_await engine::Wait(wait);
}

bool HeavyPulse(float& lastPulse, float interval) {
  const float now = engine::Time::realtimeSinceStartup();
  // An interval of 0.02 is raised to 0.1, so after a pulse at 5.00 a call at 5.06 is refused and
  // one at 5.12 pulses. A start value of kNeverPulsed makes the difference infinite, which lets
  // the first call through.
  if (now - lastPulse < std::max(interval, kLeastPulseInterval)) return false;
  lastPulse = now;
  engine::Haptics::HeavyImpact();
  return true;
}

void ShowTextFlyer(const std::vector<engine::Ref<TextFlyer>>& pool, const std::string& msg) {
  for (const auto& flyer : pool) {
    if (!flyer || flyer->gameObject().activeSelf()) continue;
    if (flyer->text) flyer->text->SetText(msg);
    flyer->gameObject().SetActive(true);
    return;
  }
}

void SelfCareQuitHook(const GameSettings* settings, const std::string& bonusSceneName) {
  LevelEnd::EndEventOnQuit(settings);
  if (StaticData::lastScene != bonusSceneName) {
    StaticData::SetLastScene(bonusSceneName);
  } else if (settings) {
    settings->TryNextLevel();
  }
}

}  // namespace kivo::skill
