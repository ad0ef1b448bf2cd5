#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "ui/devtools/AdminPanel.h"
#include "ui/devtools/AdminPanelPages.h"

namespace kivo {

// One row of the remote-configuration page.
class RemoteConfigEntryElement : public TextRowElement {};

// The remote-configuration values next to the declared A/B keys: fetched values of declared keys, the
// service's in-app defaults, and keys the game does not declare, each category shown or hidden by a toggle.
class RemotePageElement : public engine::Component, public ITabPage {
 public:
  void Bind(engine::Fields& f) override;
  void Init() override;
  void OnClosed() override;

  void InitializeToggleListeners();
  void OnFetchedToggleValueChanged(bool on) { Show(_fetchedEntries, on); }
  void OnDefaultToggleValueChanged(bool on) { Show(_defultEntries, on); }
  void OnNotExistToggleValueChanged(bool on) { Show(_notExistEntries, on); }

 private:
  using Rows = std::vector<engine::Ref<RemoteConfigEntryElement>>;
  static void Show(const Rows& rows, bool on);
  void AddRow(Rows& rows, const std::string& text, bool shown);

  engine::Ref<engine::GameObject> _remoteConfigEntry;
  engine::Ref<engine::GameObject> _contentContainer;
  engine::Ref<engine::Toggle> _fetchedToggle;
  engine::Ref<engine::Toggle> _defaultToggle;
  engine::Ref<engine::Toggle> _notEixstToggle;
  Rows _fetchedEntries;
  Rows _defultEntries;
  Rows _notExistEntries;
  bool _initialized = false;
};

}  // namespace kivo
