#include "levels/skill/SkillTypes.h"

#include "levels/skill/DoNail/GameManager.h"
#include "levels/skill/DoNail/NailPolishBottle.h"
#include "levels/skill/EmojiSorting/EmojiSortingController.h"
#include "levels/skill/EmojiSorting/GameManager.h"
#include "levels/skill/EmojiSorting/LineManager.h"
#include "levels/skill/IceCream/DragManager.h"
#include "levels/skill/IceCream/FlavourContainer.h"
#include "levels/skill/IceCream/GameManager.h"
#include "levels/skill/IceCream/IceCreemBall.h"
#include "levels/skill/IceCream/MouseBehaviour.h"
#include "platform/engine/TypeRegistry.h"

namespace kivo {

void RegisterSkillTypes() {
  using engine::TypeRegistry;
  TypeRegistry::RegisterComponent<DoNail::GameManager>("DoNail.GameManager");
  TypeRegistry::RegisterComponent<DoNail::NailPolishBottle>("DoNail.NailPolishBottle");
  TypeRegistry::RegisterComponent<DoNail::NailBrush>("DoNail.NailBrush");
  TypeRegistry::RegisterComponent<DoNail::Nail>("DoNail.Nail");
  TypeRegistry::RegisterComponent<DoNail::DragManager>("DoNail.DragManager");
  TypeRegistry::RegisterComponent<EmojiSorting::GameManager>("EmojiSorting.GameManager");
  TypeRegistry::RegisterComponent<EmojiSorting::EmojiSortingController>("EmojiSorting.EmojiSortingController");
  TypeRegistry::RegisterComponent<EmojiSorting::EmojiSortingItem>("EmojiSorting.EmojiSortingItem");
  TypeRegistry::RegisterComponent<EmojiSorting::LineManager>("EmojiSorting.LineManager");
  TypeRegistry::RegisterComponent<EmojiSorting::EmojiItem>("EmojiSorting.EmojiItem");
  TypeRegistry::RegisterComponent<IceCream::GameManager>("IceCream.GameManager");
  TypeRegistry::RegisterComponent<IceCream::MouseBehaviour>("IceCream.MouseBehaviour");
  TypeRegistry::RegisterComponent<IceCream::DragManager>("IceCream.DragManager");
  TypeRegistry::RegisterComponent<IceCream::IceCreemBall>("IceCream.IceCreemBall");
  TypeRegistry::RegisterComponent<IceCream::FlavourContainer>("IceCream.FlavourContainer");
  TypeRegistry::RegisterComponent<IceCream::Flavour>("IceCream.Flavour");
}

}  // namespace kivo
