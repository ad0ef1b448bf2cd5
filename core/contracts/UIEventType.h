/*
 * Gives the UI events their numbers and, in a parallel array, the same names as text.
 */
#pragma once

#include <array>
#include <string_view>

namespace kivo {

// The UI events; the numbers are fixed.
enum class UIEventType {
  None = 0,
  OnSettingsButtonClicked = 1,
  OnSoundButtonClicked = 2,
  OnVibrationButtonClicked = 3,
  OnGDPRButtonClicked = 4,
  OnNoAdsButtonClicked = 5,
  OnRestorePurchaseButtonClicked = 6,
  OnShopButtonClicked = 7,
  OnGiftButtonClicked = 8,
  OnChallengesButtonClicked = 9,
  OnRankingButtonClicked = 10,
  OnOpenPopup = 11,
  OnRateUsButtonClicked = 12,
  OnGameOver = 13,
  OnRewardedAdButtonClicked = 14,
  OnConsentPopupOpened = 15,
};

// Indexed by the enum's value, so the order must follow the numbers, which run from 0 to 15
// without a gap: OnGameOver is 13 and its name sits at index 13. A new event needs both entries
// and a larger array size.
inline constexpr std::array<std::string_view, 16> kUIEventTypeNames = {
    "None",
    "OnSettingsButtonClicked",
    "OnSoundButtonClicked",
    "OnVibrationButtonClicked",
    "OnGDPRButtonClicked",
    "OnNoAdsButtonClicked",
    "OnRestorePurchaseButtonClicked",
    "OnShopButtonClicked",
    "OnGiftButtonClicked",
    "OnChallengesButtonClicked",
    "OnRankingButtonClicked",
    "OnOpenPopup",
    "OnRateUsButtonClicked",
    "OnGameOver",
    "OnRewardedAdButtonClicked",
    "OnConsentPopupOpened",
};

}  // namespace kivo
