/*
 * Reads and writes the UI configuration and answers look-ups by device, panel and item id. The
 * first look-up of a kind indexes its list in a map, and later ones use that map. Bind drops the
 * four maps, while adding or deleting an item drops just the id map, so the next look-up sees the
 * new content.
 */
#include "ui/GlobalUIConfigurations.h"

#include <algorithm>

#include "core/ContentItemUtility.h"
#include "platform/engine/Random.h"

namespace kivo {

void UIPanelPrefabLink::Bind(engine::Fields& f) {
  f.Field("panelType", panelType, kUIPanelTypeNames);
  f("panelPrefab", panelPrefab);
}

void UIPanelLayoutLink::Bind(engine::Fields& f) {
  f.Field("panelType", panelType, kUIPanelTypeNames);
  f("isHorizontal", isHorizontal);
}

void MobileDeviceSpecs::Bind(engine::Fields& f) {
  f.Field("mobileDeviceType", mobileDeviceType, kMobileDeviceTypeNames);
  // The pair goes through a vector because a bound list can have another length. A list of three
  // values, for instance, leaves the resolution unchanged.
  std::vector<int32_t> size{resolution[0], resolution[1]};
  f("resolution", size);
  if (size.size() == 2) resolution = {size[0], size[1]};
  f("deviceFrame", deviceFrame);
}

void GlobalUIConfigurations::Bind(engine::Fields& f) {
  f("prefabLinks", prefabLinks);
  f("layoutingLinks", layoutingLinks);
  f("deviceSpecs", deviceSpecs);
  // The catalog items are written inline, as the catalog writes them.
  size_t count = contentItems.size();
  if (f.BeginList("contentItems", count)) {
    if (f.IsReading()) {
      contentItems.clear();
      // Each element needs an item to bind into, so the list is filled with fresh ones before the
      // loop below.
      for (size_t i = 0; i < count; ++i) contentItems.push_back(std::make_shared<KivoContentItem>());
    }
    for (size_t i = 0; i < contentItems.size(); ++i) {
      f.BeginElement(i);
      // A null item still opens and closes its element, which keeps the later indexes in step.
      if (contentItems[i] && f.BeginObject("")) {
        contentItems[i]->Bind(f);
        f.EndObject();
      }
      f.EndElement();
    }
    f.EndList();
  }
  f("bannerCanvasPrefab", bannerCanvasPrefab);
  // The device and prefab maps hold raw pointers taken from the lists just bound, so keeping them
  // could leave them dangling.
  _specCache.reset();
  _prefabCache.reset();
  _layoutCache.reset();
  _idCache.clear();
}

const MobileDeviceSpecs* GlobalUIConfigurations::GetSpecForDevice(MobileDeviceType type) {
  if (!_specCache) {
    _specCache.emplace();
    // The map points into deviceSpecs, so the vector must not be resized while the map is in use.
    // For a repeated device type emplace keeps the first spec.
    for (const auto& spec : deviceSpecs) _specCache->emplace(spec.mobileDeviceType, &spec);
  }
  auto it = _specCache->find(type);
  return it == _specCache->end() ? nullptr : it->second;
}

engine::GameObject* GlobalUIConfigurations::GetPrefabForPanel(UIPanelTypeEnum panelType) {
  if (!_prefabCache) {
    _prefabCache.emplace();
    for (const auto& link : prefabLinks) _prefabCache->emplace(link.panelType, link.panelPrefab.get());
  }
  auto it = _prefabCache->find(panelType);
  return it == _prefabCache->end() ? nullptr : it->second;
}

bool GlobalUIConfigurations::IsPanelHorizontal(UIPanelTypeEnum panelType) {
  if (!_layoutCache) {
    _layoutCache.emplace();
    for (const auto& link : layoutingLinks) _layoutCache->emplace(link.panelType, link.isHorizontal);
  }
  auto it = _layoutCache->find(panelType);
  // A panel without a layout link counts as not horizontal.
  return it != _layoutCache->end() && it->second;
}

std::shared_ptr<KivoContentItem> GlobalUIConfigurations::GetContentItemById(int32_t id) {
  // An empty map stands for "not built yet", so without items the scan simply runs again on each
  // call.
  if (_idCache.empty())
    for (const auto& item : contentItems)
      if (item) _idCache.emplace(item->ItemID(), item);
  auto it = _idCache.find(id);
  return it == _idCache.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<KivoContentItem>> GlobalUIConfigurations::GetContentItemsById(
    const std::vector<int32_t>& ids) {
  std::vector<std::shared_ptr<KivoContentItem>> out;
  for (int32_t id : ids)
    if (auto item = GetContentItemById(id)) out.push_back(std::move(item));
  return out;
}

void GlobalUIConfigurations::AddContentItem(const std::shared_ptr<KivoContentItem>& item) {
  if (!item) return;
  // Example: with ids 5, 7, 5, 9 and a new item 5, the matches are at 0 and 2, so the target is 2
  // - 1 = 1. Erasing leaves 7, 9, and inserting at 1 gives 7, 5, 9.
  std::vector<size_t> same;
  for (size_t i = 0; i < contentItems.size(); ++i)
    if (contentItems[i] && contentItems[i]->ItemID() == item->ItemID()) same.push_back(i);
  // Where the last of them stands once they are all gone; a new id goes to the end.
  const size_t at = same.empty() ? contentItems.size() : same.back() - (same.size() - 1);
  std::erase_if(contentItems, [&](const auto& i) { return i && i->ItemID() == item->ItemID(); });
  contentItems.insert(contentItems.begin() + static_cast<std::ptrdiff_t>(std::min(at, contentItems.size())), item);
  _idCache.clear();
}

void GlobalUIConfigurations::DeleteContentItem(const std::shared_ptr<KivoContentItem>& item) {
  if (!item) return;
  std::erase_if(contentItems, [&](const auto& i) { return i && i->ItemID() == item->ItemID(); });
  _idCache.clear();
}

std::shared_ptr<KivoContentItem> GlobalUIConfigurations::CreateUIPopupItem() {
  return ContentItemUtility::CreateUIPopupItem(engine::Random::Range(0, 2147483647));
}

}  // namespace kivo
