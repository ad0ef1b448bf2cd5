#pragma once

#include <string_view>

#include "platform/engine/JsonFields.h"

namespace engine {

// The value of a JSON text, equal to Json::parse(text) member for member (a repeated key keeps its first
// place and its last value), with the same exception on a malformed text. Each object and list is made
// once at its final size: growing them member by member copied whole finished subtrees.
Json ParseJsonDocument(std::string_view text);

}  // namespace engine
