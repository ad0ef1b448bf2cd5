#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/IModule.h"
#include "flow/GameSettings.h"
#include "flow/LevelsOrder.h"
#include "platform/engine/Component.h"
#include "platform/engine/Multicast.h"
#include "platform/services/RemoteSettingsClient.h"

namespace kivo {

// The start-up router of the splash scene: applies the build variant, copies the level order, waits on
// phones for consent and then for the A/B module, reads the game's A/B values, rebuilds the playing
// order from the catalog and loads the saved scene or level 1. It also takes a replacement level order
// from the remote-configuration client, and hooks the reward router to the ad module. Kept across loads.
class RemoteConfigManager : public engine::Component {
 public:
  static inline engine::Ref<RemoteConfigManager> instance;
  static inline services::UserAttributes userAttribute;
  static inline services::AppAttributes appAttribute;
  // A scene to start at instead of the saved one (the player asked for it by name); it is stored
  // as the scene to resume, at its place in the playing order when it has one.
  static inline std::string startScene;

  void Bind(engine::Fields& f) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void OnConsentApplied();
  void OnABTestingManagerInit();
  void ApplyRemoteSettings(const services::ConfigResponse& response);

  // The playing order rebuilt from the catalog's sequence (indices into the default order) or its
  // exclusions (indices into the current playing order); the current order when neither is given.
  static LevelsOrder RebuildOrder(const LevelsOrder& defaultOrder, const LevelsOrder& playing,
                                  const std::vector<int32_t>& sequence, const std::vector<int32_t>& exclusions);
  // A remote "levelsOrder" text checked for use: an object whose "scenesName" lists at least two built-in
  // scenes, element 0 repeating element 1. Nullopt (with `why` set) otherwise.
  static std::optional<LevelsOrder> ParseRemoteOrder(std::string_view text, std::string& why);

  std::shared_ptr<GameSettings> gameSettings;
  std::string defaultLOrder;
  std::vector<int32_t> LevelSequence;
  std::vector<int32_t> exclusionLevels;
  std::shared_ptr<LevelsOrderScriptable> defaultLevelsOrder;
  std::shared_ptr<LevelsOrderScriptable> customLevels;
  std::shared_ptr<LevelsOrderScriptable> gameLevelsOrder;

 private:
  void ApplyBuildVariant();
  void CopySourceOrder();
  void ReadABValues();
  void RebuildPlayingOrder();
  void MoveOnFromAReportedLevelEnd();
  void LoadFirstScene();
  LevelsOrderScriptable* Playing() const;

  // One-shot subscriptions to a module's completion, removed when they fire or the router goes.
  struct Waiting {
    std::shared_ptr<IModule> module;
    engine::ListenerKey key;
  };
  void Wait(std::optional<Waiting>& slot, const std::shared_ptr<IModule>& module, void (RemoteConfigManager::*then)());
  static void StopWaiting(std::optional<Waiting>& slot);

  std::optional<Waiting> _consentWait;
  std::optional<Waiting> _abWait;
  std::optional<engine::ListenerKey> _fetchKey;
  std::shared_ptr<services::RemoteSettingsClient> _remote;
};

}  // namespace kivo
