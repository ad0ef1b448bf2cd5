#pragma once

// The developer panel as the root makes it from the real template, for logins the test raises with the
// backend's panel flag it chooses; and what its pages show.
#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/AdsTypes.h"
#include "core/IKivoPlatform.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTypes.h"
#include "ui/devtools/AdminPanel.h"
#include "ui/devtools/tests/DevToolsFixture.h"

namespace devtest {

// The backend wrapper as the root sees it: logins the test raises, with the panel flag it sets.
class Backend : public kivo::IKivoPlatform {
 public:
  void Initialize(const kivo::AppProperties&, kivo::SessionPropertyDelegate) override {}
  engine::Multicast<>& KivoPlatformInitialized() override { return initialized; }
  engine::Multicast<const std::optional<std::string>&, bool, const std::string&>& IDFAResponseReceived() override {
    return idfa;
  }
  void RunFromMainThread(std::function<void()> action) override {
    kivo::KivoGameManager::RunFromMainThread(std::move(action));
  }
  engine::Multicast<>& LoginSuccessfulEvent() override { return login; }
  bool LoginResponseDebugPanel() const override { return debugPanel; }
  void RequestDataDownload(const std::string&, const std::string&) override {}
  void RequestDataRemoval(const std::string&, const std::string&) override {}

  engine::Multicast<> initialized, login;
  engine::Multicast<const std::optional<std::string>&, bool, const std::string&> idfa;
  bool debugPanel = false;
};

class AdminPanel : public DevToolsFixture {
 protected:
  AdminPanel() {
    engine::RegisterRenderTypes();
    engine::RegisterCameraTypes();
    kivo::RegisterAdsTypes();  // the ad module's start-up steps are listed too
    kivo::IKivoPlatform::SetCurrent(backend);
    engine->SetClock(std::make_unique<engine::FixedStepClock>(0.02));
    Boot();
  }
  ~AdminPanel() override { kivo::IKivoPlatform::SetCurrent(nullptr); }

  void Login(bool allowed) {
    backend->debugPanel = allowed;
    backend->login.Raise();
    Frames(4);
  }
  // The show and hide button, tapped.
  void OpenPanel() {
    input->TapOn("AdminPanelCanvas/ToggleButton");
    Frames(2);
  }
  std::string TextOf(std::string_view path) {
    auto* object = engine::ScriptedInput::FindActive(path);
    auto* text = object ? object->GetComponent<engine::Text>() : nullptr;
    return text ? text->text() : "<none>";
  }

  std::shared_ptr<Backend> backend = std::make_shared<Backend>();
};

// The object named "Content" under a page, at any depth: the parent of its rows.
inline engine::GameObject* ContentOf(engine::GameObject& page) {
  for (auto* child : page.GetComponentsInChildren<engine::Transform>(true))
    if (child->gameObject().name() == "Content") return &child->gameObject();
  return nullptr;
}

// The rows under a page's content, as their texts.
inline std::vector<std::string> Rows(kivo::TabsController& tabs, const std::string& tab, bool shownOnly) {
  std::vector<std::string> rows;
  for (auto* child : ContentOf(*tabs.Page(tab))->GetComponentsInChildren<engine::Text>(!shownOnly))
    rows.push_back(child->text());
  return rows;
}

template <typename Row>
std::vector<Row*> RowsOf(kivo::TabsController& tabs, const std::string& tab) {
  return ContentOf(*tabs.Page(tab))->template GetComponentsInChildren<Row>(true);
}

// The live panel's tab host, shown or hidden (the loaded template has one too).
inline kivo::TabsController& Tabs() {
  return *kivo::AdminPanelController::Instance()->AdminPanelParent()->GetComponent<kivo::TabsController>();
}

// Chooses a tab as its button would.
inline void Select(const std::string& tab) {
  for (auto* button : Tabs().gameObject().GetComponentsInChildren<kivo::TabButtonElement>(true))
    if (button->tabName() == tab) button->toggle()->SetIsOn(true);
}

}  // namespace devtest
