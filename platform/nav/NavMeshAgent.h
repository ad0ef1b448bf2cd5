#pragma once

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Math.h"

namespace engine {

// Walks its object in a straight line to its destination each frame: its speed grows by `acceleration`
// per second up to `speed` (never above `speed`, so speed 0 stops it at once) and falls off so that it
// comes to rest `stoppingDistance` from the destination. Speed and acceleration both 0 freeze it.
// A disabled agent does not move. While it walks, an agent with avoidance keeps `radius` clear around it
// on the ground plane: it steps aside from the other enabled agents it comes closer to than their two
// radii (by half the overlap when the other walks too, by all of it when the other stands), so a crowd
// sent to its points spreads instead of walking through itself.
// Scene fields: speed, acceleration, stoppingDistance, radius, obstacleAvoidanceType
// ("NoObstacleAvoidance", "LowQualityObstacleAvoidance", "MedQualityObstacleAvoidance",
// "GoodQualityObstacleAvoidance", "HighQualityObstacleAvoidance"; every quality avoids alike here).
class NavMeshAgent final : public Component {
 public:
  enum class ObstacleAvoidanceType { NoObstacleAvoidance, Low, Medium, Good, High };

  void Bind(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  float speed() const { return _speed; }
  void SetSpeed(float speed);
  float acceleration() const { return _acceleration; }
  void SetAcceleration(float acceleration);
  float stoppingDistance() const { return _stoppingDistance; }
  void SetStoppingDistance(float distance);
  float radius() const { return _radius; }
  void SetRadius(float radius);
  ObstacleAvoidanceType obstacleAvoidanceType() const { return _avoidance; }
  void SetObstacleAvoidanceType(ObstacleAvoidanceType type) { _avoidance = type; }

  // Refused with a log line naming the object for a non-finite point.
  bool SetDestination(const Vec3& destination);
  const Vec3& destination() const { return _destination; }
  bool hasPath() const { return _hasPath; }
  // Forgets the destination; the agent stops.
  void ResetPath();
  // Straight-line distance to the destination; 0 without one.
  float remainingDistance() const;
  const Vec3& velocity() const { return _velocity; }
  // Moved toward its destination in this frame.
  bool walking() const { return _walking; }

 private:
  // Steps aside from the agents it overlaps; returns the move.
  Vec3 KeepApart(const Vec3& position) const;

  float _speed = 3.5f;
  float _acceleration = 8.0f;
  float _stoppingDistance = 0.0f;
  float _radius = 0.5f;
  ObstacleAvoidanceType _avoidance = ObstacleAvoidanceType::High;
  bool _walking = false;
  Vec3 _destination{0.0f};
  bool _hasPath = false;
  float _currentSpeed = 0.0f;
  Vec3 _velocity{0.0f};
};

// The enabled agents of the scene.
class NavAgents final : public EngineSystem {
 public:
  void Add(NavMeshAgent& agent);
  void Remove(NavMeshAgent& agent);
  const std::vector<Ref<NavMeshAgent>>& agents() const { return _agents; }

 private:
  std::vector<Ref<NavMeshAgent>> _agents;
};

}  // namespace engine
