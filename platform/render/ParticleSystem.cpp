/*
 * Keeps a playing flag and a clock that Update advances; Play and Stop only choose which systems
 * PlayOne and StopOne run on.
 */
#include "platform/render/ParticleSystem.h"

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace engine {

void ParticleSystem::Bind(Fields& f) {
  f("playOnAwake", _playOnAwake);
  f("loop", _loop);
  f("duration", _duration);
}

void ParticleSystem::OnEnable() {
  // Starts this system alone, so its playOnAwake does not decide for the systems below it.
  if (_playOnAwake) PlayOne();
}

void ParticleSystem::OnDisable() {
  StopOne();
}

void ParticleSystem::Update() {
  if (!_playing) return;
  _time += Time::deltaTime();
  // A looping system's clock is not wrapped, so time() grows past the duration.
  if (!_loop && _time >= _duration) StopOne();
}

void ParticleSystem::Each(bool withChildren, void (ParticleSystem::*fn)()) {
  if (!withChildren) {
    (this->*fn)();
    return;
  }
  for (ParticleSystem* p : gameObject().GetComponentsInChildren<ParticleSystem>()) (p->*fn)();
}

void ParticleSystem::Play(bool withChildren) {
  Each(withChildren, &ParticleSystem::PlayOne);
}
void ParticleSystem::Stop(bool withChildren) {
  Each(withChildren, &ParticleSystem::StopOne);
}

void ParticleSystem::PlayOne() {
  // A system on a switched-off object does not start, as with the real one.
  if (!isActiveAndEnabled() || _playing) return;
  _playing = true;
  _time = 0.0f;
}

void ParticleSystem::StopOne() {
  _playing = false;
}

}  // namespace engine
