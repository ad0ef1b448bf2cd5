/*
 * Moves and turns transforms over time. A Tween call fills an Entry, Add stores it under a new id,
 * and the caller gets a handle that looks the entry up by that id. Animate advances the entries
 * and reads the start pose once the delay is over. Ending a tween marks its entry done, and
 * Animate erases done entries after its loop. Completions may add entries and so move the list in
 * memory, which is why ids are kept across them rather than pointers.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/Log.h"

namespace engine {
namespace {
// Tolerance in seconds for summed frame times: with a delay of 0.5, a sum of 0.4999995 already
// counts as reached.
constexpr double kSlack = 1e-6;
}  // namespace

float Evaluate(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  constexpr float kPi = std::numbers::pi_v<float>;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return t * (2.0f - t);
    case Ease::InOutQuad:
      // The halves mirror each other around 0.5: t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
      return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic:
      return 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
    case Ease::InOutCubic:
      return t < 0.5f ? 4.0f * t * t * t : 1.0f - 4.0f * (1.0f - t) * (1.0f - t) * (1.0f - t);
    case Ease::InSine:
      return 1.0f - std::cos(t * kPi * 0.5f);
    case Ease::OutSine:
      return std::sin(t * kPi * 0.5f);
    case Ease::InOutSine:
      return 0.5f * (1.0f - std::cos(t * kPi));
  }
  return t;
}

// --- Handle -------------------------------------------------------------------------------------

TweenHandle& TweenHandle::SetEase(Ease ease) {
  // A finished or unknown id finds no entry, and the call then changes nothing. Ids start at 1, so
  // a default handle with id 0 matches no tween.
  if (auto* e = TweenSystem::Current().Find(_id)) e->ease = ease;
  return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
  if (auto* e = TweenSystem::Current().Find(_id)) e->delay = std::max(0.0f, seconds);
  return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
  if (auto* e = TweenSystem::Current().Find(_id)) e->onComplete = std::move(callback);
  return *this;
}

TweenHandle& TweenHandle::OnComplete(GameObject& target, std::string_view method) {
  if (auto* e = TweenSystem::Current().Find(_id)) {
    e->completeTarget = &target;
    e->completeMethod = method;
  }
  return *this;
}

void TweenHandle::Kill(bool complete) {
  TweenSystem::Current().Kill(_id, complete);
}
bool TweenHandle::IsActive() const {
  return Engine::HasCurrent() && TweenSystem::Current().Find(_id) != nullptr;
}

// --- Facade -------------------------------------------------------------------------------------

TweenHandle Tween::MoveTo(Transform& target, const Vec3& to, float seconds, TweenSpace space) {
  TweenSystem::Entry e;
  e.kind = TweenSystem::Kind::Move;
  e.target = &target;
  e.space = space;
  e.toPosition = to;
  e.duration = seconds;
  // Two moves of one transform both run, in list order, so the one added later decides where it
  // ends up in a frame.
  return TweenHandle(TweenSystem::Current().Add(std::move(e)));
}

TweenHandle Tween::RotateTo(Transform& target, const Vec3& eulerTo, float seconds, TweenSpace space) {
  TweenSystem::Entry e;
  e.kind = TweenSystem::Kind::Rotate;
  e.target = &target;
  e.space = space;
  e.toRotation = math::Euler(eulerTo);
  e.duration = seconds;
  return TweenHandle(TweenSystem::Current().Add(std::move(e)));
}

int Tween::Kill(Transform& target, bool complete) {
  return TweenSystem::Current().KillAll(target, complete);
}

// --- System -------------------------------------------------------------------------------------

TweenSystem& TweenSystem::Current() {
  return Engine::Current().System<TweenSystem>();
}

int64_t TweenSystem::Add(Entry entry) {
  entry.id = _nextId++;
  _tweens.push_back(std::move(entry));
  return _tweens.back().id;
}

TweenSystem::Entry* TweenSystem::Find(int64_t id) {
  for (auto& e : _tweens)
    if (e.id == id && !e.done) return &e;
  return nullptr;
}

void TweenSystem::Apply(Entry& e, float t) {
  Transform* tr = e.target.get();
  if (!tr) return;
  float k = Evaluate(e.ease, t);
  bool local = e.space == TweenSpace::Local;
  if (e.kind == Kind::Move) {
    Vec3 p = e.fromPosition + (e.toPosition - e.fromPosition) * k;
    if (local) {
      tr->SetLocalPosition(p);
    } else {
      tr->SetPosition(p);
    }
  } else {
    // glm::slerp takes the shorter arc: from 0 to 270 degrees it turns back by 90.
    Quat q = glm::normalize(glm::slerp(e.fromRotation, e.toRotation, k));
    if (local) {
      tr->SetLocalRotation(q);
    } else {
      tr->SetRotation(q);
    }
  }
}

void TweenSystem::Complete(Entry& e) {
  // Marked first, so that a callback killing this same tween finds nothing and can't complete it
  // twice.
  e.done = true;
  // Moved into locals because the callback may add tweens, which can reallocate the list and leave
  // e dangling; e isn't touched after the call.
  auto callback = std::move(e.onComplete);
  GameObject* target = e.completeTarget.get();
  std::string method = std::move(e.completeMethod);
  bool wantsTarget = !method.empty();
  if (callback) callback();
  if (!wantsTarget) return;
  if (!target) {
    Log::Error("[TWEEN] Completion '" + method + "' not called: its target is gone");
  } else if (!target->SendMessage(method)) {
    Log::Error("[TWEEN] Completion '" + method + "' has no receiver on '" + target->name() + "'");
  }
}

void TweenSystem::Kill(int64_t id, bool complete) {
  Entry* e = Find(id);
  if (!e) return;
  if (complete) {
    // A tween still waiting for its first step has no start pose; it is read here because Apply
    // interpolates from it even at t = 1.
    if (!e->started) {
      Transform* tr = e->target.get();
      e->started = true;
      if (tr) {
        e->fromPosition = e->space == TweenSpace::Local ? tr->localPosition() : tr->position();
        e->fromRotation = e->space == TweenSpace::Local ? tr->localRotation() : tr->rotation();
      }
    }
    Apply(*e, 1.0f);
    Complete(*e);
  }
  // Looked up again since a completion may have moved the list. A completed entry is already done
  // and isn't found, so this ends the plain kill.
  if (Entry* still = Find(id)) still->done = true;
}

int TweenSystem::KillAll(const Transform& target, bool complete) {
  std::vector<int64_t> ids;
  for (const auto& e : _tweens)
    if (!e.done && e.target.get() == &target) ids.push_back(e.id);
  for (int64_t id : ids) Kill(id, complete);
  return static_cast<int>(ids.size());
}

void TweenSystem::Animate(float dt) {
  // By id: completions may start or kill tweens, which changes the list.
  std::vector<int64_t> ids;
  // A tween added by a completion isn't among these ids and takes its first step in the next call.
  for (const auto& e : _tweens)
    if (!e.done) ids.push_back(e.id);
  for (int64_t id : ids) {
    Entry* e = Find(id);
    if (!e) continue;
    Transform* tr = e->target.get();
    if (!tr) {
      e->done = true;
      continue;
    }
    // Nothing of a scene that is on its way out moves on.
    if (tr->gameObject().scene() && tr->gameObject().scene()->frozen()) continue;
    e->elapsed += dt;
    if (e->elapsed + kSlack < e->delay) continue;
    if (!e->started) {
      e->started = true;
      e->fromPosition = e->space == TweenSpace::Local ? tr->localPosition() : tr->position();
      e->fromRotation = e->space == TweenSpace::Local ? tr->localRotation() : tr->rotation();
    }
    // Elapsed time includes the delay, and time past it carries into the tween: elapsed 0.75,
    // delay 0.5 and duration 1 give t = 0.25. A duration of 0 or less finishes in the first step
    // after the delay.
    double t = e->duration > 0.0f ? (e->elapsed - e->delay + kSlack) / e->duration : 1.0;
    Apply(*e, static_cast<float>(std::min(t, 1.0)));
    if (t >= 1.0) Complete(*e);
  }
  std::erase_if(_tweens, [](const Entry& e) { return e.done; });
}

}  // namespace engine
