/*
 * Runs the developer panel's root, its tabs, a frame-time counter and a page of device and memory
 * figures. In Awake the root builds the tab hosts below it, shown or not; a host makes a button
 * and a hidden page per usable configuration, joins them by tab name and shows the first. Pages
 * are then set up in two passes, one at once and one when KivoGameManager reports the start.
 * Later, a toggle change goes through the button's stored callbacks to the host, which shows or
 * hides the page of that name.
 */
#include "ui/devtools/AdminPanel.h"

#include <cmath>
#include <cstdio>

#include "core/KivoGameManager.h"
#include "core/contracts/IAdManager.h"
#include "core/platform/KivoPlatform.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace kivo {
namespace {

// The frame-time smoothing of the counter and the profile page.
float Smoothed(float current) {
  // Moves a tenth of the way towards the newest frame time. From 0, with steady 20 ms frames, it
  // gives 2 ms, then 3.8 ms, and about 18 ms after 22 frames. Unscaled time keeps the figure
  // independent of a slowed or paused game clock.
  return current + (engine::Time::unscaledDeltaTime() - current) * 0.1f;
}

// "{0:0.#}": at most one decimal, no trailing zero.
std::string OneDecimalAtMost(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f", value);
  std::string text = buffer;
  // The value is already rounded here: 16.66 has become "16.7" and stays, while 20 has become
  // "20.0" and is cut to "20".
  if (text.size() > 2 && text.ends_with(".0")) text.resize(text.size() - 2);
  return text;
}

}  // namespace

void TabPageConfiguration::Bind(engine::Fields& f) {
  f("pageTemplate", pageTemplate);
  f("TabName", TabName);
}

// --- Panel root -------------------------------------------------------------------------------------

void AdminPanelController::Bind(engine::Fields& f) {
  f("AdminPanelParent", _adminPanelParent);
  f("AdminPanelCanvas", _adminPanelCanvas);
  f("_numberOfCirclesToShow", _numberOfCirclesToShow);
}

// A second panel destroys its own object and returns before it touches _instance or builds tabs,
// so the first one stays in force.
void AdminPanelController::Awake() {
  if (_instance) {
    engine::Destroy(&gameObject());
    return;
  }
  _instance = this;
  engine::Engine::Current().DontDestroyOnLoad(gameObject());
  // The event and start-up-step pages follow the run from the panel's creation, shown or not.
  if (_adminPanelParent)
    for (auto* tabs : _adminPanelParent->GetComponentsInChildren<TabsController>(true)) tabs->Build();
}

// The comparison keeps a duplicate that was turned away in Awake from clearing the handle of the
// registered panel.
void AdminPanelController::OnDestroy() {
  // A later login may take the panel away; a new allowed login may then make it again.
  if (_instance.get() == this) _instance = nullptr;
}

// Divides by the canvas scale so that a dragged element keeps up with the pointer: a movement of
// 30 at scale factor 1.5 becomes 20. Without a panel or canvas, or with a scale factor of 0 or
// less, the divisor is 1 and the movement passes unchanged.
engine::Vec2 PanelDragDelta(const engine::PointerEventData& data) {
  auto* panel = AdminPanelController::Instance();
  auto* canvas = panel ? panel->AdminPanelCanvas() : nullptr;
  const float scale = canvas && canvas->scaleFactor() > 0.0f ? canvas->scaleFactor() : 1.0f;
  return data.delta / scale;
}

AdminPanelToggleBehaviour::AdminPanelToggleBehaviour() {
  Expose("ToggleButton", &AdminPanelToggleBehaviour::ToggleButton);
  Expose("ToggleAdminPanel", &AdminPanelToggleBehaviour::ToggleAdminPanel);
}

void AdminPanelToggleBehaviour::Bind(engine::Fields& f) {
  f("_rectTransform", _rectTransform);
}

void AdminPanelToggleBehaviour::ToggleAdminPanel() {
  auto* panel = AdminPanelController::Instance();
  auto* parent = panel ? panel->AdminPanelParent() : nullptr;
  if (parent) parent->SetActive(!parent->activeSelf());
}

void AdminPanelToggleBehaviour::OnDrag(engine::PointerEventData& data) {
  if (_rectTransform) _rectTransform->SetAnchoredPosition(_rectTransform->anchoredPosition() + PanelDragDelta(data));
}

// --- Tabs -------------------------------------------------------------------------------------------

void TabButtonElement::Bind(engine::Fields& f) {
  f("_toggle", _toggle);
  f("_buttonNameText", _buttonNameText);
}

