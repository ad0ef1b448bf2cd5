#include "kit/paint/PaintTypes.h"

#include "kit/paint/DBW_PaintTriggers.h"
#include "kit/paint/DBW_Paintable.h"
#include "platform/engine/TypeRegistry.h"

namespace kivo {

void RegisterPaintTypes() {
  using engine::TypeRegistry;
  TypeRegistry::RegisterComponent<DBW_Paintable>("DBW_Paintable");
  TypeRegistry::RegisterComponent<DBW_ClickToPaint>("DBW_ClickToPaint");
  TypeRegistry::RegisterComponent<DBW_ClickToPaintSubstep>("DBW_ClickToPaintSubstep");
  TypeRegistry::RegisterComponent<DBW_PaintBetween>("DBW_PaintBetween");
  TypeRegistry::RegisterComponent<DBW_PaintNearby>("DBW_PaintNearby");
  TypeRegistry::RegisterComponent<DBW_PaintOnCollision>("DBW_PaintOnCollision");
  TypeRegistry::RegisterComponent<DBW_PaintExplosion>("DBW_PaintExplosion");
  TypeRegistry::RegisterComponent<DBW_PaintParticleCollisions>("DBW_PaintParticleCollisions");
}

}  // namespace kivo
