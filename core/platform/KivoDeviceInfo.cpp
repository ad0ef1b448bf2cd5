/*
 * Supplies the device facts from a replaceable source or, when none is set, from the machine
 * itself. The host's answers are read once, on first need, and reused for the rest of the run.
 */
#include "core/platform/KivoDeviceInfo.h"

#include <sodium.h>
#include <sys/utsname.h>

#include <fstream>
#include <mutex>

namespace kivo {
namespace {

std::mutex g_mutex;
std::function<KivoDeviceInfo()> g_source;

// A stable id of this machine that does not reveal the machine id itself.
std::string HostIdentifier() {
  std::ifstream in("/etc/machine-id");
  std::string id;
  std::getline(in, id);
  // sodium_init returns 1 when the library is already initialised, so only a negative result
  // counts as failure.
  if (id.empty() || sodium_init() < 0) return "";
  unsigned char hash[16];
  crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(id.data()), id.size(),
                     reinterpret_cast<const unsigned char*>("kivo-idfv"), 9);
  char hex[sizeof hash * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, hash, sizeof hash);
  return hex;
}

KivoDeviceInfo Host() {
  KivoDeviceInfo info;
  info.deviceUniqueIdentifier = HostIdentifier();
  utsname u{};
  if (uname(&u) == 0) {
    info.operatingSystem = std::string(u.sysname) + " " + u.release;
    info.deviceModel = std::string(u.sysname) + " " + u.machine;
  }
  return info;
}

}  // namespace

KivoDeviceInfo KivoDeviceInfo::Current() {
  std::function<KivoDeviceInfo()> source;
  {
    // Copied so that the call below runs without the lock; a source that itself calls SetSource
    // would otherwise deadlock.
    std::lock_guard lock(g_mutex);
    source = g_source;
  }
  if (source) return source();
  static const KivoDeviceInfo host = Host();
  return host;
}

void KivoDeviceInfo::SetSource(std::function<KivoDeviceInfo()> source) {
  std::lock_guard lock(g_mutex);
  g_source = std::move(source);
}

}  // namespace kivo
