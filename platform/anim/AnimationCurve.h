#pragma once

#include <string>
#include <vector>

#include "platform/engine/Fields.h"
#include "platform/engine/Math.h"

namespace engine {

// One animated property of a clip: an object found by `path` below the animated object ("" for the
// object itself), the property, and key frames over the clip's time. Between two keys the value moves
// linearly, or holds the earlier key's value until the next key when that key (or the whole curve) is
// stepped; before the first key and after the last the nearest key's value holds. Switches (active,
// enabled) always step.
//
//   {"path": "Door", "property": "localPosition", "keys": [{"time": 0, "value": [0, 0, 0]},
//                                                           {"time": 1, "value": [0, 2, 0]}]}
//   {"property": "localEulerAngles", "stepped": true, "keys": [...]}            degrees, per axis
//   {"path": "Body", "property": "blendShape", "shape": "Fill", "keys": [{"time": 0, "value": 0}, ...]}
//                                                 (or "index": 0; weights 0..100 on its SkinnedMeshRenderer)
//   {"path": "Sparkles", "property": "active", "keys": [{"time": 0.5, "value": true}]}
//   {"path": "Lid", "property": "enabled", "component": "BoxCollider", "keys": [{"time": 0, "value": false}]}
// Properties: "localPosition", "localEulerAngles", "localScale" (a value of three numbers), "blendShape"
// (a number), "active" and "enabled" (true or false; "component" is the registered type name).
struct AnimationCurve {
  enum class Property { LocalPosition, LocalEulerAngles, LocalScale, BlendShape, Active, Enabled };
  struct Key {
    float time = 0.0f;
    Vec3 value{0.0f};  // a number or a switch in x
    bool stepped = false;
  };

  std::string path;
  Property property = Property::LocalPosition;
  std::string component;
  int index = -1;
  std::string shape;
  bool stepped = false;
  std::vector<Key> keys;
  bool usable = false;  // set by Check

  void Bind(Fields& f);
  // Sorts the keys and reports the first thing that keeps the curve from playing (empty when it can).
  std::string Check();
  // The value at `time` seconds into the clip (keys must be sorted; at least one).
  Vec3 Evaluate(float time) const;
  bool IsSwitch() const { return property == Property::Active || property == Property::Enabled; }
  bool IsVector() const { return property <= Property::LocalScale; }
};

}  // namespace engine
