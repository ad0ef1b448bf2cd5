#pragma once

#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "flow/GameSettings.h"
#include "flow/PresentationSwitches.h"
#include "flow/SoundManager.h"
#include "flow/StaticData.h"
#include "levels/story/Common/StoryTemplate.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Routine.h"

// The steps of the skill-level template (see SkillLevel.h). Story scenes and skill levels resume,
// show their overlay, celebrate and advance alike; those steps come from the story template.
namespace kivo::skill {

using story::CheckForLastScene;
using story::Confetti;
using story::ConfettiOff;
using story::Hide;
using story::LoadNextLevel;
using story::PlayClick;
using story::ResumeCheck;
using story::SetBool;
using story::Show;
using story::StoreSceneToResume;
using story::TapToPlay;
using story::Trigger;
using story::WhileActive;

// The name of the scene now loaded.
std::string LoadedScene();

// Loads a scene by name (a retry, a fixed exit); an unknown name goes to level 1.
void LoadScene(std::string_view name, const GameSettings* settings);

// The fixed exit of a level that leaves by name. Where the playing order holds that scene later than the
// saved level (a chain of levels that sits in the order), the saved level moves to its place, so the
// road goes on from there instead of coming back through the chain; any other name is loaded with
// "CurrentLevel" unchanged.
void ExitTo(std::string_view name, const GameSettings* settings);

// A clip of the sound player, when it exists.
void PlayClip(eClipName clip);

// The win object of a level whose continue button also shows on a lost round: it carries the level end and
// holds the confetti, which hides itself while confetti is off, so it shows on every win. The confetti's
// clip and its wait come only with confetti on.
engine::Routine WinEffect(std::shared_ptr<GameSettings> settings, engine::Ref<engine::GameObject> winEffect,
                          float wait);

// A level that leaves by name has no resume check. Created as the first level scene of a run (the saved
// scene to resume), it counts as that check having run, so the level after it does not load it again.
void EnterFixedExitLevel();

// Pulses closer together than this would buzz every frame.
inline constexpr float kLeastPulseInterval = 0.1f;
inline constexpr float kNeverPulsed = -std::numeric_limits<float>::infinity();

// A heavy haptic impact unless the last one (`lastPulse`, seconds since start-up) came less than
// `interval` ago; the interval is never taken below kLeastPulseInterval. True when it pulsed.
bool HeavyPulse(float& lastPulse, float interval);

// The first idle flyer of the pool shows `msg`; with every flyer busy the message is dropped.
void ShowTextFlyer(const std::vector<engine::Ref<TextFlyer>>& pool, const std::string& msg);

// The self-care pair's quit hook, once the confetti is known to show: the level end is reported unless
// a level-end reporter already did; the next start opens the bonus level (`bonusSceneName`) unless this
// level was itself the bonus, in which case the saved progress moves past it.
void SelfCareQuitHook(const GameSettings* settings, const std::string& bonusSceneName);

// Lists that a scene or saved value indexes: an index outside the list logs a warning (naming the
// list) and gives null, so the step that needed it is skipped.
template <typename T>
T* At(std::vector<T>& list, int index, std::string_view what) {
  if (index >= 0 && static_cast<size_t>(index) < list.size()) return &list[static_cast<size_t>(index)];
  engine::Log::Warning(std::string(what) + ": no entry " + std::to_string(index) + " of " +
                       std::to_string(list.size()) + "; step skipped");
  return nullptr;
}
template <typename T>
const T* At(const std::vector<T>& list, int index, std::string_view what) {
  return At(const_cast<std::vector<T>&>(list), index, what);
}

}  // namespace kivo::skill
