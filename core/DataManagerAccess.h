#pragma once

#include <memory>

namespace kivo {

class IDataManager;
class IGameEventManager;
class IGameModManager;
class TrackingData;
class SessionData;
class LevelData;
class AdvertisementData;

// The modules and records as the root holds them (KivoGameManager::Instance); null while there is no
// root, or the module or record is not there yet.
IDataManager* CurrentDataManager();
IGameEventManager* CurrentGameEventManager();
IGameModManager* CurrentGameModManager();
std::shared_ptr<TrackingData> CurrentTrackingRecord();
std::shared_ptr<SessionData> CurrentSessionRecord();
std::shared_ptr<LevelData> CurrentLevelRecord();
std::shared_ptr<AdvertisementData> CurrentAdRecord();

}  // namespace kivo

#include <functional>

namespace kivo {

// Runs `action` on the main thread in a later frame: through the backend wrapper's queue when there is
// one, else the root's; with neither (a record used on its own) it runs at once on the calling thread.
void PostToMainThread(std::function<void()> action);

}  // namespace kivo
