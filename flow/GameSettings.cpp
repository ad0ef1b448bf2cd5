#include "flow/GameSettings.h"

#include "flow/StaticData.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"

namespace kivo {

void GameSettings::Bind(engine::Fields& f) {
  f("loadFromLastScene", loadFromLastScene);
  f("useColoringLevelOnly", useColoringLevelOnly);
  f("forSecondApk", forSecondApk);
  f("disableSettingsButton", disableSettingsButton);
  f("disableUIButtonText", disableUIButtonText);
  f("disableOtherTextAndHelp", disableOtherTextAndHelp);
  f("disableProgressBar", disableProgressBar);
  f("disableTalkingBubble", disableTalkingBubble);
  f("disableConfitee", disableConfitee);
  f("disableDoneButton", disableDoneButton);
  f("showLevelSelectionPage", showLevelSelectionPage);
  f("defaultLevelOrder", defaultLevelOrder);
  f("levelOrders", levelOrders);
  f("ignoreABTestingEditorOnly", ignoreABTestingEditorOnly);
  f("pushDataToTalkingBubble", pushDataToTalkingBubble);
  f("talkingBubbleTextData", talkingBubbleTextData);
  f("UIButtonTetData", UIButtonTetData);
  f("otherTextData", otherTextData);
  f("isBabyShopReady", isBabyShopReady);
}

// A scene loaded by name outside the order (a bonus scene) sits between level L and L + 1: leaving it
// normally goes on to L + 1, so quitting on its confetti saves L + 1 as well, and the next start resumes
// there instead of finding the saved scene at another index and restarting the game at level 1.
void GameSettings::TryNextLevel() const {
  if (!levelOrders) {
    engine::Log::Error("[GameSettings] no playing level order");
    return;
  }
  const auto& names = levelOrders->levelsOrder.scenesName;
  const int count = static_cast<int>(names.size());
  const int level = StaticData::GetLevel();
  if (level >= 0 && level + 1 < count) {
    StaticData::SetProgress(level + 1, names[static_cast<size_t>(level) + 1]);
    return;
  }
  engine::Log::Error("REseting level");
  if (count > 0) StaticData::SetProgress(1, names[count > 1 ? 1 : 0]);
}

}  // namespace kivo
