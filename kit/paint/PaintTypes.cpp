/*
 * Ties sixteen component classes to the string names under which the engine's type registry knows
 * them. It keeps no state of its own and only passes class and name pairs on. It has to run before
 * an object carrying one of these components is copied, since the registry makes the copy's
 * components by name; the demo tools test calls it before loading its scene for that reason.
 */
#include "kit/paint/PaintTypes.h"

#include "kit/paint/DBW_DemoTools.h"
#include "kit/paint/DBW_PaintTriggers.h"
#include "kit/paint/DBW_Paintable.h"
#include "platform/engine/TypeRegistry.h"

namespace kivo {

void RegisterPaintTypes() {
  using engine::TypeRegistry;
  // The class is the template argument and the string is its lookup key, so a renamed class needs
  // both changed together.
  TypeRegistry::RegisterComponent<DBW_Paintable>("DBW_Paintable");
  TypeRegistry::RegisterComponent<DBW_ClickToPaint>("DBW_ClickToPaint");
  TypeRegistry::RegisterComponent<DBW_ClickToPaintSubstep>("DBW_ClickToPaintSubstep");
  TypeRegistry::RegisterComponent<DBW_PaintBetween>("DBW_PaintBetween");
  TypeRegistry::RegisterComponent<DBW_PaintNearby>("DBW_PaintNearby");
  TypeRegistry::RegisterComponent<DBW_PaintOnCollision>("DBW_PaintOnCollision");
  TypeRegistry::RegisterComponent<DBW_PaintExplosion>("DBW_PaintExplosion");
  TypeRegistry::RegisterComponent<DBW_PaintParticleCollisions>("DBW_PaintParticleCollisions");
  TypeRegistry::RegisterComponent<DBW_ClickToSpawn>("DBW_ClickToSpawn");
  TypeRegistry::RegisterComponent<DBW_ClickToThrow>("DBW_ClickToThrow");
  TypeRegistry::RegisterComponent<DBW_PrefabSpawner>("DBW_PrefabSpawner");
  TypeRegistry::RegisterComponent<DBW_DestroyAfterTime>("DBW_DestroyAfterTime");
  TypeRegistry::RegisterComponent<DBW_CoverageMonitor>("DBW_CoverageMonitor");
  TypeRegistry::RegisterComponent<DBW_CoverageMonitorRGBA>("DBW_CoverageMonitorRGBA");
  TypeRegistry::RegisterComponent<DBW_MouseMove>("DBW_MouseMove");
  TypeRegistry::RegisterComponent<DBW_MouseLook>("DBW_MouseLook");
}

}  // namespace kivo
