#pragma once

#include <memory>

#include "core/KivoContentItem.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"

namespace kivo {

// The generic popup: shows a UI popup item's icon, title, message and confirmation text.
class UIPopup : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;
  // Sets each element that is present from the item, then shows the popup.
  void Show(const KivoContentItem& item);

  engine::Ref<engine::Image> popupImage;
  engine::Ref<engine::Text> titleText;
  engine::Ref<engine::Text> messageText;
  engine::Ref<engine::Text> confirmationButtonText;
};

}  // namespace kivo
