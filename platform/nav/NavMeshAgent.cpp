/*
 * Moves agents straight toward their destinations, braking before the stopping distance and
 * pushing walkers out of each other's way. SetDestination only stores the goal; Update does the
 * walking and asks KeepApart for a correction to the new position. KeepApart reads the positions,
 * radii and walking flags of the agents that OnEnable and OnDisable keep listed in NavAgents.
 */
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

// In the order of the ObstacleAvoidanceType enumerators, from 0 to 4; change the two together.
constexpr std::string_view kAvoidance[] = {"NoObstacleAvoidance", "LowQualityObstacleAvoidance",
                                           "MedQualityObstacleAvoidance", "GoodQualityObstacleAvoidance",
                                           "HighQualityObstacleAvoidance"};

// NaN, infinity and negative values become 0, so the movement code can rely on finite,
// non-negative settings.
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
  f("radius", _radius);
  f.Field("obstacleAvoidanceType", _avoidance, kAvoidance);
  // Reading writes the fields directly, past the setters, so their check is repeated here.
  if (f.IsReading()) {
    _radius = NonNegative(_radius, *this, "radius");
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
void NavMeshAgent::SetRadius(float radius) {
  _radius = NonNegative(radius, *this, "radius");
}

void NavMeshAgent::OnEnable() {
  Engine::Current().System<NavAgents>().Add(*this);
}

void NavMeshAgent::OnDisable() {
  // Update does not run while disabled, so walking() would otherwise keep its last value.
  // Destination and current speed stay for when the agent is enabled again.
  _walking = false;
  if (auto* agents = Engine::Current().FindSystem<NavAgents>()) agents->Remove(*this);
}

Vec3 NavMeshAgent::KeepApart(const Vec3& position) const {
  Vec3 move(0.0f);
  auto* agents = Engine::Current().FindSystem<NavAgents>();
  if (!agents || _avoidance == ObstacleAvoidanceType::NoObstacleAvoidance || _radius <= 0.0f) return move;
  for (const auto& ref : agents->agents()) {
    NavMeshAgent* other = ref.get();
    if (!other || other == this || !other->isActiveAndEnabled()) continue;
    Vec3 away = position - other->transform().position();
    away.y = 0.0f;
    float clear = _radius + other->_radius;
    float distance = glm::length(away);
    if (distance >= clear) continue;
    if (distance < 1e-5f) {
      // Two on one spot part along a direction their identities fix, so each goes its own way.
      float angle =
          static_cast<float>((static_cast<uint64_t>(GetInstanceID()) * 2654435761ull) % 360ull) * math::kDeg2Rad;
      away = Vec3(std::cos(angle), 0.0f, std::sin(angle));
      distance = 0.0f;
    } else {
      away /= distance;
    }
    // A walking neighbour makes its own correction, so each takes half; a standing one never gets
    // here and leaves the whole overlap to this agent. With radii of 0.5 and a distance of 0.6 the
    // overlap is 0.4: a move of 0.2 or 0.4. Pushes from several neighbours add up.
    move += away * ((clear - distance) * (other->_walking ? 0.5f : 1.0f));
  }
  return move;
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
  // Cleared first, so that every early return below reports an agent standing still.
  _velocity = Vec3(0.0f);
  _walking = false;
  if (!_hasPath) return;
  float dt = Time::deltaTime();
  Vec3 position = transform().position();
  if (!math::IsFinite(position)) return;
  Vec3 toTarget = _destination - position;
  float remaining = glm::length(toTarget);
  float travel = remaining - _stoppingDistance;
  // The path is kept, so an agent moved away from its goal walks back. Past this point `remaining`
  // is above 0 and can be divided by.
  if (travel <= 0.0f) {
    _currentSpeed = 0.0f;
    return;
  }
  // Fast enough to arrive, slow enough to stop in time with this acceleration.
  float brake = _acceleration > 0.0f ? std::sqrt(2.0f * _acceleration * travel) : _speed;
  // With acceleration 8 and 0.25 left to travel, the brake allows sqrt(2 * 8 * 0.25) = 2.
  float wanted = std::min(_speed, brake);
  // A lowered speed limit applies at once; MoveTowards alone would slow down gradually.
  _currentSpeed = std::min(_currentSpeed, _speed);
  _currentSpeed = math::MoveTowards(_currentSpeed, wanted, _acceleration * dt);
  if (_currentSpeed <= 0.0f || dt <= 0.0f) return;
  float step = std::min(_currentSpeed * dt, travel);
  Vec3 dir = toTarget / remaining;
  Vec3 next = position + dir * step;
  _walking = true;
  // The push comes after the step and is not limited by speed, but the velocity below includes it.
  next += KeepApart(next);
  transform().SetPosition(next);
  _velocity = (next - position) / dt;
  if (step >= travel) _currentSpeed = 0.0f;
}

void NavAgents::Add(NavMeshAgent& agent) {
  for (const auto& a : _agents)
    if (a.get() == &agent) return;
  _agents.emplace_back(&agent);
}

void NavAgents::Remove(NavMeshAgent& agent) {
  // Also drops references whose agent is gone.
  std::erase_if(_agents, [&agent](const Ref<NavMeshAgent>& a) { return !a || a.get() == &agent; });
}

void RegisterNavTypes() {
  TypeRegistry::RegisterComponent<NavMeshAgent>("NavMeshAgent");
}

}  // namespace engine
