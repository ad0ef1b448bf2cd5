#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/ContentItemDetail.h"
#include "core/KivoContentItem.h"
#include "core/contracts/IUIManager.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/render/Sprite.h"

namespace kivo {

using UIPanelTypeEnum = UIPanelDetail::UIPanelTypeEnum;
inline constexpr std::array<std::string_view, 6> kUIPanelTypeNames = {"Top", "Bottom", "Left", "Right", "Fade", "Zoom"};

struct UIPanelPrefabLink {
  UIPanelTypeEnum panelType = UIPanelTypeEnum::Top;
  engine::Ref<engine::GameObject> panelPrefab;
  void Bind(engine::Fields& f);
};

struct UIPanelLayoutLink {
  UIPanelTypeEnum panelType = UIPanelTypeEnum::Top;
  bool isHorizontal = false;
  void Bind(engine::Fields& f);
};

struct MobileDeviceSpecs {
  MobileDeviceType mobileDeviceType = MobileDeviceType::iPhone_8;
  std::array<int32_t, 2> resolution{0, 0};  // width, height
  std::shared_ptr<engine::Sprite> deviceFrame;
  void Bind(engine::Fields& f);
};

// The UI's shared configuration: panel templates and layouts by panel position, device specs, the catalog
// items of the UI panels, templates and popups, and the banner canvas template. The look-ups build their
// caches on first use.
class GlobalUIConfigurations : public engine::Asset {
 public:
  void Bind(engine::Fields& f) override;

  const MobileDeviceSpecs* GetSpecForDevice(MobileDeviceType type);
  engine::GameObject* GetPrefabForPanel(UIPanelTypeEnum panelType);
  bool IsPanelHorizontal(UIPanelTypeEnum panelType);
  std::shared_ptr<KivoContentItem> GetContentItemById(int32_t id);
  // The items found, in the order of the ids.
  std::vector<std::shared_ptr<KivoContentItem>> GetContentItemsById(const std::vector<int32_t>& ids);

  // Authoring.
  // Removes every item with the item's id and puts the item where the last of them was (appended when none).
  void AddContentItem(const std::shared_ptr<KivoContentItem>& item);
  void DeleteContentItem(const std::shared_ptr<KivoContentItem>& item);
  std::shared_ptr<KivoContentItem> CreateUIPopupItem();

  const std::vector<std::shared_ptr<KivoContentItem>>& UIContentItems() const { return contentItems; }
  engine::GameObject* BannerCanvasPrefab() const { return bannerCanvasPrefab.get(); }

  std::vector<UIPanelPrefabLink> prefabLinks;
  std::vector<UIPanelLayoutLink> layoutingLinks;
  std::vector<MobileDeviceSpecs> deviceSpecs;
  std::vector<std::shared_ptr<KivoContentItem>> contentItems;
  engine::Ref<engine::GameObject> bannerCanvasPrefab;

 private:
  std::optional<std::map<MobileDeviceType, const MobileDeviceSpecs*>> _specCache;
  std::optional<std::map<UIPanelTypeEnum, engine::GameObject*>> _prefabCache;
  std::optional<std::map<UIPanelTypeEnum, bool>> _layoutCache;
  std::map<int32_t, std::shared_ptr<KivoContentItem>> _idCache;
};

}  // namespace kivo
