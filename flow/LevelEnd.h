#pragma once

#include <memory>
#include <optional>

#include "flow/GameSettings.h"
#include "platform/engine/Component.h"

namespace kivo {

// One playing of a level: its number and its unique level id, as its start reported them.
struct LevelPlaying {
  int level = 1;
  int uniqueLevelId = 1;
};

// The level-end object's reporter: 0.45 s after it is first activated it asks for an interstitial
// and reports the level progress and finish. It reports at most once, and always: when its scene is
// left (or its object destroyed) before the delay has run, it reports then. It reports the playing
// that was on when it became active, so a level moved on before the report is not the one reported.
class LevelEnd : public engine::Component {
 public:
  LevelEnd();
  void Bind(engine::Fields& f) override;
  void OnEnable() override;
  void Start() override;
  void OnDestroy() override;
  void LoadWithDelayStart();

  // Reports a level end from anywhere (also from quit hooks): the playing of the loaded scene.
  static void EndEvent(const GameSettings* settings);
  static void EndEvent(const GameSettings* settings, const LevelPlaying& playing);
  // The playing of the loaded scene: the level and id its HUD strip reported at the start, else the
  // saved level and the scene's id now.
  static LevelPlaying PlayingOfLoadedScene(const GameSettings* settings);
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
  const GameSettings* Settings() const;
  void Report();
  bool _reported = false;
  std::optional<LevelPlaying> _playing;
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
