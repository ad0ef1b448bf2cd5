#include "kit/KitTypes.h"

#include "kit/BabyAvatar.h"
#include "kit/ColoringHelper.h"
#include "kit/ForceBlendShape.h"
#include "kit/MaterialCloner.h"
#include "kit/OutlineController.h"
#include "kit/PointerStay.h"
#include "kit/TalkingBubble.h"
#include "kit/paint/PaintTypes.h"
#include "platform/engine/TypeRegistry.h"

namespace kivo {

void RegisterKitTypes() {
  using engine::TypeRegistry;
  TypeRegistry::RegisterComponent<TalkingBubble>("TalkingBubble");
  TypeRegistry::RegisterComponent<BabyAvatar>("BabyAvatar");
  TypeRegistry::RegisterComponent<ForceBlendShape>("ForceBlendShape");
  TypeRegistry::RegisterComponent<OutlineController>("OutlineController");
  TypeRegistry::RegisterComponent<MaterialCloner>("MaterialCloner");
  TypeRegistry::RegisterComponent<TPSShooter::UI::PointerStay>("TPSShooter.UI.PointerStay");
  TypeRegistry::RegisterComponent<ColoringHelper>("ColoringHelper");
  TypeRegistry::RegisterComponent<ColorTrigger>("ColorTrigger");
  RegisterPaintTypes();
}

}  // namespace kivo
