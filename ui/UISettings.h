/*
 * Holds the UI module's configuration: prefabs, popup and panel item ids and the chosen device
 * type. UISettings serves them through the IUISettings interface, and UISettingsInstaller owns one
 * instance of it and offers that instance under the UI module key. The id lists are handed out by
 * value, so changes go through the add, delete and set methods.
 */
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/IModule.h"
#include "core/ModuleFactory.h"
#include "core/SettingsInstaller.h"
#include "core/contracts/IUIManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "ui/GlobalUIConfigurations.h"

namespace kivo {

// The UI module's settings asset. Its module start-up step is the one that completes the module.
class UISettings : public ModuleSettings, public IUISettings {
 public:
  void Bind(engine::Fields& f) override;

  // Shared with the caller, not copied; null until one is bound or assigned.
  std::shared_ptr<GlobalUIConfigurations> GetGlobalConfig() const override { return globalConfig; }
  const std::string& GetSettingsName() const override { return settingsName; }
  const MobileDeviceSpecs* GetMobileDevice() const override;
  MobileDeviceType GetMobileDeviceType() const override { return mobileDeviceType; }
  // Returns a copy, so editing the result leaves the settings as they are.
  std::vector<int32_t> GetUIPanelItemIds() const override { return uiPanelItemsIds; }
  // An id that is already listed moves to the end instead of appearing twice.
  void AddUIPanelItem(int32_t id) override { MoveToEnd(uiPanelItemsIds, id); }
  // Removes every occurrence; an id that is not listed changes nothing.
  void DeleteUIPanelItem(int32_t id) override { std::erase(uiPanelItemsIds, id); }
  void SetUIPanelItems(const std::vector<std::shared_ptr<KivoContentItem>>& items) override;
  // Replaces the whole list as given, without removing duplicates.
  void SetUIPanelItemIds(std::vector<int32_t> ids) override { uiPanelItemsIds = std::move(ids); }
  std::vector<int32_t> GetUIPopupItemIds() const override { return uiPopupItemIds; }
  void AddUIPopupItem(int32_t id) override { MoveToEnd(uiPopupItemIds, id); }
  void DeleteUIPopupItem(int32_t id) override { std::erase(uiPopupItemIds, id); }
  // Stores only the ids of the items, not the items themselves.
  void SetUIPopupItems(const std::vector<std::shared_ptr<KivoContentItem>>& items) override;
  void SetUIPopupItemIds(std::vector<int32_t> ids) override { uiPopupItemIds = std::move(ids); }
  // Null when no prefab is assigned; the other prefab getters answer the same way.
  engine::GameObject* PopupPrefab() const override { return popupPrefab.get(); }
  void SetPopupPrefab(engine::GameObject* p) override { popupPrefab = p; }
  engine::GameObject* RetryScreenPrefab() const override { return retryScreenPrefab.get(); }
  void SetRetryScreenPrefab(engine::GameObject* p) override { retryScreenPrefab = p; }
  engine::GameObject* ResultScreenPrefab() const override { return resultScreenPrefab.get(); }
  void SetResultScreenPrefab(engine::GameObject* p) override { resultScreenPrefab = p; }
  engine::GameObject* ShopPanelPrefab() const override { return shopPanelPrefab.get(); }
  void SetShopPanelPrefab(engine::GameObject* p) override { shopPanelPrefab = p; }
  engine::GameObject* RewardEntryPrefab() const override { return rewardEntryPrefab.get(); }
  void SetRewardEntryPrefab(engine::GameObject* p) override { rewardEntryPrefab = p; }
  engine::GameObject* ConsentPopupPrefab() const override { return consentPopupPrefab.get(); }
  void SetConsentPopupPrefab(engine::GameObject* p) override { consentPopupPrefab = p; }

  // Selects the entry that GetMobileDevice looks up in globalConfig.
  MobileDeviceType mobileDeviceType = MobileDeviceType::iPhone_8;
  std::shared_ptr<GlobalUIConfigurations> globalConfig;
  std::string settingsName;
  std::vector<int32_t> uiPopupItemIds;
  std::vector<int32_t> uiPanelItemsIds;

 private:
  // Shared by both add methods so that the two lists follow one rule.
  static void MoveToEnd(std::vector<int32_t>& ids, int32_t id);

  // The prefabs are private, so they are read and replaced through the IUISettings accessors; Bind
  // fills them.
  engine::Ref<engine::GameObject> popupPrefab;
  engine::Ref<engine::GameObject> retryScreenPrefab;
  engine::Ref<engine::GameObject> shopPanelPrefab;
  engine::Ref<engine::GameObject> resultScreenPrefab;
  engine::Ref<engine::GameObject> rewardEntryPrefab;
  engine::Ref<engine::GameObject> consentPopupPrefab;
};

// Binds the UI settings when the context chosen for "ui-module" is one of its ContextKeys.
class UISettingsInstaller : public SettingsInstaller<kivo::UISettings, IUISettings> {
 public:
  // The default key list; Bind passes the same list to the "ContextKeys" field.
  UISettingsInstaller() { contextKeys = {"AndroidDefault"}; }
  void Bind(engine::Fields& f) override;

  // Created with the installer, so Bind can fill it without a null check. The member has the name
  // of its class and hides it in this scope, which is why the type is written with its namespace.
  std::shared_ptr<kivo::UISettings> UISettings = std::make_shared<kivo::UISettings>();
  std::string Label;

 protected:
  std::string_view ModuleKey() const override { return ModuleKeys::UI; }
  // Hands out shared ownership of the one instance that Bind fills.
  std::shared_ptr<kivo::UISettings> Settings() const override { return UISettings; }
};

}  // namespace kivo
