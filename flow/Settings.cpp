/*
 * Runs the settings button, the level page it can open and the on/off toggles. At start each level
 * button gets its number and a listener that loads that level through FlowScenes, or is hidden
 * when no such level exists. A toggle keeps no state of its own: it writes a string preference and
 * repaints from what it reads back.
 */
#include "flow/Settings.h"

#include "flow/FlowScenes.h"
#include "flow/StaticData.h"
#include "platform/prefs/PlayerPrefs.h"

namespace kivo {

Settings::Settings() {
  Expose("ButtonSettings", &Settings::ButtonSettings);
  Expose("ButtonLevelClick", &Settings::ButtonLevelClick);
  Expose("ButtonRetry", &Settings::ButtonRetry);
}

void Settings::Bind(engine::Fields& f) {
  f("gameSettings", gameSettings);
  f("settingsGrp", settingsGrp);
  f("levelPage", levelPage);
  f("lvlButtons", lvlButtons);
}

void Settings::Awake() {
  if (gameSettings && gameSettings->disableSettingsButton) gameObject().SetActive(false);
}

void Settings::Start() {
  // Without settings or a level order the count is 0, so the loop hides every button.
  const size_t entries =
      gameSettings && gameSettings->levelOrders ? gameSettings->levelOrders->levelsOrder.scenesName.size() : 0;
  for (size_t i = 0; i < lvlButtons.size(); ++i) {
    engine::Button* button = lvlButtons[i].get();
    if (!button) continue;
    const int level = static_cast<int>(i) + 1;
    // Entry 0 of the order is never offered, because button i stands for level i + 1. With 5
    // entries, buttons 0 to 3 load levels 1 to 4 and a fifth button is hidden.
    if (static_cast<size_t>(level) >= entries) {
      button->gameObject().SetActive(false);
      continue;
    }
    if (engine::GameObject* label = button->gameObject().Child("Text"))
      if (auto* text = label->GetComponent<engine::Text>()) text->SetText(std::to_string(level));
    button->onClick.AddListener([self = engine::Ref<Settings>(this), level] {
      if (self) self->ButtonLevelClick(level);
    });
    button->gameObject().SetActive(true);
    if (engine::GameObject* parent = button->gameObject().parent()) parent->SetActive(true);
  }
}

void Settings::ButtonSettings() {
  const bool levels = gameSettings && gameSettings->showLevelSelectionPage;
  engine::GameObject* target = levels ? levelPage.get() : settingsGrp.get();
  if (target) target->SetActive(!target->activeSelf());
}

void Settings::ButtonLevelClick(int level) {
  FlowScenes::LoadLevel(gameSettings.get(), level);
}

// Deletes every saved value, the framework's records included; the run-time values stay, so the
// first scene does not resume anything in this run.
void Settings::ButtonRetry() {
  engine::PlayerPrefs::DeleteAll();
  FlowScenes::Load("MirrorScene", gameSettings.get());
}

OnOff::OnOff() {
  Expose("CheckButton", &OnOff::CheckButton);
  Expose("Switch", &OnOff::Switch);
}

void OnOff::Bind(engine::Fields& f) {
  f("prefString", prefString);
  f("img", img);
}

void OnOff::Start() {
  CheckButton();
}

void OnOff::CheckButton() {
  if (!img) return;
  // A preference that was never saved counts as on; off is shown by fading the image to 35%
  // opacity.
  img->SetColor(engine::Color{1.0f, 1.0f, 1.0f, StaticData::IsOnOff(prefString, "true") ? 1.0f : 0.35f});
}

void OnOff::Switch() {
  // The default here must match the one in CheckButton: with nothing saved the toggle looks on, so
  // the first press has to store "false".
  StaticData::SetOnOff(prefString, StaticData::IsOnOff(prefString, "true") ? "false" : "true");
  CheckButton();
}

RatePopUp::RatePopUp() {
  Expose("CallNativeRate", &RatePopUp::CallNativeRate);
}

}  // namespace kivo
