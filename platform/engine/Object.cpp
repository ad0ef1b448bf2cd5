/*
 * Hands each object a process-unique id and a handle that its destructor empties.
 */
#include "platform/engine/Object.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<int64_t> g_nextId{1};
}

Object::Object() : _id(g_nextId.fetch_add(1)), _handle(std::make_shared<ObjectHandle>(ObjectHandle{this})) {}

Object::~Object() { Invalidate(); }

}  // namespace engine
