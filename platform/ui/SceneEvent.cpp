/*
 * Reads, writes and carries out the calls a scene wires to an event. Bind settles which kind of
 * argument a call has from the member found in the data, and Invoke later uses that kind to choose
 * between the fixed argument and the event's own before sending the message to the target.
 */
#include "platform/ui/SceneEvent.h"

#include <cmath>
#include <limits>

#include "platform/engine/Log.h"

namespace engine {
namespace {
// Marks "no int read"; a file that holds this very value is taken as having no int.
constexpr int kNoInt = std::numeric_limits<int>::min();
const std::string kNoString = "\x1f(no argument)";
}  // namespace

void PersistentCall::Bind(Fields& f) {
  f("target", target);
  f("method", method);
  if (!f.IsReading()) {
    switch (argument) {
      case Argument::Int:
        f("int", intArgument);
        break;
      case Argument::Float:
        f("float", floatArgument);
        break;
      case Argument::String:
        f("string", stringArgument);
        break;
      case Argument::Bool:
        f("bool", boolArgument);
        break;
      case Argument::None:
        break;
    }
    return;
  }
  // Which argument member the file has decides the argument's kind.
  int i = kNoInt;
  float x = std::numeric_limits<float>::quiet_NaN();
  std::string s = kNoString;
  // A bool has no spare value to mark absence, so it is read twice from opposite starts. A present
  // member makes both equal; an absent one leaves them different.
  bool yes = true, no = false;
  f("int", i);
  f("float", x);
  f("string", s);
  f("bool", yes);
  f("bool", no);
  // With several members present the first in this order wins: int, float, string, bool. With
  // none, argument keeps its value.
  if (i != kNoInt) {
    argument = Argument::Int;
    intArgument = i;
  } else if (!std::isnan(x)) {
    argument = Argument::Float;
    floatArgument = x;
  } else if (s != kNoString) {
    argument = Argument::String;
    stringArgument = s;
  } else if (yes == no) {
    argument = Argument::Bool;
    boolArgument = yes;
  }
}

void PersistentCall::Invoke(const MessageArg& dynamic, std::string_view eventName) const {
  GameObject* o = target.get();
  if (!o) {
    Log::Error("[UI] " + std::string(eventName) + ": the target of '" + method + "' is missing or destroyed");
    return;
  }
  MessageArg arg = dynamic;
  switch (argument) {
    case Argument::Int:
      arg = intArgument;
      break;
    case Argument::Float:
      arg = floatArgument;
      break;
    case Argument::String:
      arg = stringArgument;
      break;
    case Argument::Bool:
      // Bools travel as 1 or 0, the same form SceneEvent::ToArg gives an event's own bool.
      arg = boolArgument ? 1 : 0;
      break;
    case Argument::None:
      break;
  }
  if (!o->SendMessage(method, arg)) {
    Log::Error("[UI] " + std::string(eventName) + ": no component of '" + o->name() + "' answers '" + method + "'");
  }
}

}  // namespace engine
