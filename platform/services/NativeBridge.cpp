/*
 * Keeps native classes and static values in maps by name, and turns lookups and method calls by
 * name into calls on NativeObject instances. A caller typically reads the current activity with
 * GetStatic, passes it to NewObject, and calls methods on the result through Call or its typed
 * wrappers. Failures surface as NativeError. The bridge's mutex guards only the two maps, so
 * constructors and object methods run outside it. The advertising-id class installed at the end
 * has its own state and mutex, shared by its objects.
 */
#include "platform/services/NativeBridge.h"

namespace services {
namespace {

// Empty until Current or Reset fills it. The slot has no lock of its own.
std::unique_ptr<NativeBridge>& Slot() {
  static std::unique_ptr<NativeBridge> bridge;
  return bridge;
}

// Exists to be handed to constructors as an argument; calling any method on it throws.
class ActivityObject final : public NativeObject {
 public:
  ActivityObject() : NativeObject(NativeBridge::kPlayerClass) {}
  NativeValue Call(std::string_view method, const std::vector<NativeValue>&) override {
    throw NativeError("no method " + std::string(method) + " on the current activity");
  }
};

// Holds the mutex by reference, so whoever creates the object must keep the mutex alive as long as
// the object.
class AdvertisingIdPlugin : public NativeObject {
 public:
  AdvertisingIdPlugin(std::string className, std::shared_ptr<AdvertisingIdPluginStandIn::State> state, std::mutex& m)
      : NativeObject(std::move(className)), _state(std::move(state)), _mutex(m) {}

  NativeValue Call(std::string_view method, const std::vector<NativeValue>&) override {
    std::lock_guard lock(_mutex);
    auto& s = *_state;
    if (method == "getAdId") {
      // Throws before fetchStarted is set, so after a failed first fetch the polls keep answering
      // false.
      if (s.failFetch) throw NativeError("advertising id service unavailable");
      s.fetchStarted = true;
      return {};
    }
    if (method == "idfaReturned") {
      // Polls count even before the fetch starts. With readyAfterPolls at 3 and getAdId called
      // first, the answers are false, false, true; a negative value keeps it false.
      ++s.polls;
      return s.fetchStarted && s.readyAfterPolls >= 0 && s.polls >= s.readyAfterPolls;
    }
    if (method == "returnIDFA") return s.id;
    if (method == "isLimitAdTrackingEnabled") return s.limitAdTracking;
    throw NativeError("no method " + std::string(method) + " on " + ClassName());
  }

