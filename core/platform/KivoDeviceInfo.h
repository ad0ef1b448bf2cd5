#pragma once

#include <functional>
#include <string>

namespace kivo {

// The device facts a login carries. On a phone the platform answers these; this build reads the host.
struct KivoDeviceInfo {
  std::string deviceUniqueIdentifier;  // never logged
  std::string operatingSystem;
  std::string deviceModel;

  static KivoDeviceInfo Current();
  // Tests and other platforms replace the source; an empty function restores the host's.
  static void SetSource(std::function<KivoDeviceInfo()> source);
};

}  // namespace kivo
