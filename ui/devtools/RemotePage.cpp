/*
 * Sorts the remote-configuration keys into three groups of rows and lets a toggle show or hide
 * each group. Init reads the declared A/B values and the service's keys once, creating the rows;
 * afterwards the toggles only switch existing rows on and off, so values fetched later do not
 * appear.
 */
#include "ui/devtools/RemotePage.h"

#include "core/IABTestingManager.h"
#include "core/KivoGameManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/services/RemoteConfigService.h"
#include "ui/devtools/AdminPanelPages.h"

namespace kivo {

void RemotePageElement::Bind(engine::Fields& f) {
  f("_remoteConfigEntry", _remoteConfigEntry);
  f("_contentContainer", _contentContainer);
  f("_fetchedToggle", _fetchedToggle);
  f("_defaultToggle", _defaultToggle);
  f("_notEixstToggle", _notEixstToggle);
}

void RemotePageElement::InitializeToggleListeners() {
  engine::Ref<RemotePageElement> self(this);
  auto listen = [&self](engine::Toggle* toggle, void (RemotePageElement::*handler)(bool)) {
    if (!toggle) return;
    // The listener holds its own copy of self, since the outer lambda's reference ends with this
    // function.
    toggle->onValueChanged.AddListener([self, handler](bool on) {
      if (auto* page = self.get()) (page->*handler)(on);
    });
  };
  listen(_fetchedToggle.get(), &RemotePageElement::OnFetchedToggleValueChanged);
  listen(_defaultToggle.get(), &RemotePageElement::OnDefaultToggleValueChanged);
  listen(_notEixstToggle.get(), &RemotePageElement::OnNotExistToggleValueChanged);
}

void RemotePageElement::Init() {
  if (_initialized) return;
  _initialized = true;
  InitializeToggleListeners();
  // Stays empty when the root, the A/B manager or its settings are absent; each key then counts as
  // undeclared.
  std::map<std::string, ABBoxedValue> declared;
  auto* root = KivoGameManager::Instance();
  if (auto ab = root ? root->ABTestingManager() : nullptr)
    if (auto settings = ab->GetSettings()) declared = settings->GetAllValues();

  if (auto service = services::RemoteConfigService::Current()) {
    for (const auto& key : service->Keys()) {
      const auto value = service->GetValue(key);
      const std::string text = value ? value->text : "";
      // A key without a value gets StaticValue, which matches neither source test below, so it
      // appears only if undeclared.
      const auto source = value ? value->source : services::ValueSource::StaticValue;
      const bool isDeclared = declared.contains(key);
      // The groups can overlap: an undeclared key with a default value gets both a DEFAULT and a
      // NOT EXIST row, while an undeclared remote one gets only NOT EXIST.
      if (source == services::ValueSource::RemoteValue && isDeclared)
        AddRow(_fetchedEntries, key + " <color=green>FETCHED</color> with : " + text, true);
      if (source == services::ValueSource::DefaultValue)
        AddRow(_defultEntries, key + " <color=yellow>DEFAULT</color> with : " + text, false);
      if (!isDeclared) AddRow(_notExistEntries, key + " <color=red>NOT EXIST</color> value : " + text, false);
    }
  }
  engine::Log::Info(gameObject().name() + " Opened");
}

void RemotePageElement::OnClosed() {
  LogPageClosed(*this);
}

void RemotePageElement::AddRow(Rows& rows, const std::string& text, bool shown) {
  auto* row = _remoteConfigEntry ? engine::Instantiate(*_remoteConfigEntry, _contentContainer.get()) : nullptr;
  auto* entry = row ? row->GetComponent<RemoteConfigEntryElement>() : nullptr;
  if (!entry) return;
  entry->SetContent(text);
  // Fetched rows start visible and the other two groups hidden; the toggles' own starting state is
  // not consulted.
  row->SetActive(shown);
  rows.emplace_back(entry);
}

void RemotePageElement::Show(const Rows& rows, bool on) {
  for (const auto& row : rows)
    if (auto* entry = row.get()) entry->gameObject().SetActive(on);
}

}  // namespace kivo
