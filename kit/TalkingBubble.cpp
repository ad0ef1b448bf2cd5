/*
 * Applies the game settings to a speech bubble in two steps: Awake may move it out of sight, then
 * Start matches the header image to the top text and may hand over the main text.
 */
#include "kit/TalkingBubble.h"

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"

namespace kivo {

namespace {
const engine::Vec3 kOutOfSight{100000.0f, 100000.0f, 0.0f};
}

void TalkingBubble::Bind(engine::Fields& f) {
  f("gameSettings", gameSettings);
  f("topTextHeaderImage", topTextHeaderImage);
  f("textMain", textMain);
  f("textTop", textTop);
}

void TalkingBubble::Awake() {
  // Moving the bubble leaves its object active, so Start still runs and hands over its text.
  if (gameSettings && gameSettings->disableTalkingBubble) transform().SetLocalPosition(kOutOfSight);
}

void TalkingBubble::Start() {
  if (textTop && topTextHeaderImage) topTextHeaderImage->gameObject().SetActive(!textTop->text().empty());
  if (gameSettings && gameSettings->pushDataToTalkingBubble && gameSettings->talkingBubbleTextData && textMain) {
    gameSettings->talkingBubbleTextData->SetData(textMain->text(), engine::SceneManager::GetActiveScene().name());
  }
}

}  // namespace kivo
