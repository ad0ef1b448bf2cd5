#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>

#include "core/Delegate.h"
#include "core/IServerTime.h"
#include "core/RecordJson.h"
#include "platform/engine/Log.h"
#include "platform/engine/Multicast.h"
#include "platform/prefs/PlayerPrefs.h"

namespace kivo {

// Result texts of a record request.
namespace GameDataMessages {
inline constexpr std::string_view DoesNotExist = "ERROR: Data does not exist";
inline constexpr std::string_view Unreadable = "ERROR: Data can not be parsed";
inline constexpr std::string_view Loaded = "INFO: Data Loaded Succesfully";
inline constexpr std::string_view UpToDate = "data is already up to date";
}  // namespace GameDataMessages

// The store of one framework record: the record's JSON text under one preference key, loaded into an
// in-memory record on request. Listeners hear of each load and each republish, on the caller's thread.
//
// A load that fails leaves the store dirty, so the next request tries again instead of reporting success
// without a record. A stored text that cannot be read is logged and left as it is: the store then holds
// the record's defaults in memory and writes nothing until someone saves a change on purpose.
template <typename T>
class GameData {
 public:
  using OnDataLoadedCallback = Delegate<T&>;
  // (record type, result, message)
  using ResultCallback = Delegate<std::type_index, bool, const std::string&>;

  explicit GameData(std::string key) : storageKey(std::move(key)) { ResetData(); }
  GameData(const GameData&) = delete;
  GameData& operator=(const GameData&) = delete;

  void ResetData() {
    dirty = true;
    waitingForResponse = false;
  }

  void RequestData() {
    if (dirty) {
      if (waitingForResponse) return;
      waitingForResponse = true;
      LoadData();
      return;
    }
    auto record = Data();
    if (record) dataListeners.Raise(*record);
    PublishResult(true, GameDataMessages::UpToDate);
  }

  // Writes the in-memory record under the key at once; flags and listeners are left alone.
  void SaveData() {
    auto record = Data();
    if (!record) {
      engine::Log::Warning("[Kivo Data] Nothing to save under \"" + storageKey + "\": no record is loaded.");
      return;
    }
    engine::PlayerPrefs::SetString(storageKey, record_json::Write(*record));
  }

  void SubscribeDataLoadedListener(const OnDataLoadedCallback& listener) { listener.AddTo(dataListeners); }
  void UnsubscribeDataLoadedListener(const OnDataLoadedCallback& listener) { listener.RemoveFrom(dataListeners); }
  void SubscribeResultCallbackListener(const ResultCallback& listener) { listener.AddTo(resultListeners); }
  void UnsubscribeResultCallbackListener(const ResultCallback& listener) { listener.RemoveFrom(resultListeners); }

  // The record; null until a load succeeded (or a fallback was set).
  std::shared_ptr<T> Data() const {
    std::lock_guard lock(_dataMutex);
    return data;
  }
  void SetData(std::shared_ptr<T> record) {
    std::lock_guard lock(_dataMutex);
    data = std::move(record);
  }
  bool Dirty() const { return dirty; }
  void SetDirty(bool value) { dirty = value; }
  bool WaitingForResponse() const { return waitingForResponse; }
  void SetWaitingForResponse(bool value) { waitingForResponse = value; }
  int64_t LastUpdate() const { return lastUpdate; }
  const std::string& StorageKey() const { return storageKey; }
  // True when the last load found a stored text that is not such a record.
  bool StoredTextUnreadable() const { return storedTextUnreadable; }

 private:
  void LoadData() {
    dirty = false;
    waitingForResponse = false;
    lastUpdate = ServerTime::Now();
    storedTextUnreadable = false;
    if (!engine::PlayerPrefs::HasKey(storageKey)) {
      dirty = true;
      PublishResult(false, GameDataMessages::DoesNotExist);
      return;
    }
    const std::string text = engine::PlayerPrefs::GetString(storageKey);
    std::string error;
    auto record = record_json::Parse<T>(text, error);
    if (!record) {
      dirty = true;
      storedTextUnreadable = true;
      engine::Log::Error("[Kivo Data] The stored text of \"" + storageKey + "\" can not be read (" + error +
                         "); it is kept as it is and the defaults are used in memory.");
      if (!Data()) SetData(T::DefaultData());
      PublishResult(false, GameDataMessages::Unreadable);
      return;
    }
    SetData(record);
    PublishResult(true, GameDataMessages::Loaded);
    dataListeners.Raise(*record);
  }

  void PublishResult(bool result, std::string_view message) const {
    resultListeners.Raise(std::type_index(typeid(T)), result, std::string(message));
  }

  std::string storageKey;
  mutable std::mutex _dataMutex;  // the record pointer may be read from SDK threads
  std::shared_ptr<T> data;
  bool dirty = true;
  bool waitingForResponse = false;
  bool storedTextUnreadable = false;
  int64_t lastUpdate = 0;
  engine::Multicast<T&> dataListeners;
  engine::Multicast<std::type_index, bool, const std::string&> resultListeners;
};

}  // namespace kivo
