#pragma once

#include <string_view>

#include "platform/engine/Engine.h"

namespace engine {

// The scene's lighting settings, as state: how ambient light is given and its colours. Each scene starts
// from the "renderSettings" member of its file, or the defaults where it has none:
//   "renderSettings": {"ambientMode": "Trilight", "ambientSkyColor": [0.21, 0.23, 0.26, 1],
//                      "ambientEquatorColor": [0.11, 0.13, 0.13, 1], "ambientGroundColor": [0.05, 0.04, 0.04, 1]}
// ("ambientMode": "Skybox", "Trilight" or "Flat"; in flat mode the sky colour is the one ambient light).
// What code sets lasts until the next scene load.
class RenderSettings final : public EngineSystem {
 public:
  enum class AmbientMode { Skybox, Trilight, Flat };

  static AmbientMode ambientMode();
  static void SetAmbientMode(AmbientMode mode);
  static Color ambientSkyColor();
  static void SetAmbientSkyColor(const Color& c);
  static Color ambientEquatorColor();
  static void SetAmbientEquatorColor(const Color& c);
  static Color ambientGroundColor();
  static void SetAmbientGroundColor(const Color& c);
  // The flat ambient colour: the sky colour.
  static Color ambientLight() { return ambientSkyColor(); }
  static void SetAmbientLight(const Color& c) { SetAmbientSkyColor(c); }

  void SceneUnloading(Scene&) override { _stale = true; }

 private:
  struct Values {
    AmbientMode mode = AmbientMode::Skybox;
    Color sky{0.212f, 0.227f, 0.259f, 1.0f};
    Color equator{0.114f, 0.125f, 0.133f, 1.0f};
    Color ground{0.047f, 0.043f, 0.035f, 1.0f};
  };
  // The current scene's values, read from its file after a load.
  static Values& Current();

  Values _values;
  bool _stale = true;
};

}  // namespace engine
