#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/services/CallLog.h"

namespace services {

class NativeObject;

using NativeValue = std::variant<std::monostate, bool, int32_t, int64_t, std::string, std::shared_ptr<NativeObject>>;

// What the native side throws: an unknown class, field or method, or a failure inside a call.
class NativeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An object of a native class, called by method name.
class NativeObject {
 public:
  explicit NativeObject(std::string className) : _className(std::move(className)) {}
  virtual ~NativeObject() = default;
  const std::string& ClassName() const { return _className; }
  virtual NativeValue Call(std::string_view method, const std::vector<NativeValue>& args) = 0;

 private:
  std::string _className;
};

// Stand-in of the platform's bridge to native code: classes by their fully qualified names, static
// fields, objects made with constructor arguments and methods called by name. Native classes are
// registered by whoever plays the native side (tests, the app); every call is recorded.
class NativeBridge {
 public:
  using Constructor = std::function<std::shared_ptr<NativeObject>(const std::vector<NativeValue>& args)>;

  NativeBridge();

  static NativeBridge& Current();
  // A fresh bridge with only the player class and its current activity.
  static void Reset();

  void RegisterClass(const std::string& className, Constructor constructor);
  void SetStaticField(const std::string& className, const std::string& field, NativeValue value);
  NativeValue GetStatic(const std::string& className, const std::string& field);
  std::shared_ptr<NativeObject> NewObject(const std::string& className, const std::vector<NativeValue>& args = {});
  NativeValue Call(const std::shared_ptr<NativeObject>& object, std::string_view method,
                   const std::vector<NativeValue>& args = {});
  bool CallBool(const std::shared_ptr<NativeObject>& object, std::string_view method);
  std::string CallString(const std::shared_ptr<NativeObject>& object, std::string_view method);

  std::vector<std::string> Calls() const { return _calls.Calls(); }
  size_t CallCount(std::string_view prefix) const { return _calls.Count(prefix); }

  // The player class the bridge starts with, and its "currentActivity" field.
  static constexpr const char* kPlayerClass = "com.kivo.player.PlayerActivity";

 private:
  std::mutex _mutex;
  std::map<std::string, Constructor, std::less<>> _classes;
  std::map<std::string, NativeValue, std::less<>> _statics;  // "class.field"
  CallLog _calls;
};

// Stand-in of the publisher's advertising-id plugin. Every object of the class shares one state, as
// the real plugin keeps its fetch in state shared by all its objects.
class AdvertisingIdPluginStandIn {
 public:
  struct State {
    std::string id = "6f1c2b7e-4d3a-4e5f-9a8b-0c1d2e3f4a5b";
    bool limitAdTracking = false;
    int readyAfterPolls = 1;  // "idfaReturned" answers true from this poll on; -1: never
    bool failFetch = false;   // "getAdId" throws
    int polls = 0;
    bool fetchStarted = false;
  };
  // Registers the class under `className` on `bridge`; returns the shared state to script and inspect.
  static std::shared_ptr<State> Install(NativeBridge& bridge, const std::string& className);
};

}  // namespace services
