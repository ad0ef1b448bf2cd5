#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <string_view>

#include "platform/engine/JsonFields.h"

namespace engine {

// The value of a JSON text, equal to Json::parse(text) member for member (a repeated key keeps its first
// place and its last value), with the same exception on a malformed text; nothing once objects and lists
// nest deeper than `maxNesting` (the text is read no further). Each object and list is made once at its
// final size: growing them member by member copied whole finished subtrees.
std::optional<Json> ParseJsonDocument(std::string_view text, size_t maxNesting = std::numeric_limits<size_t>::max());

}  // namespace engine
