/*
 * Serves the ambient light values through Current(), which loads them from the scene's document on
 * the first access after a scene unload. Getters and setters alike go through it, so a value set
 * right after a load is not overwritten by a later read.
 */
#include "platform/render/RenderSettings.h"

#include "platform/assets/AssetDatabase.h"
#include "platform/engine/JsonFields.h"
#include "platform/engine/Log.h"

namespace engine {
namespace {
// In the order of the AmbientMode enumerators.
constexpr std::string_view kModes[] = {"Skybox", "Trilight", "Flat"};
}  // namespace

RenderSettings::Values& RenderSettings::Current() {
  auto& self = Engine::Current().System<RenderSettings>();
  if (!self._stale) return self._values;
  self._stale = false;
  // Back to the defaults first, so a member the new scene leaves out does not keep the previous
  // scene's value.
  self._values = Values();
  const std::string& scene = Engine::Current().activeScene().name();
  const Json* doc = AssetDatabase::Current().SceneDocument(scene);
  if (!doc || !doc->contains("renderSettings")) return self._values;
  JsonFieldReader f((*doc)["renderSettings"], nullptr);
  Values& v = self._values;
  f.Field("ambientMode", v.mode, kModes);
  f("ambientSkyColor", v.sky);
  f("ambientEquatorColor", v.equator);
  f("ambientGroundColor", v.ground);
  // Errors are logged once per load, because the stale flag is already down.
  for (const auto& e : f.errors()) Log::Error("[Render] scene '" + scene + "' renderSettings: " + e);
  return self._values;
}

RenderSettings::AmbientMode RenderSettings::ambientMode() {
  return Current().mode;
}
void RenderSettings::SetAmbientMode(AmbientMode mode) {
  Current().mode = mode;
}
Color RenderSettings::ambientSkyColor() {
  return Current().sky;
}
void RenderSettings::SetAmbientSkyColor(const Color& c) {
  Current().sky = c;
}
Color RenderSettings::ambientEquatorColor() {
  return Current().equator;
}
void RenderSettings::SetAmbientEquatorColor(const Color& c) {
  Current().equator = c;
}
Color RenderSettings::ambientGroundColor() {
  return Current().ground;
}
void RenderSettings::SetAmbientGroundColor(const Color& c) {
  Current().ground = c;
}

}  // namespace engine
