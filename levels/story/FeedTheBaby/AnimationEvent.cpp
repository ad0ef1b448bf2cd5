/*
 * Shows one object and hides two within a single call, so no frame is drawn between the steps with
 * both babies visible or neither.
 */
#include "levels/story/FeedTheBaby/AnimationEvent.h"

#include "levels/story/Common/StoryTemplate.h"

namespace FeedTheBaby {

namespace story = kivo::story;

AnimationEvent::AnimationEvent() {
  Expose("EnableMyBaby", &AnimationEvent::EnableMyBaby);
}

void AnimationEvent::Bind(engine::Fields& f) {
  f("myBaby", myBaby);
  f("bedBaby", bedBaby);
  f("otherObj", otherObj);
}

void AnimationEvent::EnableMyBaby() {
  story::Show(myBaby);
  story::Hide(bedBaby);
  story::Hide(otherObj);
}

}  // namespace FeedTheBaby
