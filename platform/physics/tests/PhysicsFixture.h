/*
 * Gives physics tests an engine that advances in exact steps and a log of the messages physics
 * sends. PhysicsTest owns the engine and creates named shapes in it; a shape gets a Rigidbody when
 * Body is called on one of its components. A Recorder added to an object turns trigger and
 * collision messages into notes stamped with the current frame. Tests run frames and then read
 * those notes back in arrival order.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace physicstest {

using namespace engine;

// Notes every trigger and collision message its object receives, with the frame it came in.
class Recorder final : public Component {
 public:
  struct Note {
    std::string message;
    std::string other;
    int64_t frame;
    // Trigger notes leave this and the two vectors at zero, since their messages carry just the
    // other collider.
    int contacts = 0;
    Vec3 normal{0.0f};
    Vec3 relativeVelocity{0.0f};
  };
  Recorder() {
    Expose("OnTriggerEnter", &Recorder::TriggerEnter);
    Expose("OnTriggerStay", &Recorder::TriggerStay);
    Expose("OnTriggerExit", &Recorder::TriggerExit);
    Expose("OnCollisionEnter", &Recorder::CollisionEnter);
    Expose("OnCollisionStay", &Recorder::CollisionStay);
    Expose("OnCollisionExit", &Recorder::CollisionExit);
  }
  void TriggerEnter(Collider* other) { Add("OnTriggerEnter", other); }
  void TriggerStay(Collider* other) { Add("OnTriggerStay", other); }
  void TriggerExit(Collider* other) { Add("OnTriggerExit", other); }
  void CollisionEnter(Collision* c) { Add("OnCollisionEnter", c); }
  void CollisionStay(Collision* c) { Add("OnCollisionStay", c); }
  void CollisionExit(Collision* c) { Add("OnCollisionExit", c); }

  // Messages in order, without the stays.
  std::vector<std::string> Changes() const {
    std::vector<std::string> out;
    // Matching on "Stay" drops both the trigger and the collision kind, so enter, ten stays and
    // exit give two entries.
    for (const auto& n : notes)
      if (n.message.find("Stay") == std::string::npos) out.push_back(n.message + " " + n.other);
    return out;
  }
  // The pointer refers into notes and may dangle once another message is recorded, because the
  // vector can reallocate. Null means no such message came.
  const Note* First(const std::string& message) const {
    for (const auto& n : notes)
      if (n.message == message) return &n;
    return nullptr;
  }
  size_t Count(const std::string& message) const {
    size_t k = 0;
    for (const auto& n : notes) k += n.message == message;
    return k;
  }

  std::vector<Note> notes;

 private:
  void Add(const char* message, Collider* other) {
    notes.push_back({message, other ? other->name() : "?", Time::frameCount()});
  }
  void Add(const char* message, Collision* c) {
    Note n{message, c && c->collider ? c->collider->name() : "?", Time::frameCount()};
    if (c) {
      n.contacts = c->contactCount();
      // Contact 0 is read only when there is one; otherwise the normal stays zero.
      if (n.contacts > 0) n.normal = c->GetContact(0).normal;
      n.relativeVelocity = c->relativeVelocity;
    }
    notes.push_back(n);
  }
};

// A fresh engine whose frames are exactly one fixed step (1/50 s) long.
class PhysicsTest : public ::testing::Test {
 protected:
  // One frame is one physics step here, so RunFrames(150) simulates three seconds.
  PhysicsTest() { engine.SetClock(std::make_unique<FixedStepClock>(1.0 / 50.0)); }

  GameObject& Object(const std::string& name, const Vec3& position) {
    GameObject& o = GameObject::Create(name);
    o.transform().SetPosition(position);
    return o;
  }
  BoxCollider& Box(const std::string& name, const Vec3& position, const Vec3& size) {
    auto& box = Object(name, position).AddComponent<BoxCollider>();
    box.SetSize(size);
    return box;
  }
  SphereCollider& Ball(const std::string& name, const Vec3& position, float radius = 0.5f) {
    auto& ball = Object(name, position).AddComponent<SphereCollider>();
    ball.SetRadius(radius);
    return ball;
  }
  Rigidbody& Body(Component& on) { return on.gameObject().AddComponent<Rigidbody>(); }
  PhysicsWorld& world() { return engine.System<PhysicsWorld>(); }

  Engine engine;
};

}  // namespace physicstest
