/*
 * Fills a buffer from libsodium's generator and spells it as lowercase hex, plain or in UUID form.
 * Both functions initialise the library themselves, so they can be called in any order.
 */
#include "platform/crypto/SecureRandom.h"

#include <sodium.h>

#include <array>
#include <stdexcept>
#include <vector>

namespace engine {
namespace {

void EnsureSodium() {
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
}

constexpr char kHex[] = "0123456789abcdef";

}  // namespace

std::string SecureRandom::NewUuid() {
  EnsureSodium();
  std::array<uint8_t, 16> b{};
  randombytes_buf(b.data(), b.size());
  // Only the high four bits are fixed: 0xa7 becomes 0x47, so the third group starts with 4.
  b[6] = static_cast<uint8_t>((b[6] & 0x0f) | 0x40);  // version 4
  b[8] = static_cast<uint8_t>((b[8] & 0x3f) | 0x80);  // RFC 4122 variant
  std::string out;
  out.reserve(36);
  for (size_t i = 0; i < b.size(); ++i) {
    // Hyphens before bytes 4, 6, 8 and 10 give groups of 8, 4, 4, 4 and 12 digits, 36 characters
    // in all.
    if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
    out.push_back(kHex[b[i] >> 4]);
    out.push_back(kHex[b[i] & 0x0f]);
  }
  return out;
}

std::string SecureRandom::Hex(size_t bytes) {
  EnsureSodium();
  std::vector<uint8_t> b(bytes);
  randombytes_buf(b.data(), b.size());
  std::string out;
  out.reserve(bytes * 2);
  for (uint8_t v : b) {
    out.push_back(kHex[v >> 4]);
    out.push_back(kHex[v & 0x0f]);
  }
  return out;
}

}  // namespace engine
