/*
 * Plays sound effects from two fixed pools of audio sources, one for single clips and one for
 * loops. A play request checks the "Music" switch, takes the first idle source and the first table
 * entry for the clip, and sets clip and volume before starting. If either is lacking, the request
 * ends silently.
 */
#include "flow/SoundManager.h"

#include "flow/StaticData.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"

namespace kivo {

void ClipDetail::Bind(engine::Fields& f) {
  // kClipNames follows the enum values, so a new clip id needs its name at the same index.
  f.Field("clipName", clipName, kClipNames);
  f("clip", clip);
  f("volume", volume);
}

SoundManager::SoundManager() {
  Expose("PlayClip", [](Component& c, const engine::MessageArg& arg) {
    // A message whose argument is not an int is ignored. The cast does not check the range, but an
    // id that has no table entry plays nothing.
    if (auto* id = std::get_if<int>(&arg)) static_cast<SoundManager&>(c).PlayClip(static_cast<eClipName>(*id));
  });
  Expose("PlayFireExtinguish", &SoundManager::PlayFireExtinguish);
}

void SoundManager::Bind(engine::Fields& f) {
  f("gameSettigns", gameSettigns);
  f("audioSFXLoop", audioSFXLoop);
  f("audioSFX", audioSFX);
  f("clipDetail", clipDetail);
}

void SoundManager::Awake() {
  if (instance && instance.get() != this) {
    // The duplicate leaves instance alone, and OnDestroy clears it only for its owner, so the
    // first manager stays registered.
    engine::Destroy(&gameObject());
    return;
  }
  instance = this;
  engine::SceneManager::DontDestroyOnLoad(gameObject());
}

void SoundManager::OnDestroy() {
  if (instance.get() == this) instance.reset();
}

engine::AudioSource* SoundManager::FirstIdle(const std::vector<engine::Ref<engine::AudioSource>>& pool) {
  for (const auto& source : pool)
    if (source && !source->isPlaying()) return source.get();
  return nullptr;
}

const ClipDetail* SoundManager::FirstEntry(eClipName clip) const {
  for (const auto& entry : clipDetail)
    if (entry.clipName == clip) return &entry;
  return nullptr;
}

void SoundManager::PlayClip(eClipName clip) {
  if (!StaticData::IsOnOff("Music", "true")) return;
  if (clip == eClipName::confitee && gameSettigns && gameSettigns->disableConfitee) return;
  engine::AudioSource* source = FirstIdle(audioSFX);
  if (!source) return;
  const ClipDetail* entry = FirstEntry(clip);
  if (!entry) return;
  source->SetClip(entry->clip);
  source->SetVolume(entry->volume);
  source->Play();
}

// Nothing here turns looping on; that has to be set on the audioSFXLoop sources themselves.
void SoundManager::PlayFireExtinguish() {
  if (!StaticData::IsOnOff("Music", "true")) return;
  engine::AudioSource* source = FirstIdle(audioSFXLoop);
  if (!source) return;
  const ClipDetail* entry = FirstEntry(eClipName::fireExtinguish);
  if (!entry) return;
  source->SetClip(entry->clip);
  source->SetVolume(entry->volume);
  source->Play();
}

// Stopping is not gated by the sound switch, so a loop started before it was turned off can end.
void SoundManager::StopLoopClip(eClipName clip) {
  const ClipDetail* last = nullptr;
  for (const auto& entry : clipDetail)
    if (entry.clipName == clip) last = &entry;
  if (!last || !last->clip) return;
  for (const auto& source : audioSFXLoop) {
    if (!source || !source->isPlaying() || !source->clip()) continue;
    // The name test also matches a different clip object with the same name. The loop goes on
    // after a match, so several sources playing the clip all stop.
    if (source->clip() == last->clip || source->clip()->name() == last->clip->name()) source->Stop();
  }
}

void SoundManager::PlayClickSound() {
  if (SoundManager* s = instance.get()) s->PlayClip(eClipName::buttons);
}

}  // namespace kivo
