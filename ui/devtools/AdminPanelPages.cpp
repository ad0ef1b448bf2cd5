/*
 * Fills two pages of the developer panel, one listing ad networks and one showing log messages,
 * and drives their text rows and a collapsible section. Ad impressions of three kinds meet in
 * CreateUniqueNetwork, which hands the work to the main thread and adds a row for a name not seen
 * before. The log page listens from Init until StopListening; a message becomes a row stored
 * beside its text and stack trace in _kivoLogs, the list that scrolling, selection and search then
 * walk.
 */
#include "ui/devtools/AdminPanelPages.h"

#include <algorithm>
#include <cctype>

#include "core/KivoGameManager.h"
#include "core/contracts/IAdManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Selectable.h"

namespace kivo {
namespace {

// Second half of the key {this, kLogHandler}. Add and Remove must use the same pair, or the
// listener would stay registered.
constexpr uintptr_t kLogHandler = 1;

const char* Colour(engine::LogType type) {
  switch (type) {
    case engine::LogType::Error:
    case engine::LogType::Exception:
      return "red";
    case engine::LogType::Assert:
      return "cyan";
    case engine::LogType::Warning:
      return "yellow";
    case engine::LogType::Log:
      return "green";
  }
  // Reached only for a value outside the listed types. With no default in the switch, a compiler
  // can warn when a new enumerator is left out.
  return "white";
}

const char* TypeName(engine::LogType type) {
  switch (type) {
    case engine::LogType::Error:
      return "Error";
    case engine::LogType::Assert:
      return "Assert";
    case engine::LogType::Warning:
      return "Warning";
    case engine::LogType::Log:
      return "Log";
    case engine::LogType::Exception:
      return "Exception";
  }
  return "Log";
}

}  // namespace

void LogPageClosed(const engine::Component& page) {
  engine::Log::Info(page.gameObject().name() + " Closed");
}

// Compares byte by byte, so "LOAD" is found in "Ad loaded". The casts are needed because
// std::tolower is undefined for a negative char. An empty value matches any text that is not
// empty.
bool CaseInsensitiveContains(const std::string& text, const std::string& value) {
  auto lower = [](unsigned char c) { return std::tolower(c); };
  return std::search(text.begin(), text.end(), value.begin(), value.end(), [&](char a, char b) {
           return lower(static_cast<unsigned char>(a)) == lower(static_cast<unsigned char>(b));
         }) != text.end();
}

// --- Ad networks ------------------------------------------------------------------------------------

void TextRowElement::Bind(engine::Fields& f) {
  f("_text", _text);
}

void TextRowElement::SetContent(const std::string& text) {
  if (_text) _text->SetText(text);
}

void AdNetworksPageElement::Bind(engine::Fields& f) {
  f("_adNetworkEntryElement", _adNetworkEntryElement);
  f("_contentParent", _contentParent);
}

void AdNetworksPageElement::Init() {
  auto* root = KivoGameManager::Instance();
  auto ads = root ? root->AdManager() : nullptr;
  if (!ads) return;
  engine::Ref<AdNetworksPageElement> self(this);
  // Shared by the three subscriptions. It holds a handle rather than the page itself, so an
  // impression that arrives after the page is gone is dropped.
  auto create = [self](const std::string& network, const char* type) {
    if (auto* page = self.get()) page->CreateUniqueNetwork(network, type);
  };
  // The network name is the first argument of the banner callback but the second of the other two,
  // so each kind needs its own lambda.
  ads->SubscribeBannerImpression(
      OnBannerAdImpression([create](const std::string& network, const std::string&, double, const std::string&, int) {
        create(network, "Banner");
      }));
  ads->SubscribeInterstitialAdImpression(
      OnInterstitialAdImpression([create](const std::string&, const std::string& network, const std::string&, double,
                                          const std::string&, int) { create(network, "Interstitial"); }));
  ads->SubscribeRewardedAdImpression(
      OnRewardedAdImpression([create](const std::string&, const std::string& network, const std::string&, double,
                                      const std::string&, int) { create(network, "Rewarded"); }));
}

void AdNetworksPageElement::OnClosed() {
  LogPageClosed(*this);
}

void AdNetworksPageElement::CreateUniqueNetwork(const std::string& adNetwork, const std::string& adType) {
  engine::Ref<AdNetworksPageElement> self(this);
  // The strings are captured by value because the task may run after the caller has returned. The
  // duplicate test sits inside the task, so two impressions of one network queued together still
  // give one row.
  KivoGameManager::RunFromMainThread([self, adNetwork, adType] {
    auto* page = self.get();
    if (!page || !page->_adNetworkEntryElement) return;
    auto& known = page->_uniqueNetworks;
    if (std::find(known.begin(), known.end(), adNetwork) != known.end()) return;
    known.push_back(adNetwork);
    auto* row = engine::Instantiate(*page->_adNetworkEntryElement, page->_contentParent.get());
    if (auto* entry = row ? row->GetComponent<AdNetworkEntryElement>() : nullptr) {
      // The name must be set first: it replaces the row's text, and SetAdType appends to it. A
      // network "X" first seen in a banner reads "X Banner" after the indent, and a later rewarded
      // impression from it changes nothing.
      entry->SetAdNetworkName(adNetwork);
      entry->SetAdType(adType);
    }
  });
}

// --- Log --------------------------------------------------------------------------------------------

LogPageElement::LogPageElement() {
  Expose("OnSearchFilterEditEnd", &LogPageElement::OnSearchFilterEditEnd);
}

void LogPageElement::Bind(engine::Fields& f) {
  f("_logPageEntryElement", _logPageEntryElement);
  f("_stackTraceText", _stackTraceText);
  f("_contentContainer", _contentContainer);
  f("_visibleContentContainer", _visibleContentContainer);
}

// The flag makes a repeated Init harmless; a second listener would add each message twice.
void LogPageElement::Init() {
  if (_subscribed) return;
  _subscribed = true;
  TakeWindowCorners();
  engine::Ref<LogPageElement> self(this);
  engine::Application::logMessageReceived().Add(
      {this, kLogHandler}, [self](const std::string& condition, const std::string& stackTrace, engine::LogType type) {
        if (auto* page = self.get()) page->OnLogMessageReceived(condition, stackTrace, type);
      });
}

void LogPageElement::OnClosed() {
  LogPageClosed(*this);
}

// Called from both OnDestroy and the destructor. Clearing the flag turns the second call into a
// no-op.
void LogPageElement::StopListening() {
  if (_subscribed) engine::Application::logMessageReceived().Remove({this, kLogHandler});
  _subscribed = false;
}

// The row shows the type and the message; the stack trace is kept only in _kivoLogs until the row
// is clicked. Messages are ignored while the application is not playing or when there is no row
// template.
void LogPageElement::OnLogMessageReceived(const std::string& condition, const std::string& stackTrace,
                                          engine::LogType type) {
  if (!engine::Application::State().isPlaying || !_logPageEntryElement) return;
  auto* row = engine::Instantiate(*_logPageEntryElement, _contentContainer.get());
  if (!row) return;
  if (auto* entry = row->GetComponent<LogPageEntryElement>())
    entry->SetContent(std::string("<color=") + Colour(type) + ">" + TypeName(type) + ": </color>\n" + condition + "\n");
  if (auto* button = row->GetComponent<engine::Button>()) {
    engine::Ref<LogPageElement> self(this);
    engine::Ref<engine::GameObject> rowRef(row);
    // The listener carries handles to both page and row, since the button may outlive the page.
    button->onClick.AddListener([self, rowRef] {
      if (auto* page = self.get()) page->OnLogSelected(rowRef.get());
    });
  }
  row->SetActive(!_isSearching);
  _kivoLogs.push_back({engine::Ref<engine::GameObject>(row), KivoLog{condition, stackTrace, type}});
}

// Corners and version are stored together, so Update can tell by comparing versions whether the
// stored corners still hold.
void LogPageElement::TakeWindowCorners() {
  if (!_visibleContentContainer) return;
  _worldCornersOfVisibleContentContainer = _visibleContentContainer->GetWorldCorners();
  _cornersVersion = _visibleContentContainer->rectVersion();
}

void LogPageElement::Update() {
  if (!_visibleContentContainer) return;
  if (_visibleContentContainer->rectVersion() != _cornersVersion) TakeWindowCorners();
  const float bottom = _worldCornersOfVisibleContentContainer[0].y;
  const float top = _worldCornersOfVisibleContentContainer[1].y;
  for (const auto& [object, log] : _kivoLogs) {
    auto* row = object.get();
    auto* group = row ? row->GetComponent<engine::CanvasGroup>() : nullptr;
    if (!group) continue;
    // A row is judged by the height of its position alone, not by its full extent. With the window
    // from 100 to 500, a row at 500 is opaque and one at 520 is transparent. Rows without a
    // CanvasGroup were skipped above.
    const float height = row->transform().position().y;
    group->SetAlpha(height < bottom || height > top ? 0.0f : 1.0f);
  }
}

// Finds the entry by object identity, so rows with the same message still lead to their own stack
// traces.
void LogPageElement::OnLogSelected(engine::GameObject* row) {
  for (const auto& [object, log] : _kivoLogs)
    if (object.get() == row && _stackTraceText) _stackTraceText->SetText(log.StackTrace);
}

// Tests the filter against the message text alone, not the type label or the stack trace. An empty
// filter ends the search and shows the rows again, including those that arrived hidden during it.
void LogPageElement::OnSearchFilterEditEnd(const std::string& filter) {
  _isSearching = !filter.empty();
  for (const auto& [object, log] : _kivoLogs) {
    auto* row = object.get();
    if (!row) continue;
    if (!_isSearching) {
      row->SetActive(true);
    } else if (!CaseInsensitiveContains(log.Condition, filter)) {
      row->SetActive(false);
    }
  }
}

// --- Expandable section -----------------------------------------------------------------------------

ExpandableUI::ExpandableUI() {
  Expose("ToggleExpand", &ExpandableUI::ToggleExpand);
}

void ExpandableUI::Bind(engine::Fields& f) {
  f("_content", _content);
}

// The flag decides, not the object's own state. It starts as false, so the first call shows the
// content and the second hides it.
void ExpandableUI::ToggleExpand() {
  if (_content) _content->SetActive(!_toggle);
  _toggle = !_toggle;
}

}  // namespace kivo
