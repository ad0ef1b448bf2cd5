#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Engine.h"

namespace engine {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InSine, OutSine, InOutSine };
enum class TweenSpace { World, Local };

// Progress 0..1 through an easing curve.
float Evaluate(Ease ease, float t);

// A handle on one running tween (linear unless eased otherwise); setters apply before it finishes and chain:
//   Tween::MoveTo(clone, target, 1.0f, TweenSpace::Local).SetEase(Ease::Linear).OnComplete(item, "TweenCompleted");
class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(int64_t id) : _id(id) {}

  TweenHandle& SetEase(Ease ease);
  // Seconds before it starts; the start value is taken when it starts.
  TweenHandle& SetDelay(float seconds);
  TweenHandle& OnComplete(std::function<void()> callback);
  // Calls `method` by name on the components of `target` when done (logged when nobody answers).
  TweenHandle& OnComplete(GameObject& target, std::string_view method);
  // Stops it; with `complete`, it jumps to its end and completes first.
  void Kill(bool complete = false);
  bool IsActive() const;
  int64_t id() const { return _id; }

 private:
  int64_t _id = 0;
};

// Moves and rotates transforms over time, with the scaled frame time (after the routines, with the
// animators). A tween whose transform goes away ends without completing.
class Tween {
 public:
  static TweenHandle MoveTo(Transform& target, const Vec3& to, float seconds, TweenSpace space = TweenSpace::World);
  // To Euler angles in degrees, along the shortest turn.
  static TweenHandle RotateTo(Transform& target, const Vec3& eulerTo, float seconds,
                              TweenSpace space = TweenSpace::World);
  // Every tween of the transform; returns how many were running.
  static int Kill(Transform& target, bool complete = false);
};

class TweenSystem final : public EngineSystem {
 public:
  enum class Kind { Move, Rotate };
  struct Entry {
    int64_t id = 0;
    Kind kind = Kind::Move;
    Ref<Transform> target;
    TweenSpace space = TweenSpace::World;
    Vec3 toPosition{0.0f};
    Quat toRotation{1.0f, 0.0f, 0.0f, 0.0f};
    float duration = 0.0f;
    float delay = 0.0f;
    Ease ease = Ease::Linear;
    double elapsed = 0.0;  // double, so that n frames of 1/n s add up to a whole second
    bool started = false;
    Vec3 fromPosition{0.0f};
    Quat fromRotation{1.0f, 0.0f, 0.0f, 0.0f};
    std::function<void()> onComplete;
    Ref<GameObject> completeTarget;
    std::string completeMethod;
    bool done = false;
  };

  static TweenSystem& Current();
  int64_t Add(Entry entry);
  Entry* Find(int64_t id);
  void Kill(int64_t id, bool complete);
  int KillAll(const Transform& target, bool complete);
  void Animate(float dt) override;

 private:
  // Puts the transform where the tween is at progress t (0..1).
  static void Apply(Entry& e, float t);
  void Complete(Entry& e);

  std::vector<Entry> _tweens;
  int64_t _nextId = 1;
};

}  // namespace engine
