#pragma once

#include <memory>

#include "flow/GameSettings.h"
#include "platform/engine/Component.h"

namespace kivo {

// The level-end object's reporter: 0.45 s after it is first activated it asks for an interstitial
// and reports the level progress and finish. It reports at most once.
class LevelEnd : public engine::Component {
 public:
  LevelEnd();
  void Bind(engine::Fields& f) override;
  void Start() override;
  void LoadWithDelayStart();

  // Reports a level end from anywhere (also from quit hooks).
  static void EndEvent(const GameSettings* settings);
  // For quit hooks: reports the level end unless it was reported already. A live level-end object
  // whose report is still pending reports now (without the interstitial), so quitting within its
  // delay no longer loses the report; one that has reported sends nothing more.
  static void EndEventOnQuit(const GameSettings* settings);
  // The unique level id of the loaded scene on the default order (1 without one).
  static int UniqueLevelIdOfLoadedScene(const GameSettings* settings);

  bool reported() const { return _reported; }

  bool DisableAd = false;
  std::shared_ptr<GameSettings> gameSettings;

 private:
  void Report();
  bool _reported = false;
};

// The confetti's quit hook: quitting while the confetti shows reports the won level and advances the
// saved progress, so the next start resumes at the following level.
class FinishEffect : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;
  void Awake() override;
  void OnApplicationQuit() override;

  std::shared_ptr<GameSettings> gameSettings;
  bool disableQuitLogic = false;
};

}  // namespace kivo
