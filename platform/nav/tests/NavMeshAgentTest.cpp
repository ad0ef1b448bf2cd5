/*
 * Drives navigation agents frame by frame and checks their motion by its effects: position,
 * velocity, remaining distance and logged refusals. The first fixture gives each test a fresh
 * engine and makes agents on new objects; the second builds on it with groups of agents and
 * measures how near they come to each other. A test sets limits first, then a destination, then
 * runs frames, because movement happens only while the engine runs. No ground or mesh is set up,
 * so the agents walk on bare coordinates.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/nav/NavMeshAgent.h"

using namespace engine;

namespace {

class Agents : public ::testing::Test {
 protected:
  // Every object gets the same name, which the test of refused values looks for in the log. The
  // component belongs to its object, so the reference lasts as long as that object does.
  NavMeshAgent& Agent(const Vec3& at) {
    GameObject& o = GameObject::Create("Passenger");
    o.transform().SetPosition(at);
    return o.AddComponent<NavMeshAgent>();
  }
  Engine engine;  // 1/60 s frames
};

TEST_F(Agents, WalksStraightAndArrivesAfterAcceleratingAndBraking) {
  auto& agent = Agent({0, 0, 0});
  agent.SetSpeed(10);
  agent.SetAcceleration(10);
  ASSERT_TRUE(agent.SetDestination({20, 0, 0}));
  // The distance is known as soon as the destination is set, before a frame has run.
  EXPECT_FLOAT_EQ(agent.remainingDistance(), 20.0f);
  engine.RunFrames(1);
  EXPECT_NEAR(agent.velocity().x, 10.0f / 60.0f, 1e-4f);  // one frame of acceleration
  EXPECT_EQ(agent.transform().position().y, 0.0f);
  // Up to speed in 1 s (5 m), cruise 10 m, brake 1 s (5 m): about 3 s in all.
  int frames = 1;
  // The limit of 600 frames, ten seconds, ends the loop if the agent never arrives.
  while (agent.remainingDistance() > 0.0f && frames < 600) {
    engine.RunFrames(1);
    ++frames;
  }
  EXPECT_NEAR(frames / 60.0, 3.0, 0.15);
  EXPECT_EQ(agent.transform().position(), Vec3(20, 0, 0));
  // Further frames after the arrival would show an overshoot or a slow drift.
  engine.RunFrames(10);
  EXPECT_EQ(agent.velocity(), Vec3(0));
  EXPECT_EQ(agent.transform().position(), Vec3(20, 0, 0));
}

TEST_F(Agents, StopsAtTheStoppingDistance) {
  auto& agent = Agent({0, 0, 0});
  agent.SetStoppingDistance(2);
  agent.SetDestination({0, 0, 10});
  engine.RunFrames(600);
  // The goal is 10 away and the agent halts 2 short of it, so it stands at z = 8.
  EXPECT_NEAR(agent.remainingDistance(), 2.0f, 1e-4f);
  EXPECT_NEAR(agent.transform().position().z, 8.0f, 1e-4f);
}

TEST_F(Agents, ZeroSpeedFreezesAndADisabledAgentStays) {
  auto& agent = Agent({0, 0, 0});
  agent.SetSpeed(0);
  agent.SetAcceleration(0);
  agent.SetDestination({5, 0, 0});
  engine.RunFrames(30);
  EXPECT_EQ(agent.transform().position(), Vec3(0));
  agent.SetSpeed(10);
  agent.SetAcceleration(10);
  engine.RunFrames(30);
  // Half a second at acceleration 10 covers about 1.25 of the 5 units, so the agent is still
  // moving when its speed is cut.
  float x = agent.transform().position().x;
  EXPECT_GT(x, 0.0f);
  agent.SetSpeed(0);  // stops at once, whatever the acceleration
  engine.RunFrames(1);
  EXPECT_EQ(agent.transform().position().x, x);
  agent.SetSpeed(10);
  agent.SetEnabled(false);
  engine.RunFrames(30);
  EXPECT_EQ(agent.transform().position().x, x);
}

TEST_F(Agents, BadValuesAreRefusedWithTheObjectNamed) {
  auto& agent = Agent({0, 0, 0});
  LogCapture log;
  EXPECT_FALSE(agent.SetDestination({NAN, 0, 0}));
  agent.SetSpeed(-1);
  EXPECT_EQ(agent.speed(), 0.0f);
  // One message for the NaN destination and one for the negative speed, which ends up as zero.
  EXPECT_EQ(log.Count("NavMeshAgent on 'Passenger'"), 2u);
  EXPECT_FALSE(agent.hasPath());
  engine.RunFrames(5);
  EXPECT_EQ(agent.transform().position(), Vec3(0));
}

}  // namespace

namespace {

// The smallest ground distance between two of the agents.
float Closest(const std::vector<NavMeshAgent*>& agents) {
  // Stays at this value when there are fewer than two agents.
  float best = 1e9f;
  for (size_t i = 0; i < agents.size(); ++i)
    for (size_t j = i + 1; j < agents.size(); ++j) {
      Vec3 d = agents[i]->transform().position() - agents[j]->transform().position();
      best = std::min(best, std::hypot(d.x, d.z));
    }
  return best;
}

class Crowd : public Agents {
 protected:
  std::vector<NavMeshAgent*> Walkers(int n, bool avoid) {
    std::vector<NavMeshAgent*> out;
    for (int i = 0; i < n; ++i) {
      // Rows of six, 1.2 apart: number 7 stands at (1.2, 0, 1.2). With a radius of 0.5 two
      // neighbours need 1.0, so nobody starts out overlapping.
      auto& a = Agent({static_cast<float>(i % 6) * 1.2f, 0, static_cast<float>(i / 6) * 1.2f});
      a.SetSpeed(10);
      a.SetAcceleration(10);
      a.SetRadius(0.5f);
      if (!avoid) a.SetObstacleAvoidanceType(NavMeshAgent::ObstacleAvoidanceType::NoObstacleAvoidance);
      out.push_back(&a);
    }
    return out;
  }
};

TEST_F(Crowd, AgentsSentToOnePointKeepApartAndThoseWithoutAvoidanceDoNot) {
  for (bool avoid : {true, false}) {
    auto crowd = Walkers(12, avoid);
    for (auto* a : crowd) a->SetDestination({20, 0, 20});
    float closest = 1e9f;
    for (int f = 0; f < 600; ++f) {
      engine.Frame();
      closest = std::min(closest, Closest(crowd));
    }
    if (avoid) {
      // A little overlap under pressure is accepted, since twelve agents cannot all stand on one
      // point.
      EXPECT_GT(closest, 0.85f) << "two radii are 1";
      float nearest = 1e9f;
      for (auto* a : crowd) nearest = std::min(nearest, a->remainingDistance());
      EXPECT_LT(nearest, 0.5f) << "someone still gets there";
    } else {
      EXPECT_LT(closest, 0.01f);
    }
    // The first round's agents have to go before the second round puts twelve new ones in the same
    // places.
    for (auto* a : crowd) Destroy(&a->gameObject());
    engine.Frame();
  }
}

TEST_F(Crowd, TwoAgentsWalkingAtEachOtherPassAside) {
  auto& left = Agent({-5, 0, 0});
  // The two lanes are only 0.1 apart while the agents must keep 0.9, so they cannot pass without
  // stepping aside.
  auto& right = Agent({5, 0, 0.1f});
  left.SetDestination({5, 0, 0});
  right.SetDestination({-5, 0, 0.1f});
  float closest = 1e9f;
  for (int f = 0; f < 600; ++f) {
    engine.Frame();
    closest = std::min(closest, Closest({&left, &right}));
  }
  EXPECT_GT(closest, 0.9f);
  EXPECT_LT(left.remainingDistance(), 0.6f);
  EXPECT_LT(right.remainingDistance(), 0.6f);
}

}  // namespace
