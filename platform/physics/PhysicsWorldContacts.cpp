// The fixed step and the trigger and collision messages of the contacts it finds.

#include <array>

#include "platform/engine/Scene.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace engine {

namespace {

bool AnyAnswers(GameObject& g, const char* method) {
  for (const auto& c : g.components())
    if (c->Answers(method)) return true;
  return false;
}

}  // namespace

ColliderRec* PhysicsWorld::Impl::Resolve(const btCollisionObject* o, int index) {
  if (const ColliderRec* c = AsCollider(o)) return const_cast<ColliderRec*>(c);
  const BodyRec* b = AsBody(o);
  if (!b || b->children.empty()) return nullptr;
  if (index >= 0 && static_cast<size_t>(index) < b->children.size()) return b->children[static_cast<size_t>(index)];
  return b->children.size() == 1 ? b->children.front() : nullptr;
}

std::map<PairKey, Touch> PhysicsWorld::Impl::Touching() {
  std::map<PairKey, Touch> now;
  int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& p = m->getContactPoint(j);
      ColliderRec* r0 = Resolve(m->getBody0(), p.m_index0);
      ColliderRec* r1 = Resolve(m->getBody1(), p.m_index1);
      if (!r0 || !r1 || r0 == r1) continue;
      bool trigger = r0->c->isTrigger() || r1->c->isTrigger();
      if (p.getDistance() > (trigger ? 0.0f : kContactOffset)) continue;
      bool zeroFirst = r0->serial < r1->serial;
      ColliderRec* a = zeroFirst ? r0 : r1;
      ColliderRec* b = zeroFirst ? r1 : r0;
      Touch& t = now[{a->serial, b->serial}];
      if (!t.a) {
        t.a = a->ref;
        t.b = b->ref;
        t.trigger = trigger;
        t.bodyA = a->body;
        t.bodyB = b->body;
        t.velocityA = VelocityOf(*a);
        t.velocityB = VelocityOf(*b);
      }
      // Bullet's normal points from body 1 toward body 0.
      Vec3 n = FromBt(p.m_normalWorldOnB);
      t.points.push_back(
          {FromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f), zeroFirst ? n : -n, p.getDistance()});
    }
  }
  return now;
}

Vec3 PhysicsWorld::Impl::VelocityOf(const ColliderRec& r) {
  if (!r.body) return Vec3(0.0f);
  BodyRec* b = Find(*r.body);
  return b && !b->kinematic ? b->preVelocity : Vec3(0.0f);
}

void PhysicsWorld::FixedStep(float dt) {
  Impl& m = *_impl;
  m.Sync(true);
  for (auto& b : m.bodies) {
    b->preVelocity = b->body && !b->kinematic ? FromBt(b->body->getLinearVelocity()) : Vec3(0.0f);
    b->stillSteps = b->body && !b->kinematic && !b->body->isActive() ? b->stillSteps + 1 : 0;
  }
  // Nothing awake and nothing changed since a run of steps that found the same contacts: this step would
  // find them again, so it is left out and they are sent as they were.
  const bool idle = m.changes == m.changesAtLastStep && m.AllAsleep();
  const bool repeat = idle && m.steadySteps >= kSteadySteps;
  std::map<PairKey, Touch> now;
  if (repeat) {
    // The broadphase reorganises itself a little on every step, and the order it finds later pairs in
    // depends on that: it takes its step as ever.
    m.world.updateAabbs();
    m.world.computeOverlappingPairs();
  } else {
    m.world.stepSimulation(dt, 0);
    m.WriteBack();
    m.SettleFallen();
    now = m.Touching();
    m.steadySteps = idle && m.AllAsleep() && now == m.pairs ? m.steadySteps + 1 : 0;
  }
  m.changesAtLastStep = m.changes;
  ++m.step;

  enum class Phase { Enter, Stay, Exit };
  struct Event {
    Phase phase;
    Touch touch;
  };
  std::vector<Event> events;
  if (repeat) {  // the same contacts as the last step: each one stays
    events.reserve(m.pairs.size());
    for (const auto& [key, t] : m.pairs) events.push_back({Phase::Stay, t});
  } else {
    events.reserve(now.size() + m.pairs.size());
    for (auto& [key, t] : now) {
      auto old = m.pairs.find(key);
      bool continuing = old != m.pairs.end() && old->second.trigger == t.trigger;
      events.push_back({continuing ? Phase::Stay : Phase::Enter, t});
    }
    for (auto& [key, t] : m.pairs) {
      auto still = now.find(key);
      if (still != now.end() && still->second.trigger == t.trigger) continue;
      if (t.a && t.b && m.Find(*t.a) && m.Find(*t.b)) {
        Touch parted = t;
        parted.points.clear();
        events.push_back({Phase::Exit, std::move(parted)});
      }
    }
    m.pairs = std::move(now);
  }

  // Everything a message needs was taken above: the callbacks below may change the world.
  static const char* const kTrigger[] = {"OnTriggerEnter", "OnTriggerStay", "OnTriggerExit"};
  static const char* const kCollision[] = {"OnCollisionEnter", "OnCollisionStay", "OnCollisionExit"};
  auto live = [](GameObject* g) { return g && g->activeInHierarchy() && !(g->scene() && g->scene()->frozen()); };
  for (auto& e : events) {
    const Touch& t = e.touch;
    auto phase = static_cast<size_t>(e.phase);
    const char* message = t.trigger ? kTrigger[phase] : kCollision[phase];
    for (int side = 0; side < 2; ++side) {
      const Ref<Collider>& self = side == 0 ? t.a : t.b;
      const Ref<Collider>& other = side == 0 ? t.b : t.a;
      const Ref<Rigidbody>& body = side == 0 ? t.bodyA : t.bodyB;
      if (!self || !other) break;
      // The collider's object, then its body's object when that is another one.
      std::array<Ref<GameObject>, 2> receivers{Ref<GameObject>(&self->gameObject()), Ref<GameObject>()};
      if (body && &body->gameObject() != &self->gameObject()) receivers[1] = Ref<GameObject>(&body->gameObject());
      for (auto& g : receivers) {
        if (!self || !other || !live(g.get()) || !AnyAnswers(*g, message)) continue;
        if (t.trigger) {
          g->SendMessage(message, MessageArg(static_cast<Object*>(other.get())));
          continue;
        }
        Collision collision;
        collision.collider = other;
        collision.relativeVelocity = side == 0 ? t.velocityB - t.velocityA : t.velocityA - t.velocityB;
        for (const auto& p : t.points)
          collision.contacts.push_back(
              {p.point, side == 0 ? p.normalTowardA : -p.normalTowardA, p.separation, self, other});
        g->SendMessage(message, MessageArg(static_cast<Object*>(&collision)));
      }
    }
  }
}

}  // namespace engine
