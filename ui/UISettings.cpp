/*
 * Binds the UI settings asset field by field and keeps its popup and panel id lists. The installer
 * binds its own label and context keys first, then passes the nested settings object to the same
 * binding code.
 */
#include "ui/UISettings.h"

#include <algorithm>

namespace kivo {
namespace {

// Null items are skipped, so the result can be shorter than the input; order and duplicates are
// kept.
std::vector<int32_t> IdsOf(const std::vector<std::shared_ptr<KivoContentItem>>& items) {
  std::vector<int32_t> ids;
  for (const auto& item : items)
    if (item) ids.push_back(item->ItemID());
  return ids;
}

}  // namespace

void UISettings::Bind(engine::Fields& f) {
  ModuleSettings::Bind(f);
  f.Field("mobileDeviceType", mobileDeviceType, kMobileDeviceTypeNames);
  f("globalConfig", globalConfig);
  f("settingsName", settingsName);
  f("uiPopupItemIds", uiPopupItemIds);
  f("uiPanelItemsIds", uiPanelItemsIds);
  f("popupPrefab", popupPrefab);
  f("retryScreenPrefab", retryScreenPrefab);
  f("shopPanelPrefab", shopPanelPrefab);
  f("resultScreenPrefab", resultScreenPrefab);
  f("rewardEntryPrefab", rewardEntryPrefab);
  f("consentPopupPrefab", consentPopupPrefab);
}

const MobileDeviceSpecs* UISettings::GetMobileDevice() const {
  // Null without a global config; otherwise the lookup depends on mobileDeviceType.
  return globalConfig ? globalConfig->GetSpecForDevice(mobileDeviceType) : nullptr;
}

void UISettings::SetUIPanelItems(const std::vector<std::shared_ptr<KivoContentItem>>& items) {
  uiPanelItemsIds = IdsOf(items);
}

void UISettings::SetUIPopupItems(const std::vector<std::shared_ptr<KivoContentItem>>& items) {
  uiPopupItemIds = IdsOf(items);
}

void UISettings::MoveToEnd(std::vector<int32_t>& ids, int32_t id) {
  // Erasing first keeps the id single: adding 7 to 4, 7, 9 gives 4, 9, 7.
  std::erase(ids, id);
  ids.push_back(id);
}

void UISettingsInstaller::Bind(engine::Fields& f) {
  f("Label", Label);
  f("ContextKeys", contextKeys);
  if (f.BeginObject("UISettings")) {
    UISettings->Bind(f);
    f.EndObject();
  }
}

}  // namespace kivo