void TabButtonElement::Init(const TabPageConfiguration& configuration, OnTabSelected selected, OnTabExit exit,
                            engine::ToggleGroup* group) {
  _tabName = configuration.TabName;
  if (_buttonNameText) _buttonNameText->SetText(_tabName);
  _tabSelectedAction = std::move(selected);
  _tabExitAction = std::move(exit);
  if (_toggle) {
    // Switched off silently and before the listener is added, so set-up neither opens nor closes a
    // page. Build turns the first toggle on later, once the pages exist.
    _toggle->SetIsOnWithoutNotify(false);
    _toggle->SetGroup(group);
    // The toggle holds the listener and may outlast this component, so the listener captures a
    // handle and does nothing once the component is gone.
    engine::Ref<TabButtonElement> self(this);
    _toggle->onValueChanged.AddListener([self](bool on) {
      if (auto* button = self.get()) button->OnValueChanged(on);
    });
  }
}

// True runs the select callback and false the exit callback, both with this button's tab name. The
// test matters because calling an empty std::function throws.
void TabButtonElement::OnValueChanged(bool isOn) {
  const auto& action = isOn ? _tabSelectedAction : _tabExitAction;
  if (action) action(_tabName);
}

void TabsController::Bind(engine::Fields& f) {
  f("_tabContainer", _tabContainer);
  f("_pageContainer", _pageContainer);
  f("_tabButtonTemplate", _tabButtonTemplate);
  f("_tabPageConfigurations", _tabPageConfigurations);
}

void TabsController::Awake() {
  Build();
}

// Reached from the panel root's Awake and from this component's own; whichever comes later returns
// at the flag. The flag is set before any object is made, so a nested call during instantiation
// returns too.
void TabsController::Build() {
  if (_built) return;
  _built = true;
  auto* group = _tabContainer ? _tabContainer->GetComponent<engine::ToggleGroup>() : nullptr;
  engine::Toggle* firstToggle = nullptr;
  for (const auto& configuration : _tabPageConfigurations) {
    // A null configuration, a missing button template or a missing page template yields neither a
    // button nor a page.
    if (!configuration || !_tabButtonTemplate || !configuration->pageTemplate) continue;
    auto* buttonObject = engine::Instantiate(*_tabButtonTemplate, _tabContainer.get());
    auto* button = buttonObject ? buttonObject->GetComponent<TabButtonElement>() : nullptr;
    if (!button) continue;
    if (!firstToggle) firstToggle = button->toggle();
    engine::Ref<TabsController> self(this);
    button->Init(
        *configuration,
        [self](const std::string& name) {
          if (auto* tabs = self.get()) tabs->OnTabSelected(name);
        },
        [self](const std::string& name) {
          if (auto* tabs = self.get()) tabs->OnTabExit(name);
        },
        group);
    auto* page = engine::Instantiate(*configuration->pageTemplate, _pageContainer.get());
    if (!page) continue;
    page->SetActive(false);
    _pageMap.emplace_back(configuration->TabName, page);
  }
  if (!_pageMap.empty()) {
    _pageMap.front().second->SetActive(true);
    // This notifies the listener, so it ends in OnTabSelected just as a click would. The page map
    // must be filled by then, because Page() looks the name up in it.
    if (firstToggle) firstToggle->SetIsOn(true);
  }
  // Comes after the loop, when the pages exist, and before the subscription, so the first-pass
  // pages are set up before the start event can trigger the second pass.
  InitPages(true);
  engine::Ref<TabsController> self(this);
  if (auto* root = KivoGameManager::Instance())
    root->SubscribeToKivoSDKStartedEvent(OnKivoSDKStartedDelegate([self] {
      if (auto* tabs = self.get()) {
        tabs->InitPages(false);
        tabs->_initialized = true;
      }
    }));
}

// A pass sets up the pages whose InitAtCreation() equals firstPhase, so the two passes split the
// pages without overlap. ITabPage is not an engine::Component, hence the dynamic_cast; components
// that are not tab pages are passed over.
void TabsController::InitPages(bool firstPhase) {
  for (const auto& [name, page] : _pageMap) {
    if (!page) continue;
    for (auto* component : page->GetComponents<engine::Component>()) {
      auto* tab = dynamic_cast<ITabPage*>(component);
      if (!tab) continue;
      if (tab->InitAtCreation() == firstPhase) tab->Init();
    }
  }
}

void TabsController::OnTabSelected(const std::string& tabName) {
  if (auto* page = Page(tabName)) page->SetActive(true);
}

void TabsController::OnTabExit(const std::string& tabName) {
  if (auto* page = Page(tabName)) page->SetActive(false);
}

// Searches in insertion order, so the first of two equal names wins. The result is null for an
// unknown name or a page that no longer exists, and both callers check for that.
engine::GameObject* TabsController::Page(const std::string& tabName) const {
  for (const auto& [name, page] : _pageMap)
    if (name == tabName) return page.get();
  return nullptr;
}

