/*
 * Models playback as time counters rather than sound. Enabling a source adds it to the
 * AudioSystem, whose Animate then passes the frame's seconds to Advance; disabling it clears the
 * counters and takes it off the list. The main clip and the one-shots are counted apart, so either
 * can keep isPlaying() true. A clip supplies just a length and a name, settled by Bind and
 * OnLoaded.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Fields.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/TypeRegistry.h"

namespace engine {

// --- AudioClip ----------------------------------------------------------------------------------

AudioClip::AudioClip(std::string_view name, float length) {
  SetName(name);
  SetLength(length);
}

void AudioClip::Bind(Fields& f) {
  std::string n = name();
  f("name", n);
  f("length", _length);
  if (f.IsReading()) {
    SetName(n);
    // Sends the raw value just read through the setter, so a negative or NaN length becomes 0.
    SetLength(_length);
  }
}

void AudioClip::OnLoaded() {
  if (!name().empty()) return;
  const std::string& p = path();
  auto slash = p.find_last_of('/');
  // "audio/Click" has its slash at index 5, so substr(6) gives "Click"; a path without a slash is
  // used whole.
  SetName(slash == std::string::npos ? p : p.substr(slash + 1));
}

// --- AudioSource --------------------------------------------------------------------------------

void AudioSource::Bind(Fields& f) {
  f("clip", _clip);
  f("volume", _volume);
  f("loop", _loop);
  f("playOnAwake", _playOnAwake);
  f("mute", _mute);
  // The field was filled directly above, so a loaded 1.5 is clamped to 1 here.
  if (f.IsReading()) SetVolume(_volume);
}

void AudioSource::OnEnable() {
  Engine::Current().System<AudioSystem>().Add(*this);
  // Play refuses unless isActiveAndEnabled() holds, so that must already be true when this hook
  // runs.
  if (_playOnAwake) Play();
}

void AudioSource::OnDisable() {
  Stop();
  if (auto* system = Engine::Current().FindSystem<AudioSystem>()) system->Remove(*this);
}

// NaN reads as silent.
void AudioSource::SetVolume(float volume) {
  _volume = volume > 0.0f ? std::min(volume, 1.0f) : 0.0f;
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    Log::Warning("[AUDIO] Can not play a disabled audio source ('" + name() + "')");
    return;
  }
  if (!_clip) return;
  _playing = true;
  _time = 0.0f;
}

void AudioSource::Stop() {
  _playing = false;
  _time = 0.0f;
  _oneShots.clear();
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float) {
  if (!isActiveAndEnabled()) {
    Log::Warning("[AUDIO] Can not play a disabled audio source ('" + name() + "')");
    return;
  }
  if (!clip) {
    Log::Warning("[AUDIO] PlayOneShot on '" + name() + "' was called with no clip");
    return;
  }
  _oneShots.push_back(clip->length());
}

void AudioSource::Advance(float seconds) {
  // Comes before the _playing check because one-shots count down even when no main clip plays.
  for (auto& left : _oneShots) left -= seconds;
  std::erase_if(_oneShots, [](float left) { return left <= 0.0f; });
  if (!_playing) return;
  // A clip cleared during play counts as length 0, which ends playback on this turn even when
  // looping.
  float length = _clip ? _clip->length() : 0.0f;
  _time += seconds;
  if (_time < length) return;
  if (_loop && length > 0.0f) {
    // Keeps the overshoot: 0.51 s into a 0.5 s clip continues from 0.01 s.
    _time = std::fmod(_time, length);
  } else {
    _playing = false;
    _time = 0.0f;
  }
}

// --- AudioSystem --------------------------------------------------------------------------------

void AudioSystem::Add(AudioSource& source) {
  // A source listed twice would advance twice per frame.
  for (const auto& s : _sources)
    if (s.get() == &source) return;
  _sources.emplace_back(&source);
}

void AudioSystem::Remove(AudioSource& source) {
  std::erase_if(_sources, [&source](const Ref<AudioSource>& s) { return !s || s.get() == &source; });
}

void AudioSystem::Animate(float) {
  float seconds = Time::unscaledDeltaTime();
  std::erase_if(_sources, [](const Ref<AudioSource>& s) { return !s; });
  // Advance must not add or remove sources, as that would invalidate this iteration.
  for (const auto& s : _sources)
    if (AudioSource* source = s.get(); source && source->isActiveAndEnabled()) source->Advance(seconds);
}

void RegisterAudioTypes() {
  TypeRegistry::RegisterComponent<AudioSource>("AudioSource");
  TypeRegistry::RegisterAsset<AudioClip>("AudioClip");
}

}  // namespace engine
