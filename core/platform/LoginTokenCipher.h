#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/crypto/KeyStore.h"

namespace kivo {

// Seals the stored login tokens with a key from the protected key store. A sealed value is
// "kv1:" + base64(nonce || ciphertext || tag); its place (record key and field) is the associated data,
// so a value copied into another field or record does not open.
class LoginTokenCipher {
 public:
  static constexpr std::string_view kPrefix = "kv1:";
  static constexpr std::string_view kKeyName = "kivo_platform_tokens";

  // The key store in use; by default a file store in "<persistent data>/keystore".
  static void SetKeyStore(std::shared_ptr<engine::IKeyStore> store);
  static std::shared_ptr<engine::IKeyStore> KeyStore();

  // nullopt when no key is available (the token is then not stored at all).
  static std::optional<std::string> Seal(std::string_view token, std::string_view place);
  // nullopt when the value does not open (altered, other key, other place).
  static std::optional<std::string> Open(std::string_view sealed, std::string_view place);
  static bool IsSealed(std::string_view value) { return value.substr(0, kPrefix.size()) == kPrefix; }
};

}  // namespace kivo
