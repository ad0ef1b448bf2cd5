#pragma once

#include <string>
#include <string_view>

#include "platform/engine/Multicast.h"

namespace engine {

enum class RuntimePlatform { Android, IPhonePlayer, LinuxPlayer, LinuxEditor, WindowsEditor, OSXEditor };
enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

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
};

}  // namespace engine
