/*
 * Loads and saves a curve, prepares its keys and samples it. Call Check after Bind and before
 * Evaluate, which relies on the sorted, non-empty keys that a successful Check leaves.
 */
#include "platform/anim/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// Listed in the order of the Property enumerators; keep the two in step.
constexpr std::string_view kProperties[] = {"localPosition", "localEulerAngles", "localScale",
                                            "blendShape",    "active",           "enabled"};
}  // namespace

void AnimationCurve::Bind(Fields& f) {
  f("path", path);
  f.Field("property", property, kProperties);
  f("component", component);
  f("index", index);
  f("shape", shape);
  f("stepped", stepped);
  // The value of a key is read as the property wants it, so the property comes first.
  size_t count = keys.size();
  if (!f.BeginList("keys", count)) return;
  // Only reading resizes; writing walks the keys already there.
  if (f.IsReading()) keys.resize(count);
  for (size_t i = 0; i < keys.size(); ++i) {
    f.BeginElement(i);
    if (f.BeginObject("")) {
      Key& k = keys[i];
      f("time", k.time);
      f("stepped", k.stepped);
      if (IsVector()) {
        f("value", k.value);
      } else if (IsSwitch()) {
        bool on = k.value.x >= 0.5f;
        f("value", on);
        k.value = Vec3(on ? 1.0f : 0.0f, 0.0f, 0.0f);
      } else {
        f("value", k.value.x);
      }
      f.EndObject();
    }
    f.EndElement();
  }
  f.EndList();
}

std::string AnimationCurve::Check() {
  // Cleared first, so each early return leaves the curve unusable.
  usable = false;
  if (keys.empty()) return "it has no keys";
  for (const auto& k : keys)
    if (!std::isfinite(k.time) || !math::IsFinite(k.value)) return "a key is not a finite number";
  if (property == Property::Enabled && component.empty()) return "an \"enabled\" curve names its \"component\"";
  if (property == Property::BlendShape && index < 0 && shape.empty())
    return "a \"blendShape\" curve names its \"shape\" or \"index\"";
  // Stable, so keys with equal times keep their file order.
  std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
  usable = true;
  return {};
}

Vec3 AnimationCurve::Evaluate(float time) const {
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // Between the end keys, `next` is neither the first key nor the end, so `next - 1` is valid.
  auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
  const Key& b = *next;
  const Key& a = *(next - 1);
  if (stepped || a.stepped || IsSwitch() || b.time <= a.time) return a.value;
  // With keys 0 at 1 s and 2 at 3 s, time 1.5 gives u = 0.25 and the value 0.5.
  float u = (time - a.time) / (b.time - a.time);
  return a.value + (b.value - a.value) * u;
}

}  // namespace engine
