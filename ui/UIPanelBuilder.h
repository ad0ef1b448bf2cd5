#pragma once

#include <memory>
#include <vector>

#include "core/KivoContentItem.h"
#include "core/contracts/IUIManager.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "ui/UINavigationTarget.h"

namespace kivo {

// The UI panel item a panel was built from.
class UIPanelInfo : public engine::Component {
 public:
  std::shared_ptr<KivoContentItem> contentItem;
};

// Builds the panels of the settings' UI panel items under a parent, one per item, in order: each from
// the global configuration's template for its position, laid out and anchored from the item's panel
// detail, hidden at once while the game runs, with the item's content templates inside.
class UIPanelBuilder {
 public:
  static std::vector<UINavigationTarget*> BuildUIPanels(IUISettings& settings, engine::GameObject& parent);
};

}  // namespace kivo
