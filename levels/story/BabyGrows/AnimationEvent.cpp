#include "levels/story/BabyGrows/AnimationEvent.h"

#include "levels/story/BabyGrows/GameManager.h"
#include "levels/story/Common/StoryTemplate.h"

namespace BabyGrows {

AnimationEvent::AnimationEvent() {
  Expose("ChangeBaby", &AnimationEvent::ChangeBaby);
}

void AnimationEvent::Bind(engine::Fields& f) {
  f("AYearBaby", AYearBaby);
}

// The end belongs to the scene's controller; without a live one the swap happens alone.
void AnimationEvent::ChangeBaby() {
  kivo::story::Show(AYearBaby);
  gameObject().SetActive(false);
  if (GameManager* controller = GameManager::instance.get()) controller->ChangeBabyNow();
}

}  // namespace BabyGrows
