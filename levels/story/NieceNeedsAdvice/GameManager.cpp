#include "levels/story/NieceNeedsAdvice/GameManager.h"

#include "levels/story/Common/StoryTemplate.h"

namespace NieceNeedsAdvice {

namespace story = kivo::story;
using engine::Wait;

void GameManager::Bind(engine::Fields& f) {
  BindTemplate(f);
  f("animChar", animChar);
  f("phonePage", phonePage);
}

// The page finishes the level; the controller only brings it up.
engine::Routine GameManager::StartSequence() {
  co_await story::WhileActive(tapToPlay);
  co_await Wait(0.0f);
  story::Trigger(animChar, "Texting");
  co_await Wait(3.0f);
  story::Show(phonePage);
}

}  // namespace NieceNeedsAdvice