 private:
  std::shared_ptr<AdvertisingIdPluginStandIn::State> _state;
  std::mutex& _mutex;
};

// Text form of a value for the call records. Strings are quoted, so the text "null" stays distinct
// from a null value; quotes inside a string are not escaped.
std::string Describe(const NativeValue& v) {
  struct {
    std::string operator()(std::monostate) const { return "null"; }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(int32_t i) const { return std::to_string(i); }
    std::string operator()(int64_t i) const { return std::to_string(i); }
    std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
    std::string operator()(const std::shared_ptr<NativeObject>& o) const { return o ? o->ClassName() : "null"; }
  } visitor;
  return std::visit(visitor, v);
}

std::string DescribeArgs(const std::vector<NativeValue>& args) {
  std::string out;
  // An empty `out` marks the first argument, which works because no description is empty: true and
  // 5 give "true, 5".
  for (const auto& a : args) out += (out.empty() ? "" : ", ") + Describe(a);
  return out;
}

}  // namespace

NativeBridge::NativeBridge() {
  _statics[std::string(kPlayerClass) + ".currentActivity"] =
      std::shared_ptr<NativeObject>(std::make_shared<ActivityObject>());
}

NativeBridge& NativeBridge::Current() {
  // Creates the bridge on first use. Reset destroys the previous bridge, so a reference obtained
  // here must not be kept across it.
  if (!Slot()) Reset();
  return *Slot();
}

void NativeBridge::Reset() {
  Slot() = std::make_unique<NativeBridge>();
}

void NativeBridge::RegisterClass(const std::string& className, Constructor constructor) {
  std::lock_guard lock(_mutex);
  // Registering a name again replaces its constructor; objects already made are unaffected.
  _classes[className] = std::move(constructor);
}

void NativeBridge::SetStaticField(const std::string& className, const std::string& field, NativeValue value) {
  std::lock_guard lock(_mutex);
  _statics[className + "." + field] = std::move(value);
}

NativeValue NativeBridge::GetStatic(const std::string& className, const std::string& field) {
  // Recorded before the lookup, so a read of an unknown field shows up in the calls too.
  _calls.Add("GetStatic " + className + "." + field);
  std::lock_guard lock(_mutex);
  auto it = _statics.find(className + "." + field);
  if (it == _statics.end()) throw NativeError("no static field " + field + " on " + className);
  return it->second;
}

std::shared_ptr<NativeObject> NativeBridge::NewObject(const std::string& className,
                                                      const std::vector<NativeValue>& args) {
  _calls.Add("NewObject " + className + "(" + DescribeArgs(args) + ")");
  Constructor ctor;
  {
    std::lock_guard lock(_mutex);
    auto it = _classes.find(className);
    if (it == _classes.end()) throw NativeError("class not found: " + className);
    // Copied so that it can run after the lock is released: a constructor that calls back into the
    // bridge would otherwise block on the same mutex.
    ctor = it->second;
  }
  return ctor(args);
}

NativeValue NativeBridge::Call(const std::shared_ptr<NativeObject>& object, std::string_view method,
                               const std::vector<NativeValue>& args) {
  // Checked first because the record needs the object's class name; a call on a null object
  // therefore leaves no record.
  if (!object) throw NativeError("call of " + std::string(method) + " on a null object");
  _calls.Add("Call " + object->ClassName() + "." + std::string(method) + "(" + DescribeArgs(args) + ")");
  return object->Call(method, args);
}

bool NativeBridge::CallBool(const std::shared_ptr<NativeObject>& object, std::string_view method) {
  auto v = Call(object, method);
  // Only a real boolean passes; an integer 1 is not converted and ends in the error below.
  if (auto* b = std::get_if<bool>(&v)) return *b;
  throw NativeError(std::string(method) + " did not answer a boolean");
}

std::string NativeBridge::CallString(const std::shared_ptr<NativeObject>& object, std::string_view method) {
  auto v = Call(object, method);
  if (auto* s = std::get_if<std::string>(&v)) return *s;
  // A null answer becomes an empty string, so callers cannot tell the two apart.
  if (std::holds_alternative<std::monostate>(v)) return {};
  throw NativeError(std::string(method) + " did not answer a text");
}

std::shared_ptr<AdvertisingIdPluginStandIn::State> AdvertisingIdPluginStandIn::Install(NativeBridge& bridge,
                                                                                       const std::string& className) {
  auto state = std::make_shared<State>();
  auto mutex = std::make_shared<std::mutex>();
  // The registered constructor captures the state and mutex, so every object it makes shares the
  // same poll count and fetch flag as the returned state.
  bridge.RegisterClass(className, [className, state, mutex](const std::vector<NativeValue>& args) {
    if (args.size() != 1 || !std::holds_alternative<std::shared_ptr<NativeObject>>(args[0]))
      throw NativeError(className + " takes the current activity");
    // The mutex lives as long as the constructor and the objects it made.
    struct Plugin final : AdvertisingIdPlugin {
      // The base is initialized before `keep`, so `*m` is read before `m` is moved from.
      Plugin(std::string c, std::shared_ptr<State> s, std::shared_ptr<std::mutex> m)
          : AdvertisingIdPlugin(std::move(c), std::move(s), *m), keep(std::move(m)) {}
      std::shared_ptr<std::mutex> keep;
    };
    return std::shared_ptr<NativeObject>(std::make_shared<Plugin>(className, state, mutex));
  });
  return state;
}

}  // namespace services
