#pragma once

#include <memory>

#include "flow/LevelsOrder.h"
#include "flow/TextData.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Fields.h"

namespace kivo {

// The game's one settings asset: build variants, presentation switches, the resume switch and the
// level orders. Only the start-up router changes it, in memory; nothing is saved back.
class GameSettings : public engine::Asset {
 public:
  void Bind(engine::Fields& f) override;

  // Advances the saved progress by one level when the app quits on a won level.
  void TryNextLevel() const;

  bool loadFromLastScene = true;
  bool useColoringLevelOnly = false;
  bool forSecondApk = false;
  bool disableSettingsButton = false;
  bool disableUIButtonText = false;
  bool disableOtherTextAndHelp = false;
  bool disableProgressBar = false;
  bool disableTalkingBubble = false;
  bool disableConfitee = false;
  bool disableDoneButton = false;
  bool showLevelSelectionPage = false;
  std::shared_ptr<LevelsOrderScriptable> defaultLevelOrder;
  std::shared_ptr<LevelsOrderScriptable> levelOrders;
  bool ignoreABTestingEditorOnly = false;
  bool pushDataToTalkingBubble = true;
  std::shared_ptr<TextDataTalkingBubbleScriptable> talkingBubbleTextData;
  std::shared_ptr<TextDataUIButtonsScriptable> UIButtonTetData;
  std::shared_ptr<TextDataOtherTextScriptable> otherTextData;
  bool isBabyShopReady = false;
};

}  // namespace kivo
