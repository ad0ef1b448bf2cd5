#pragma once

#include <cstddef>
#include <string>

namespace engine {

// Unpredictable values from the operating system's generator (ids, tokens); unlike engine::Random,
// never seeded and never repeated between runs.
class SecureRandom {
 public:
  // A random (version 4) identifier in the 36-character hyphenated form.
  static std::string NewUuid();
  // `bytes` random bytes as lowercase hex.
  static std::string Hex(size_t bytes);
};

}  // namespace engine
