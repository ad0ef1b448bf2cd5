#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/contracts/AdTypes.h"
#include "platform/engine/Fields.h"

namespace kivo {

// Per-format ad statistics for the ad module's keywords and rules, stored under "advertisement_data".
// The ad module may change it from SDK threads: every value is read and written under the record's lock,
// and each change is written by the main thread (Save posts the write).
class AdvertisementData {
 public:
  static constexpr std::string_view storageKey = "advertisement_data";
  enum class AdType { RewardedAd = 0, InterstitialAd = 1, BannerAd = 2 };
  static std::string_view AdTypeName(AdType type);

  // Reading: 0, false and empty texts.
  AdvertisementData() = default;
  // The stored defaults: the given priorities, prices -1, request states true.
  AdvertisementData(int32_t rewardedPriority, int32_t interstitialPriority, int32_t bannerPriority);
  AdvertisementData(const AdvertisementData&) = delete;
  AdvertisementData& operator=(const AdvertisementData&) = delete;

  void SetPriority(AdType type, std::optional<int32_t> priority);
  bool HasPriority(AdType type) const { return GetPriorty(type) > 0; }
  int32_t GetPriorty(AdType type) const;
  void SetLastNetwork(AdType type, const std::string& name);
  bool HasLastNetwork(AdType type) const { return !GetLastNetwork(type).empty(); }
  std::string GetLastNetwork(AdType type) const;
  void SetLastApproxPrice(AdType type, double price);
  bool HasLastApproxPrice(AdType type) const { return GetLastApproxPrice(type) != -1; }
  int32_t GetLastApproxPrice(AdType type) const;
  void IncrementAdImpressionCount(AdType type);
  void SetAdImpressionCount(AdType type, int32_t count);
  int32_t GetAdImpressionCount(AdType type) const;
  void SetLastAdRequestStatus(AdType type, bool status);
  bool GetLastAdRequestStatus(AdType type) const;
  bool HasCTR(AdType type) const;
  float GetCTR(AdType type) const;

  double AdRevenue() const;
  int32_t InterstitialSeen() const;
  int32_t RewardedSeen() const;
  int32_t BannerSeen() const;
  int32_t InterstitialClicked() const;
  int32_t RewardedClicked() const;
  int32_t BannerClicked() const;
  double RevenueOf(AdType type) const;

  // The counting handlers the data module subscribes to the ad module.
  void OnImpressionDataEvent(const AdImpressionData& data);
  void OnBannerAdClicked(bool success, const std::string& adUnitId);
  void OnInterstitialAdClicked(const std::string& context, const std::string& adUnitId);
  void OnRewardedAdClicked(const std::string& context, const std::string& adUnitId);

  // A new session forgets the last prices (the caller writes the record).
  void ResetLastApproxPrices();
  // Posts the write of the data module's ad store (then its republish) to the main thread.
  void Save();

  void Bind(engine::Fields& f);
  static std::shared_ptr<AdvertisementData> DefaultData() { return std::make_shared<AdvertisementData>(-1, -1, -1); }
  static void StoreDefaultData();

 private:
  struct Format {
    int32_t priority = 0;
    std::string lastNetwork;
    int32_t lastPrice = 0;
    int32_t impressionCount = 0;
    bool lastRequestStatus = false;
    double revenue = 0.0;
    int32_t seen = 0;
    int32_t clicked = 0;
  };
  Format* FormatOf(AdType type);
  const Format* FormatOf(AdType type) const;

  mutable std::mutex _mutex;
  Format _rewarded, _interstitial, _banner;
};

}  // namespace kivo
