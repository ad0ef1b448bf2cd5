/*
 * Connects a component to its GameObject and to the current engine. Name, tag and active state are
 * read through the owner pointer, while coroutines and delayed calls go to Engine::Current() with
 * the component as their owner. AddExposed fills a list of named handlers, which ReceiveMessage
 * searches and runs under Engine::Guard.
 */
#include "platform/engine/Component.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/TypeRegistry.h"

namespace engine {

Component::Component() = default;
Component::~Component() = default;

// Needs an attached owner, unlike name() and tag(), which give an empty string without one.
Transform& Component::transform() const { return _gameObject->transform(); }

const std::string& Component::name() const {
  static const std::string none;
  return _gameObject ? _gameObject->name() : none;
}
void Component::SetName(std::string_view name) {
  if (_gameObject) _gameObject->SetName(name);
}
const std::string& Component::tag() const {
  static const std::string none;
  return _gameObject ? _gameObject->tag() : none;
}
bool Component::CompareTag(std::string_view tag) const { return _gameObject && _gameObject->CompareTag(tag); }

bool Component::isActiveAndEnabled() const { return _enabled && _gameObject && _gameObject->activeInHierarchy(); }

void Component::SetEnabled(bool enabled) {
  if (_enabled == enabled) return;
  // Stored before the engine is told, so hooks run from the calls below already see the new value.
  // Without an owner or a current engine only the flag changes.
  _enabled = enabled;
  if (!_gameObject || !Engine::HasCurrent()) return;
  if (enabled) {
    Engine::Current().EnableComponent(*this);
  } else {
    Engine::Current().DisableComponent(*this);
  }
}

// Names stay unique: exposing one again replaces its handler in place, so a derived class can
// override what its base exposed.
void Component::AddExposed(std::string_view method, Handler handler) {
  for (auto& e : _exposed) {
    if (e.name == method) {
      e.handler = std::move(handler);
      return;
    }
  }
  _exposed.push_back({std::string(method), std::move(handler)});
}

bool Component::Answers(std::string_view method) const {
  for (const auto& e : _exposed)
    if (e.name == method) return true;
  return false;
}

// True means a handler was found, not that it succeeded: one that throws or rejects the argument's
// type still gives true.
bool Component::ReceiveMessage(std::string_view method, const MessageArg& arg) {
  for (const auto& e : _exposed) {
    if (e.name == method) {
      Handler handler = e.handler;  // the call may expose or replace handlers
      Engine::Guard(*this, e.name.c_str(), [&] { handler(*this, arg); });
      return true;
    }
  }
  return false;
}

void Component::ReportArgumentMismatch(Component& c, const std::string& method) {
  Log::Error("[ENGINE] " + method + " on '" + c.name() + "' was called with an argument it does not take");
}

RoutineId Component::StartCoroutine(Routine routine) {
  return Engine::Current().StartRoutine(*this, std::move(routine));
}
// Goes by the id alone, so it does not check that the routine belongs to this component.
void Component::StopCoroutine(RoutineId id) { Engine::Current().StopRoutine(id); }
void Component::StopAllCoroutines() { Engine::Current().StopRoutines(*this); }

// The repeat of -1.0 marks a single call; InvokeRepeating passes its rate there.
void Component::Invoke(std::string_view method, float delay) { Engine::Current().Invoke(*this, method, delay, -1.0); }
void Component::InvokeRepeating(std::string_view method, float delay, float repeatRate) {
  Engine::Current().Invoke(*this, method, delay, repeatRate);
}
void Component::CancelInvoke() { Engine::Current().CancelInvokes(*this); }
void Component::CancelInvoke(std::string_view method) { Engine::Current().CancelInvokes(*this, method); }
bool Component::IsInvoking() const { return Engine::Current().IsInvoking(*this); }
bool Component::IsInvoking(std::string_view method) const { return Engine::Current().IsInvoking(*this, method); }

}  // namespace engine
