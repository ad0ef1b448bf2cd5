#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Multicast.h"
#include "platform/services/CallLog.h"

namespace services {

// Where the values of a fetch came from.
enum class ConfigOrigin { Default = 0, Cached = 1, Remote = 2 };

struct ConfigResponse {
  ConfigOrigin requestOrigin = ConfigOrigin::Default;
};

// Attribute records sent with a fetch; the game sends them empty.
struct UserAttributes {};
struct AppAttributes {};

// Stand-in of the second remote-configuration client (the one the game flow asks for its level order):
// a custom user id, a fetch with attribute records, a fetch-completed event carrying the origin of the
// values, and text values by key. Like the real client it raises its event on the main thread, in a
// later frame than the fetch. Tests script the values, the origin and the latency, or no answer at all.
class RemoteSettingsClient {
 public:
  static std::shared_ptr<RemoteSettingsClient> Current();
  static void SetCurrent(std::shared_ptr<RemoteSettingsClient> client);
  static void Reset();

  // --- What the game calls (main thread) ---
  void SetCustomUserID(const std::string& id);
  void FetchConfigs(const UserAttributes& user, const AppAttributes& app);
  engine::Multicast<const ConfigResponse&>& FetchCompleted() { return _fetchCompleted; }
  // The value of the last answer that brought values (cached or remote), else `defaultValue`.
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const;

  // --- Script ---
  // Values a cached or remote answer brings.
  void SetValue(const std::string& key, const std::string& text);
  // The next fetches are answered with this origin after `frames` frames (at least 1).
  void ScriptAnswer(ConfigOrigin origin, int frames = 1);
  // The next fetches are never answered.
  void ScriptNoAnswer();
  // Answers the oldest pending fetch now, whatever its due frame; false when none is pending.
  bool CompletePending();
  size_t PendingCount() const;
  std::vector<std::string> Calls() const { return _calls.Calls(); }
  const std::string& customUserID() const { return _customUserID; }

  // Raises the answers that are due; the delivery system calls it at the start of every frame.
  void DeliverDue(int64_t frame);

 private:
  struct Pending {
    int64_t dueFrame;
    ConfigOrigin origin;
  };
  void Answer(const Pending& pending);

  mutable std::mutex _mutex;
  std::map<std::string, std::string> _server;
  std::map<std::string, std::string> _active;
  std::vector<Pending> _pending;
  std::optional<ConfigOrigin> _answer = ConfigOrigin::Remote;
  int _frames = 1;
  std::string _customUserID;
  engine::Multicast<const ConfigResponse&> _fetchCompleted;
  CallLog _calls;
};

// Delivers the client's answers on the main thread, at the start of a frame.
class RemoteSettingsDelivery final : public engine::EngineSystem {
 public:
  void SampleInput() override;
};

}  // namespace services
