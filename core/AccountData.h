/*
 * Defines three small records kept in the player preferences, each under its own key. In each,
 * Bind names the stored fields, DefaultData builds a fresh default record, and StoreDefaultData
 * writes such a record out. A default-constructed object is not the default record: its members
 * start at zero, false or empty.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/Fields.h"

namespace kivo {

// Small player settings, stored under "player_data"; the UI module's result screen writes it.
class PlayerData {
 public:
  static constexpr std::string_view storageKey = "player_data";

  PlayerData() = default;
  // The rating comes in as a whole number and is kept as a float, because it later moves in half
  // steps.
  PlayerData(int32_t best, int32_t level, bool soundOn, bool vibrationOn, int32_t rating)
      : bestScore(best),
        currentLevel(level),
        mmr(static_cast<float>(rating)),
        isSoundOn(soundOn),
        isVibrationOn(vibrationOn) {}

  // The limit is tested before the step: 99.5 rises to 100 and then stays there.
  void IncreaseMMR() {
    if (mmr < 100.0f) mmr += 0.5f;
  }
  // Stops at 5, which is also the default rating, so a new player's rating cannot drop. A value
  // already below 5 is left as it is, not raised.
  void ReduceMMR() {
    if (mmr > 5.0f) mmr -= 0.5f;
  }

  void Bind(engine::Fields& f) {
    f("bestScore", bestScore);
    f("currentLevel", currentLevel);
    f("mmr", mmr);
    f("isSoundOn", isSoundOn);
    f("isVibrationOn", isVibrationOn);
  }
  // Each call makes a new object, so a caller may change it freely. The defaults are level 1,
  // sound and vibration on, and rating 5.
  static std::shared_ptr<PlayerData> DefaultData() { return std::make_shared<PlayerData>(0, 1, true, true, 5); }
  static void StoreDefaultData();

  int32_t bestScore = 0;
  int32_t currentLevel = 0;
  float mmr = 0.0f;
  bool isSoundOn = false;
  bool isVibrationOn = false;
};

// Stored under "public_account_data"; the consent popup's data-collection switch writes `collectData`.
class PublicAccountData {
 public:
  static constexpr std::string_view storageKey = "public_account_data";

  PublicAccountData() = default;
  PublicAccountData(std::string name, std::string country, bool collect)
      : playerName(std::move(name)), countryCode(std::move(country)), collectData(collect) {}

  void Bind(engine::Fields& f) {
    f("playerName", playerName);
    f("countryCode", countryCode);
    f("collectData", collectData);
  }
  // Data collection is on in the default record, although the bare member starts as false.
  static std::shared_ptr<PublicAccountData> DefaultData() {
    return std::make_shared<PublicAccountData>("default player", "UK", true);
  }
  static void StoreDefaultData();

  std::string playerName;
  std::string countryCode;
  bool collectData = false;
};

// Stored under "private_account_data"; only its defaults are ever written.
class PrivateAccountData {
 public:
  static constexpr std::string_view storageKey = "private_account_data";

  PrivateAccountData() = default;
  explicit PrivateAccountData(std::string address) : email(std::move(address)) {}

  void Bind(engine::Fields& f) { f("email", email); }
  static std::shared_ptr<PrivateAccountData> DefaultData() { return std::make_shared<PrivateAccountData>(""); }
  static void StoreDefaultData();

  std::string email;
};

}  // namespace kivo
