#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "ui/devtools/AdminPanel.h"

namespace kivo {

// A row of a page that is one text label.
class TextRowElement : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;
  void SetContent(const std::string& text);
  std::string Text() const { return _text ? _text->text() : ""; }

 private:
  engine::Ref<engine::Text> _text;
};

// One row of the ad-network page.
class AdNetworkEntryElement : public TextRowElement {
 public:
  void SetAdNetworkName(const std::string& name) { SetContent("    " + name); }
  void SetAdType(const std::string& type) { SetContent(Text() + " " + type); }
};

// Lists each ad network that served an impression, once, with the type of its first impression.
class AdNetworksPageElement : public engine::Component, public ITabPage {
 public:
  void Bind(engine::Fields& f) override;
  void Init() override;
  void OnClosed() override;
  void CreateUniqueNetwork(const std::string& adNetwork, const std::string& adType);

 private:
  engine::Ref<engine::GameObject> _adNetworkEntryElement;
  engine::Ref<engine::GameObject> _contentParent;
  std::vector<std::string> _uniqueNetworks;
};

// One row of the log page.
class LogPageEntryElement : public TextRowElement {};

// Every log message since the framework started, coloured by type, with a search and the stack
// trace of the chosen message.
class LogPageElement : public engine::Component, public ITabPage {
 public:
  struct KivoLog {
    std::string Condition;
    std::string StackTrace;
    engine::LogType LogType = engine::LogType::Log;
  };

  LogPageElement();
  void Bind(engine::Fields& f) override;
  void Init() override;
  void OnClosed() override;
  void OnDestroy() override { StopListening(); }
  // A page that was never shown is destroyed without OnDestroy.
  ~LogPageElement() override { StopListening(); }
  // Rows outside the visible window go transparent; the layout stays as it is.
  void Update() override;
  void OnLogMessageReceived(const std::string& condition, const std::string& stackTrace, engine::LogType type);
  void OnLogSelected(engine::GameObject* row);
  void OnSearchFilterEditEnd(const std::string& filter);

 private:
  void StopListening();
  void TakeWindowCorners();

  engine::Ref<engine::GameObject> _logPageEntryElement;
  engine::Ref<engine::Text> _stackTraceText;
  engine::Ref<engine::GameObject> _contentContainer;
  engine::Ref<engine::RectTransform> _visibleContentContainer;
  // Bottom-left, top-left, top-right, bottom-right, in world space; taken again only when the window's
  // rect changes (it is laid out after the page is made).
  std::array<engine::Vec3, 4> _worldCornersOfVisibleContentContainer{};
  uint64_t _cornersVersion = 0;
  bool _isSearching = false;
  std::vector<std::pair<engine::Ref<engine::GameObject>, KivoLog>> _kivoLogs;  // in arrival order
  bool _subscribed = false;
};

// A section that opens and closes.
class ExpandableUI : public engine::Component {
 public:
  ExpandableUI();
  void Bind(engine::Fields& f) override;
  void ToggleExpand();

 private:
  engine::Ref<engine::GameObject> _content;
  bool _toggle = false;
};

// The line a page writes when it is closed.
void LogPageClosed(const engine::Component& page);

// True when `value` occurs in `text`, letters compared without regard to case.
bool CaseInsensitiveContains(const std::string& text, const std::string& value);

}  // namespace kivo
