#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Asset.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "ui/devtools/CircleGesture.h"

namespace kivo {

// A page of the developer panel.
class ITabPage {
 public:
  virtual ~ITabPage() = default;
  virtual void Init() = 0;
  virtual void OnClosed() = 0;
  // The event and start-up-step pages are set up with the panel; the others once the framework started.
  virtual bool InitAtCreation() const { return false; }
};

// One tab: its label (also its key, unique in a panel) and its page template.
class TabPageConfiguration : public engine::Asset {
 public:
  void Bind(engine::Fields& f) override;
  engine::Ref<engine::GameObject> pageTemplate;
  std::string TabName;
};

// The root of the developer panel; one per run, made only for players the backend allows.
class AdminPanelController : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;
  void Awake() override;
  void OnDestroy() override;

  static AdminPanelController* Instance() { return _instance.get(); }
  engine::GameObject* AdminPanelParent() const { return _adminPanelParent.get(); }
  engine::Canvas* AdminPanelCanvas() const { return _adminPanelCanvas.get(); }
  void Crash(int) {}
  // Samples the pointer; true once the template's number of circles is drawn in one stroke. Meant to be
  // polled once per frame; nothing polls it.
  bool isGestureDone() { return _gesture.IsDone(_numberOfCirclesToShow); }

 private:
  static inline engine::Ref<AdminPanelController> _instance;
  int _numberOfCirclesToShow = 2;
  CircleGesture _gesture;
  engine::Ref<engine::GameObject> _adminPanelParent;
  engine::Ref<engine::Canvas> _adminPanelCanvas;
};

// The pointer's movement in the panel canvas's layout units.
engine::Vec2 PanelDragDelta(const engine::PointerEventData& data);

// The draggable button that shows and hides the panel.
class AdminPanelToggleBehaviour : public engine::Component, public engine::IDragHandler {
 public:
  AdminPanelToggleBehaviour();
  void Bind(engine::Fields& f) override;
  void ToggleButton() { ToggleAdminPanel(); }
  void ToggleAdminPanel();
  void OnDrag(engine::PointerEventData& data) override;

 private:
  engine::Ref<engine::RectTransform> _rectTransform;
};

// One tab button: selecting it shows its page, leaving it hides the page.
class TabButtonElement : public engine::Component {
 public:
  using OnTabSelected = std::function<void(const std::string&)>;
  using OnTabExit = std::function<void(const std::string&)>;

  void Bind(engine::Fields& f) override;
  void Init(const TabPageConfiguration& configuration, OnTabSelected selected, OnTabExit exit,
            engine::ToggleGroup* group);
  void OnValueChanged(bool isOn);
  engine::Toggle* toggle() const { return _toggle.get(); }
  const std::string& tabName() const { return _tabName; }

 private:
  engine::Ref<engine::Toggle> _toggle;
  engine::Ref<engine::Text> _buttonNameText;
  std::string _tabName;
  OnTabSelected _tabSelectedAction;
  OnTabExit _tabExitAction;
};

// Builds a tab button and a page per configuration; initialises the event and start-up-step pages at
// once and the others when the framework has started.
class TabsController : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;
  void Awake() override;

  bool Initialized() const { return _initialized; }
  // Builds the tabs and pages once; the panel root calls it on creation, since a hidden tab host wakes
  // only when first shown.
  void Build();
  void OnTabSelected(const std::string& tabName);
  void OnTabExit(const std::string& tabName);
  engine::GameObject* Page(const std::string& tabName) const;
  void SetConfigurations(std::vector<std::shared_ptr<TabPageConfiguration>> list) {
    _tabPageConfigurations = std::move(list);
  }

 private:
  void InitPages(bool firstPhase);

  engine::Ref<engine::GameObject> _tabContainer;
  engine::Ref<engine::GameObject> _pageContainer;
  engine::Ref<engine::GameObject> _tabButtonTemplate;
  std::vector<std::shared_ptr<TabPageConfiguration>> _tabPageConfigurations;
  std::vector<std::pair<std::string, engine::Ref<engine::GameObject>>> _pageMap;  // insertion order
  bool _built = false;
  bool _initialized = false;
};

// Smoothed frame time as "16.7 ms (60 fps)"; a click hides or shows it; draggable while shown.
class FPSCounter : public engine::Component, public engine::IDragHandler {
 public:
  FPSCounter();
  void Bind(engine::Fields& f) override;
  void Update() override;
  void OnGUI() override;
  void OnFpsCounterClicked();
  void OnDrag(engine::PointerEventData& data) override;
  static std::string Format(float deltaTime);

 private:
  engine::Ref<engine::RectTransform> _counterParent;
  engine::Ref<engine::Text> _fpsCounterText;
  float _deltaTime = 0.0f;
  bool _fpsEnabled = true;
};

// The device, advertising and memory page.
class ProfilePageElement : public engine::Component, public ITabPage {
 public:
  void Bind(engine::Fields& f) override;
  void Init() override;
  void OnClosed() override {}
  void Update() override;
  static std::string Profiling(float deltaTime);

 private:
  engine::Ref<engine::Text> _memoryUsageText;
  engine::Ref<engine::Text> _deviceInfoText;
  std::string _profilingText;
  float _deltaTime = 0.0f;
  bool _initialized = false;
};

}  // namespace kivo
