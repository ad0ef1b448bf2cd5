#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace engine {

// Walks its object in a straight line to its destination each frame: its speed grows by `acceleration`
// per second up to `speed` (never above `speed`, so speed 0 stops it at once) and falls off so that it
// comes to rest `stoppingDistance` from the destination. Speed and acceleration both 0 freeze it.
// A disabled agent does not move.
class NavMeshAgent final : public Component {
 public:
  void Bind(Fields& f) override;
  void Update() override;

  float speed() const { return _speed; }
  void SetSpeed(float speed);
  float acceleration() const { return _acceleration; }
  void SetAcceleration(float acceleration);
  float stoppingDistance() const { return _stoppingDistance; }
  void SetStoppingDistance(float distance);

  // Refused with a log line naming the object for a non-finite point.
  bool SetDestination(const Vec3& destination);
  const Vec3& destination() const { return _destination; }
  bool hasPath() const { return _hasPath; }
  // Forgets the destination; the agent stops.
  void ResetPath();
  // Straight-line distance to the destination; 0 without one.
  float remainingDistance() const;
  const Vec3& velocity() const { return _velocity; }

 private:
  float _speed = 3.5f;
  float _acceleration = 8.0f;
  float _stoppingDistance = 0.0f;
  Vec3 _destination{0.0f};
  bool _hasPath = false;
  float _currentSpeed = 0.0f;
  Vec3 _velocity{0.0f};
};

}  // namespace engine
