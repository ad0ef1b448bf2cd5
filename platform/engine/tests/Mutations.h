#pragma once

#include <algorithm>
#include <random>
#include <string>

namespace engine {

// The bounded random-mutation checks of every layer's decoders: this many inputs each, from a fixed seed.
inline constexpr int kMutationCount = 3000;

// One to four random edits of `bytes`: a byte changed, inserted or removed, a cut, a stretch repeated.
inline std::string Mutate(std::string bytes, std::mt19937& random) {
  std::uniform_int_distribution<int> edits(1, 4), kind(0, 4), byte(0, 255);
  for (int e = edits(random); e > 0; --e) {
    const size_t size = bytes.size();
    if (size == 0) {
      bytes.push_back(static_cast<char>(byte(random)));
      continue;
    }
    std::uniform_int_distribution<size_t> at(0, size - 1);
    switch (kind(random)) {
      case 0:
        bytes[at(random)] = static_cast<char>(byte(random));
        break;
      case 1:
        bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at(random)), static_cast<char>(byte(random)));
        break;
      case 2:
        bytes.erase(at(random), 1);
        break;
      case 3:
        bytes.resize(at(random));
        break;
      default: {
        const size_t from = at(random);
        bytes.insert(from, bytes.substr(from, std::min<size_t>(16, size - from)));
        break;
      }
    }
  }
  return bytes;
}

}  // namespace engine
