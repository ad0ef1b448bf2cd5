#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "flow/GameSettings.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"

namespace kivo {

// Clip ids; the values are fixed.
enum class eClipName {
  none = 0,
  buttons = 1,
  confitee = 2,
  failed = 3,
  xrayObjectDetect = 4,
  explosion = 5,
  DogBarking = 6,
  femaleScreaming = 7,
  ohoh = 8,
  mmmhmm = 9,
  scannerShown = 10,
  laughingBaby = 11,
  doorBell = 12,
  dogBark = 13,
  doorOpen = 14,
  crashAmbulance = 15,
  puppyBuff = 16,
  fireExtinguish = 17,
};

inline constexpr std::array<std::string_view, 18> kClipNames = {
    "none",       "buttons",         "confitee", "failed",         "xrayObjectDetect", "explosion",
    "DogBarking", "femaleScreaming", "ohoh",     "mmmhmm",         "scannerShown",     "laughingBaby",
    "doorBell",   "dogBark",         "doorOpen", "crashAmbulance", "puppyBuff",        "fireExtinguish"};

// One entry of the clip table.
struct ClipDetail {
  eClipName clipName = eClipName::none;
  std::shared_ptr<engine::AudioClip> clip;
  float volume = 1.0f;
  void Bind(engine::Fields& f);
};

// The game's one sound-effect player: one-shot clips by id on a pool of sources, one looping clip on a
// pool of loop sources, silent while the "Music" switch is off. It survives scene loads; a second one
// removes itself. A request never loads or allocates anything: when every source is busy it is dropped.
class SoundManager : public engine::Component {
 public:
  static inline engine::Ref<SoundManager> instance;

  SoundManager();
  void Bind(engine::Fields& f) override;
  void Awake() override;
  void OnDestroy() override;

  void PlayClip(eClipName clip);
  void PlayFireExtinguish();
  void StopLoopClip(eClipName clip);
  // The button click, when the sound manager exists.
  static void PlayClickSound();

  std::shared_ptr<GameSettings> gameSettigns;
  std::vector<engine::Ref<engine::AudioSource>> audioSFXLoop;
  std::vector<engine::Ref<engine::AudioSource>> audioSFX;
  std::vector<ClipDetail> clipDetail;

 private:
  static engine::AudioSource* FirstIdle(const std::vector<engine::Ref<engine::AudioSource>>& pool);
  const ClipDetail* FirstEntry(eClipName clip) const;
};

}  // namespace kivo
