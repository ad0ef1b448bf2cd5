/*
 * Applies the settings' presentation switches to labels and images as their scene comes up, and
 * copies label texts into the text data assets when harvesting is on. The components share one
 * pattern: a missing settings asset means no change and no harvest, and unset entries in their
 * lists are skipped. Other texts go through HarvestOtherText, while button texts are stored
 * together with the scene name.
 */
#include "flow/PresentationSwitches.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"

namespace kivo {

void HarvestOtherText(const GameSettings* settings, const engine::Text* label) {
  // Takes null for either pointer, so callers can pass unset references straight from their lists.
  if (!settings || !label || !settings->pushDataToTalkingBubble || !settings->otherTextData) return;
  settings->otherTextData->SetData(label->text());
}

void TextAndIMageSettings::Bind(engine::Fields& f) {
  f("gameSettings", gameSettings);
  f("listImg", listImg);
  f("listText", listText);
}

void TextAndIMageSettings::Awake() {
  if (!gameSettings) return;
  // The harvest comes before the switch is tested, so the texts are collected in both variants.
  for (const auto& t : listText) HarvestOtherText(gameSettings.get(), t.get());
  if (!gameSettings->disableOtherTextAndHelp) return;
  for (const auto& img : listImg)
    if (img) img->SetEnabled(false);
  for (const auto& t : listText)
    if (t) t->SetEnabled(false);
}

void UIButtons::Bind(engine::Fields& f) {
  f("gameSettings", gameSettings);
  f("text", text);
}

void UIButtons::Awake() {
  if (!gameSettings || !gameSettings->disableUIButtonText) return;
  // Button labels are emptied here, not disabled as the help texts are.
  for (const auto& t : text)
    if (t) t->SetText("");
}

void UIButtons::Start() {
  if (!gameSettings || !gameSettings->pushDataToTalkingBubble || !gameSettings->UIButtonTetData) return;
  const std::string& scene = engine::SceneManager::GetActiveScene().name();
  for (const auto& t : text)
    if (t) gameSettings->UIButtonTetData->SetData(t->text(), scene);
}

TextFlyer::TextFlyer() {
  Expose("DisableIt", &TextFlyer::DisableIt);
}

void TextFlyer::Bind(engine::Fields& f) {
  f("text", text);
  f("gameSettings", gameSettings);
}

void TextFlyer::Awake() {
  // Follows the switch for button texts, not the one for help texts.
  if (gameSettings && gameSettings->disableUIButtonText && text) text->SetEnabled(false);
}

void TextFlyer::DisableIt() {
  gameObject().SetActive(false);
}

void OtherTextDataMan::Bind(engine::Fields& f) {
  f("gameSettings", gameSettings);
  f("listText", listText);
}

void OtherTextDataMan::Start() {
  for (const auto& t : listText) HarvestOtherText(gameSettings.get(), t.get());
}

}  // namespace kivo
