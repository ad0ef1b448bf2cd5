/*
 * Keeps the login record's two tokens encrypted in storage. ToStoredText seals each token under
 * the key store's key and writes the record as JSON, with the user id in plain text;
 * FromStoredText reverses this. Both sides must build the same place text for a field, or the
 * value does not open. A token that cannot be sealed or opened becomes empty while the rest of the
 * record is kept.
 */
#include "core/platform/LoginTokenCipher.h"

#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>

#include "core/platform/PlatformModels.h"
#include "platform/crypto/SecretBox.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"

namespace kivo {
namespace {

std::mutex g_mutex;
std::shared_ptr<engine::IKeyStore> g_store;

std::optional<engine::SecretKey> Key() {
  // The shared pointer keeps this store alive even if SetKeyStore replaces it during the key
  // request.
  auto store = LoginTokenCipher::KeyStore();
  return store->GetOrCreateKey(LoginTokenCipher::kKeyName);
}

// These names are JSON keys and, through Place, part of what a sealed value is bound to. Renaming
// one makes the tokens already stored under it unreadable.
constexpr const char* kAuthToken = "_authToken";
constexpr const char* kKivoUserId = "_kivoUserId";
constexpr const char* kDeviceToken = "_deviceToken";

std::string Place(const char* field) {
  return "kivo_platform_" + std::string(UserLoginData::kTypeName) + "." + field;
}

}  // namespace

void LoginTokenCipher::SetKeyStore(std::shared_ptr<engine::IKeyStore> store) {
  std::lock_guard lock(g_mutex);
  // Setting null brings the default file store back at the next KeyStore call.
  g_store = std::move(store);
}

std::shared_ptr<engine::IKeyStore> LoginTokenCipher::KeyStore() {
  std::lock_guard lock(g_mutex);
  if (!g_store) {
    auto folder = std::filesystem::path(engine::Application::persistentDataPath()) / "keystore";
    g_store = std::make_shared<engine::FileKeyStore>(folder);
  }
  return g_store;
}

std::optional<std::string> LoginTokenCipher::Seal(std::string_view token, std::string_view place) {
  auto key = Key();
  if (!key) return std::nullopt;
  return std::string(kPrefix) + engine::SecretBox::ToBase64(engine::SecretBox::Seal(*key, token, place));
}

std::optional<std::string> LoginTokenCipher::Open(std::string_view sealed, std::string_view place) {
  // This also guarantees that the text is at least as long as the prefix, which the substr below
  // relies on.
  if (!IsSealed(sealed)) return std::nullopt;
  auto bytes = engine::SecretBox::FromBase64(sealed.substr(kPrefix.size()));
  if (!bytes) return std::nullopt;
  // Asked for last, so malformed text never causes a key to be created.
  auto key = Key();
  if (!key) return std::nullopt;
  return engine::SecretBox::Open(*key, *bytes, place);
}

std::string UserLoginData::ToStoredText() const {
  bool lost = false;
  auto seal = [&lost](const std::string& token, const char* field) -> std::string {
    // An empty token is stored as an empty string, so a record without tokens needs no key.
    if (token.empty()) return "";
    auto sealed = LoginTokenCipher::Seal(token, Place(field));
    if (!sealed) lost = true;
    return sealed.value_or("");
  };
  nlohmann::json j = {{kAuthToken, seal(AuthToken, kAuthToken)},
                      {kKivoUserId, KivoUserID},
                      {kDeviceToken, seal(DeviceToken, kDeviceToken)}};
  if (lost) engine::Log::Error("[Kivo-Platform] The key store is not available: the login tokens are not stored.");
  return j.dump();
}

// needsResave is only ever set to true here, so the caller has to start it at false.
std::optional<UserLoginData> UserLoginData::FromStoredText(std::string_view text, bool& needsResave) {
  auto j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  UserLoginData d;
  bool ok = true;
  // A missing or null field reads as empty, but a field of another type makes the whole record
  // invalid.
  auto text_of = [&](const char* key) -> std::string {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return "";
    if (!it->is_string()) {
      ok = false;
      return "";
    }
    return it->get<std::string>();
  };
  auto open = [&](const char* field) -> std::string {
    std::string stored = text_of(field);
    if (stored.empty()) return "";
    if (!LoginTokenCipher::IsSealed(stored)) {
      needsResave = true;  // written in the clear by an earlier version
      return stored;
    }
    auto plain = LoginTokenCipher::Open(stored, Place(field));
    if (!plain) {
      engine::Log::Error(std::string("[Kivo-Platform] A stored login token (") + field +
                         ") could not be decrypted; it is treated as absent.");
      return "";
    }
    return *plain;
  };
  d.AuthToken = open(kAuthToken);
  d.KivoUserID = text_of(kKivoUserId);
  d.DeviceToken = open(kDeviceToken);
  if (!ok) return std::nullopt;
  return d;
}

}  // namespace kivo
