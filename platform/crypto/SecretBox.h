#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A 256-bit secret key; wiped from memory when it goes away.
class SecretKey {
 public:
  static constexpr size_t kSize = 32;
  SecretKey() = default;
  explicit SecretKey(const std::array<uint8_t, kSize>& bytes) : _bytes(bytes) {}
  SecretKey(const SecretKey&) = default;
  SecretKey& operator=(const SecretKey&) = default;
  ~SecretKey();

  const uint8_t* data() const { return _bytes.data(); }
  uint8_t* data() { return _bytes.data(); }
  static SecretKey Random();

 private:
  std::array<uint8_t, kSize> _bytes{};
};

// Authenticated encryption of small values (XChaCha20-Poly1305 with a random nonce per value).
// The associated data binds a value to where it is kept, so a value moved to another place fails to open.
class SecretBox {
 public:
  // nonce || ciphertext || tag.
  static std::string Seal(const SecretKey& key, std::string_view plaintext, std::string_view associatedData);
  // nullopt when the value was altered, belongs elsewhere or was sealed with another key.
  static std::optional<std::string> Open(const SecretKey& key, std::string_view sealed,
                                         std::string_view associatedData);

  // Standard base64 with padding, for keeping sealed values in text stores.
  static std::string ToBase64(std::string_view bytes);
  static std::optional<std::string> FromBase64(std::string_view text);
};

}  // namespace engine
