#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/Multicast.h"

namespace engine {

enum class RuntimePlatform { Android, IPhonePlayer, LinuxPlayer, LinuxEditor, WindowsEditor, OSXEditor };
enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// The kinds of line the engine log raises as messages (the numbers are fixed).
enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

// What the device reports about itself and the engine about its memory: settable state, by default a
// mid-range phone. Sizes of memory in megabytes, counters in bytes.
struct DeviceInfo {
  int graphicsMemorySize = 2048;
  int systemMemorySize = 3751;
  std::string deviceModel = "Kivo Phone 7";
  std::string operatingSystem = "Android OS 13 / API-33";
  int64_t totalAllocatedMemory = 188LL * 1048576;
  int64_t totalReservedMemory = 256LL * 1048576;
  int64_t totalUnusedReservedMemory = 68LL * 1048576;
};

struct ApplicationState {
  RuntimePlatform platform = RuntimePlatform::Android;
  NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  std::string persistentDataPath = ".";
  std::string version = "1.0.0";
  std::string identifier = "com.kivo.pregnancy";
  std::string productName = "Kivo Pregnancy";
  bool isPlaying = true;
  bool isFocused = true;
  bool isPaused = false;
  bool quitRequested = false;
  int targetFrameRate = 60;
  DeviceInfo device;
};

// The running app: platform identity (a setting, Android by default), reachability,
// data folder, identity; pause, focus and quit as events.
class Application {
 public:
  static RuntimePlatform platform();
  static void SetPlatform(RuntimePlatform p);
  static bool isEditor();
  static bool isMobilePlatform();
  static NetworkReachability internetReachability();
  static void SetInternetReachability(NetworkReachability r);
  static const std::string& persistentDataPath();
  static void SetPersistentDataPath(std::string_view path);
  static const std::string& version();
  static const std::string& identifier();
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
  static bool isFocused();
  static void Quit();  // asks the frame loop to stop after this frame
  static bool quitRequested();
  static void OpenURL(std::string_view url);

  static ApplicationState& State();
  // Raised after the quit hooks, once objects are gone; the preference store flushes here.
  static Multicast<>& quitting();
  static Multicast<const std::string&>& urlOpened();
  // Every log line as a message (text, stack trace, type), raised on the main thread: at once for lines
  // written there, at the start of the next frame for lines of other threads.
  static Multicast<const std::string&, const std::string&, LogType>& logMessageReceived();
};

// The device's own description (see DeviceInfo).
class SystemInfo {
 public:
  static int graphicsMemorySize();
  static int systemMemorySize();
  static const std::string& deviceModel();
  static const std::string& operatingSystem();
  static DeviceInfo& State();
};

// The engine's memory counters, in bytes (see DeviceInfo).
class Profiler {
 public:
  static int64_t GetTotalAllocatedMemoryLong();
  static int64_t GetTotalReservedMemoryLong();
  static int64_t GetTotalUnusedReservedMemoryLong();
};

}  // namespace engine