// --- Frame-time counter ------------------------------------------------------------------------------

FPSCounter::FPSCounter() {
  Expose("OnFpsCounterClicked", &FPSCounter::OnFpsCounterClicked);
}

void FPSCounter::Bind(engine::Fields& f) {
  f("_counterParent", _counterParent);
  f("_fpsCounterText", _fpsCounterText);
}

// Keeps averaging while the label is hidden, so the figure is current when it is shown again.
void FPSCounter::Update() {
  _deltaTime = Smoothed(_deltaTime);
}

// For 0.0167 s the text is "16.7 ms (60 fps)", since 1 / 0.0167 is 59.88. Zero, the value before
// the first Update, takes the fixed text and avoids a division by zero.
std::string FPSCounter::Format(float deltaTime) {
  if (deltaTime <= 0.0f) return "0.0 ms (0 fps)";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.1f ms (%.0f fps)", deltaTime * 1000.0, 1.0 / deltaTime);
  return buffer;
}

void FPSCounter::OnGUI() {
  if (_fpsCounterText) _fpsCounterText->SetText(Format(_deltaTime));
}

void FPSCounter::OnFpsCounterClicked() {
  if (!_fpsCounterText) return;
  _fpsCounterText->SetEnabled(!_fpsEnabled);
  // Read back from the label, so the flag that OnDrag tests matches the label's real state.
  _fpsEnabled = _fpsCounterText->enabled();
}

void FPSCounter::OnDrag(engine::PointerEventData& data) {
  if (_fpsEnabled && _counterParent)
    _counterParent->SetAnchoredPosition(_counterParent->anchoredPosition() + PanelDragDelta(data));
}

// --- Profile page -----------------------------------------------------------------------------------

void ProfilePageElement::Bind(engine::Fields& f) {
  f("_memoryUsageText", _memoryUsageText);
  f("_deviceInfoText", _deviceInfoText);
}

void ProfilePageElement::Init() {
  // Before the advertising-id answer there is nothing to show for it.
  const auto info = KivoPlatform::AdvertisingInfo().value_or(kivo::AdvertisingInfo{});
  // Both tokens stay empty when the game manager, its ad manager or the settings are absent; their
  // lines still appear, with nothing after the colon.
  std::string iapToken, subscriptionToken;
  auto* root = KivoGameManager::Instance();
  if (auto ads = root ? root->AdManager() : nullptr)
    if (auto settings = ads->GetSettings()) {
      iapToken = settings->GetAdjustIAPToken();
      subscriptionToken = settings->GetAdjustSubscriptionToken();
    }
  const std::string text = "IDFA:" + info.IDFA +
                           "\nIsLimitAdTrackingEnabled:" + (info.IsLimitAdTrackingEnabled ? "True" : "False") +
                           "\nAdjust IAP Token:" + iapToken + "\nAdjust Subscription Token:" + subscriptionToken;
  if (_deviceInfoText) _deviceInfoText->SetText(text);
  _initialized = true;
}

// A frame of 0.02 s gives "Time:20ms, fps:50", and one of 0.0167 s gives 16.7 and 59.9. The
// profiler totals are cut to whole megabytes, so 1572864 bytes print as 1mb, while the two
// SystemInfo sizes are printed as they come.
std::string ProfilePageElement::Profiling(float deltaTime) {
  constexpr int64_t kMegabyte = 1048576;
  const std::string ms = deltaTime > 0.0f ? OneDecimalAtMost(deltaTime * 1000.0) : "0";
  const std::string fps = deltaTime > 0.0f ? OneDecimalAtMost(1.0 / deltaTime) : "0";
  return "Time:" + ms + "ms, fps:" + fps + "\nGPU memory:" + std::to_string(engine::SystemInfo::graphicsMemorySize()) +
         ", System Memory:" + std::to_string(engine::SystemInfo::systemMemorySize()) +
         "\nTotalAllocatedMemory : " + std::to_string(engine::Profiler::GetTotalAllocatedMemoryLong() / kMegabyte) +
         "mb\nTotalReservedMemory : " + std::to_string(engine::Profiler::GetTotalReservedMemoryLong() / kMegabyte) +
         "mb\nTotalUnusedReservedMemory : " +
         std::to_string(engine::Profiler::GetTotalUnusedReservedMemoryLong() / kMegabyte) + "mb";
}

// Works without Init, because it rebuilds only the memory text; the device text keeps what Init
// wrote.
void ProfilePageElement::Update() {
  _deltaTime = Smoothed(_deltaTime);
  _profilingText = Profiling(_deltaTime);
  if (_memoryUsageText) _memoryUsageText->SetText(_profilingText);
}

}  // namespace kivo
