#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Asset.h"
#include "platform/services/CallLog.h"

namespace services {

// The game-analytics SDK's own settings: the game key and the secret key it starts with.
struct GameAnalyticsKeys {
  std::string gameKey;
  std::string secretKey;
};

// The settings bundled with the app (resource "services/GameAnalyticsSettings").
class GameAnalyticsSettings : public engine::Asset {
 public:
  static constexpr std::string_view kResourcePath = "services/GameAnalyticsSettings";
  void Bind(engine::Fields& f) override;

  GameAnalyticsKeys values;
};

// Stand-in of the game-analytics SDK: the build text, initialization with the game key and secret key
// of its own settings, a custom user id, and its four event kinds (business, design, progression,
// resource). Events reach the service only once it has initialized; before that, or when it could not
// start, they are refused. Every call is recorded (the keys never by value).
class GameAnalyticsService {
 public:
  enum class ProgressionStatus { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };
  enum class ResourceFlowType { Undefined = 0, Source = 1, Sink = 2 };

  static std::shared_ptr<GameAnalyticsService> Current();
  static void SetCurrent(std::shared_ptr<GameAnalyticsService> service);
  static void Reset();

  // --- The SDK ---
  void SetBuildAllPlatforms(const std::string& build);
  // Starts with the settings' keys; without both keys it logs an error and stays off.
  void Initialize();
  bool IsInitialized() const;
  void SetCustomId(const std::string& customId);
  void NewBusinessEvent(const std::string& currency, int amount, const std::string& itemType, const std::string& itemId,
                        const std::string& cartType);
  void NewDesignEvent(const std::string& eventName);
  void NewDesignEvent(const std::string& eventName, float eventValue);
  void NewProgressionEvent(ProgressionStatus status, const std::string& progression01);
  void NewProgressionEvent(ProgressionStatus status, const std::string& progression01, int score);
  void NewResourceEvent(ResourceFlowType flowType, const std::string& currency, float amount,
                        const std::string& itemType, const std::string& itemId);

  // --- Set-up ---
  void SetSettings(GameAnalyticsKeys settings);

  // --- Inspection ---
  std::vector<std::string> Calls() const { return _calls.Calls(); }
  // The events the service received, as their call records, in order.
  std::vector<std::string> ReceivedEvents() const;
  size_t ReceivedEventCount() const;
  std::string Build() const;
  std::string CustomId() const;
  bool GameKeyEquals(std::string_view key) const;

 private:
  void Event(std::string record);

  mutable std::mutex _mutex;
  std::optional<GameAnalyticsKeys> _settings;
  std::string _build;
  std::string _customId;
  bool _initialized = false;
  std::vector<std::string> _received;
  CallLog _calls;
};

std::string_view ProgressionStatusName(GameAnalyticsService::ProgressionStatus status);
std::string_view ResourceFlowTypeName(GameAnalyticsService::ResourceFlowType flowType);

}  // namespace services
