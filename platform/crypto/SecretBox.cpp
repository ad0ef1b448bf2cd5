/*
 * Seals and opens small byte strings with libsodium and converts them to and from base64 text.
 * Seal puts the random nonce in front of its output, so Open needs just the key, the sealed bytes
 * and the same associated data. That data is authenticated but not stored, so the caller must
 * supply it again. Functions that call into libsodium for keys, sealing or text conversion
 * initialise it first, so callers need no setup step.
 */
#include "platform/crypto/SecretBox.h"

#include <sodium.h>

#include <stdexcept>
#include <vector>

namespace engine {
namespace {

void EnsureSodium() {
  // sodium_init is thread-safe and idempotent; below 0 the library cannot work at all.
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
}

// The result is not zero-terminated, so the view's size must travel with it.
const unsigned char* Bytes(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

}  // namespace

SecretKey::~SecretKey() {
  // sodium_memzero is used because a plain memset just before destruction may be optimised away.
  sodium_memzero(_bytes.data(), _bytes.size());
}

SecretKey SecretKey::Random() {
  EnsureSodium();
  SecretKey key;
  // Writes 32 bytes, the key size of this cipher, so kSize must stay 32.
  crypto_aead_xchacha20poly1305_ietf_keygen(key.data());
  return key;
}

std::string SecretBox::Seal(const SecretKey& key, std::string_view plaintext, std::string_view associatedData) {
  EnsureSodium();
  constexpr size_t nonceSize = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
  // Nonce 24, text, tag 16: a 9-byte text makes 49 bytes in all.
  std::string out(nonceSize + plaintext.size() + crypto_aead_xchacha20poly1305_ietf_ABYTES, '\0');
  auto* nonce = reinterpret_cast<unsigned char*>(out.data());
  randombytes_buf(nonce, nonceSize);
  unsigned long long written = 0;
  crypto_aead_xchacha20poly1305_ietf_encrypt(nonce + nonceSize, &written, Bytes(plaintext), plaintext.size(),
                                             Bytes(associatedData), associatedData.size(), nullptr, nonce, key.data());
  out.resize(nonceSize + written);
  return out;
}

std::optional<std::string> SecretBox::Open(const SecretKey& key, std::string_view sealed,
                                           std::string_view associatedData) {
  EnsureSodium();
  constexpr size_t nonceSize = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
  constexpr size_t tagSize = crypto_aead_xchacha20poly1305_ietf_ABYTES;
  // Below 40 bytes the subtraction on the next line would wrap to a huge size. Exactly 40 is valid
  // and holds an empty text.
  if (sealed.size() < nonceSize + tagSize) return std::nullopt;
  std::string plain(sealed.size() - nonceSize - tagSize, '\0');
  unsigned long long written = 0;
  const auto* nonce = Bytes(sealed);
  // The length passed covers ciphertext and tag together. A nonzero result means the tag did not
  // match, and no plaintext is returned.
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char*>(plain.data()), &written, nullptr,
                                                 nonce + nonceSize, sealed.size() - nonceSize, Bytes(associatedData),
                                                 associatedData.size(), nonce, key.data()) != 0) {
    return std::nullopt;
  }
  plain.resize(written);
  return plain;
}

std::string SecretBox::ToBase64(std::string_view bytes) {
  EnsureSodium();
  constexpr int variant = sodium_base64_VARIANT_ORIGINAL;
  // The length counts a terminating zero: 8 bytes give 12 characters plus 1, so 13.
  std::string out(sodium_base64_encoded_len(bytes.size(), variant), '\0');
  sodium_bin2base64(out.data(), out.size(), Bytes(bytes), bytes.size(), variant);
  out.resize(out.size() - 1);  // the terminating zero
  return out;
}

std::optional<std::string> SecretBox::FromBase64(std::string_view text) {
  EnsureSodium();
  // An upper bound for the decoded size; the extra 3 cover a length that is not a multiple of 4,
  // lost in the division.
  std::string out(text.size() / 4 * 3 + 3, '\0');
  size_t written = 0;
  const char* end = nullptr;
  // Because an end pointer is passed, decoding may stop early without an error, so the end must
  // also equal the end of the text.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), nullptr,
                        &written, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size()) {
    return std::nullopt;
  }
  out.resize(written);
  return out;
}

}  // namespace engine
