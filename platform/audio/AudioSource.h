#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"

namespace engine {

// A sound by its length. As an asset: {"type": "AudioClip", "fields": {"length": 1.25}}; its name is the
// last part of its path unless "name" says otherwise.
class AudioClip final : public Asset {
 public:
  AudioClip() = default;
  AudioClip(std::string_view name, float length);
  void Bind(Fields& f) override;
  void OnLoaded() override;

  float length() const { return _length; }
  void SetLength(float seconds) { _length = seconds > 0.0f ? seconds : 0.0f; }

 private:
  float _length = 0.0f;
};

// Plays clips as state: what plays, how loud, for how long. Nothing is heard. Time runs with the frame
// (unscaled, as sound does not slow with the game); a clip that does not loop stops at its end.
// Disabling the source or its object stops it; an enabled source with playOnAwake starts its clip.
//
// Scene fields: clip (an AudioClip asset path), volume (0..1), loop, playOnAwake, mute.
class AudioSource : public Component {
 public:
  void Bind(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;

  const std::shared_ptr<AudioClip>& clip() const { return _clip; }
  void SetClip(std::shared_ptr<AudioClip> clip) { _clip = std::move(clip); }
  float volume() const { return _volume; }
  void SetVolume(float volume);
  bool loop() const { return _loop; }
  void SetLoop(bool loop) { _loop = loop; }
  bool playOnAwake() const { return _playOnAwake; }
  void SetPlayOnAwake(bool on) { _playOnAwake = on; }
  bool mute() const { return _mute; }
  void SetMute(bool mute) { _mute = mute; }

  // From the start of the clip; nothing without a clip. Refused with a warning while disabled.
  void Play();
  // Also ends the one-shots.
  void Stop();
  // Plays a clip over whatever plays, at volume x volumeScale, without changing `clip`.
  void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);
  // The clip or a one-shot is playing.
  bool isPlaying() const { return _playing || !_oneShots.empty(); }
  // Seconds into the clip.
  float time() const { return _time; }

  // The audio system's turn.
  void Advance(float seconds);

 private:
  std::shared_ptr<AudioClip> _clip;
  float _volume = 1.0f;
  bool _loop = false;
  bool _playOnAwake = true;
  bool _mute = false;
  bool _playing = false;
  float _time = 0.0f;
  std::vector<float> _oneShots;  // seconds left of each
};

// Moves every enabled source on by the frame's unscaled time.
class AudioSystem final : public EngineSystem {
 public:
  void Add(AudioSource& source);
  void Remove(AudioSource& source);
  void Animate(float dt) override;

 private:
  std::vector<Ref<AudioSource>> _sources;
};

// Registers AudioSource (component) and AudioClip (asset) by those names.
void RegisterAudioTypes();

}  // namespace engine
