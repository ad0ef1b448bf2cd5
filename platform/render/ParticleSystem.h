#pragma once

#include "platform/engine/Component.h"

namespace engine {

// A particle effect as state: playing or not. One that does not loop stops after its duration; it stops
// when its object is switched off, and one that plays on awake starts whenever it is enabled.
// Play and Stop reach the particle systems below it too, unless told otherwise.
//
// Scene fields: playOnAwake, loop, duration (seconds).
class ParticleSystem : public Component {
 public:
  void Bind(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void Play(bool withChildren = true);
  void Stop(bool withChildren = true);
  bool isPlaying() const { return _playing; }
  bool isStopped() const { return !_playing; }
  // Seconds since it started playing.
  float time() const { return _time; }

  bool playOnAwake() const { return _playOnAwake; }
  void SetPlayOnAwake(bool on) { _playOnAwake = on; }
  bool loop() const { return _loop; }
  void SetLoop(bool on) { _loop = on; }
  float duration() const { return _duration; }
  void SetDuration(float seconds) { _duration = seconds; }

 private:
  void Each(bool withChildren, void (ParticleSystem::*fn)());
  void PlayOne();
  void StopOne();

  bool _playOnAwake = true;
  bool _loop = true;
  float _duration = 5.0f;
  bool _playing = false;
  float _time = 0.0f;
};

}  // namespace engine
