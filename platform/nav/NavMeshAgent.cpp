#include "platform/nav/NavMeshAgent.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/nav/NavTypes.h"

namespace engine {
namespace {

float NonNegative(float v, const NavMeshAgent& agent, const char* what) {
  if (std::isfinite(v) && v >= 0.0f) return v;
  Log::Error(std::string("[Nav] NavMeshAgent on '") + agent.name() + "': " + what + " " + std::to_string(v) +
             " refused; 0 is used");
  return 0.0f;
}

}  // namespace

void NavMeshAgent::Bind(Fields& f) {
  f("speed", _speed);
  f("acceleration", _acceleration);
  f("stoppingDistance", _stoppingDistance);
  if (f.IsReading()) {
    _speed = NonNegative(_speed, *this, "speed");
    _acceleration = NonNegative(_acceleration, *this, "acceleration");
    _stoppingDistance = NonNegative(_stoppingDistance, *this, "stoppingDistance");
  }
}

void NavMeshAgent::SetSpeed(float speed) {
  _speed = NonNegative(speed, *this, "speed");
}
void NavMeshAgent::SetAcceleration(float acceleration) {
  _acceleration = NonNegative(acceleration, *this, "acceleration");
}
void NavMeshAgent::SetStoppingDistance(float distance) {
  _stoppingDistance = NonNegative(distance, *this, "stoppingDistance");
}

bool NavMeshAgent::SetDestination(const Vec3& destination) {
  if (!math::IsFinite(destination)) {
    Log::Error("[Nav] NavMeshAgent on '" + name() + "': destination refused: not a finite point");
    return false;
  }
  _destination = destination;
  _hasPath = true;
  return true;
}

void NavMeshAgent::ResetPath() {
  _hasPath = false;
  _currentSpeed = 0.0f;
  _velocity = Vec3(0.0f);
}

float NavMeshAgent::remainingDistance() const {
  if (!_hasPath || !HasGameObject()) return 0.0f;
  return glm::length(_destination - transform().position());
}

void NavMeshAgent::Update() {
  _velocity = Vec3(0.0f);
  if (!_hasPath) return;
  float dt = Time::deltaTime();
  Vec3 position = transform().position();
  if (!math::IsFinite(position)) return;
  Vec3 toTarget = _destination - position;
  float remaining = glm::length(toTarget);
  float travel = remaining - _stoppingDistance;
  if (travel <= 0.0f) {
    _currentSpeed = 0.0f;
    return;
  }
  // Fast enough to arrive, slow enough to stop in time with this acceleration.
  float brake = _acceleration > 0.0f ? std::sqrt(2.0f * _acceleration * travel) : _speed;
  float wanted = std::min(_speed, brake);
  _currentSpeed = std::min(_currentSpeed, _speed);
  _currentSpeed = math::MoveTowards(_currentSpeed, wanted, _acceleration * dt);
  if (_currentSpeed <= 0.0f || dt <= 0.0f) return;
  float step = std::min(_currentSpeed * dt, travel);
  Vec3 dir = toTarget / remaining;
  transform().SetPosition(position + dir * step);
  _velocity = dir * (step / dt);
  if (step >= travel) _currentSpeed = 0.0f;
}

void RegisterNavTypes() {
  TypeRegistry::RegisterComponent<NavMeshAgent>("NavMeshAgent");
}

}  // namespace engine
