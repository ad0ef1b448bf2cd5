/*
 * Finds the current modules and records by asking the root anew at each call and caching nothing,
 * so a replaced module or record is seen by the next caller. A record lookup goes from root to
 * data manager to store to record.
 */
#include "core/DataManagerAccess.h"

#include "core/IDataManager.h"
#include "core/IGameEventManager.h"
#include "core/IGameModManager.h"
#include "core/IKivoPlatform.h"
#include "core/KivoGameManager.h"

namespace kivo {
namespace {

// T is deduced from the getter passed in, so one body serves the four record lookups; the first
// missing link ends it with null.
template <typename T>
std::shared_ptr<T> RecordOf(std::shared_ptr<GameData<T>> (IDataManager::*store)()) {
  auto* data = CurrentDataManager();
  if (!data) return nullptr;
  auto s = (data->*store)();
  return s ? s->Data() : nullptr;
}

}  // namespace

IDataManager* CurrentDataManager() {
  auto* root = KivoGameManager::Instance();
  return root ? root->DataManager().get() : nullptr;
}

IGameEventManager* CurrentGameEventManager() {
  auto* root = KivoGameManager::Instance();
  return root ? root->GameEventManager().get() : nullptr;
}

IGameModManager* CurrentGameModManager() {
  auto* root = KivoGameManager::Instance();
  return root ? root->GameModManager().get() : nullptr;
}

std::shared_ptr<TrackingData> CurrentTrackingRecord() {
  return RecordOf(&IDataManager::GetTracking);
}
std::shared_ptr<SessionData> CurrentSessionRecord() {
  return RecordOf(&IDataManager::GetSessionData);
}
std::shared_ptr<LevelData> CurrentLevelRecord() {
  return RecordOf(&IDataManager::GetLevelData);
}
std::shared_ptr<AdvertisementData> CurrentAdRecord() {
  return RecordOf(&IDataManager::GetAdData);
}

void PostToMainThread(std::function<void()> action) {
  if (auto platform = IKivoPlatform::Current()) {
    platform->RunFromMainThread(std::move(action));
  } else if (KivoGameManager::Instance()) {
    KivoGameManager::RunFromMainThread(std::move(action));
  } else {
    // Here the action has finished before the call returns, so the caller must not hold a lock
    // that the action takes.
    action();
  }
}

}  // namespace kivo
