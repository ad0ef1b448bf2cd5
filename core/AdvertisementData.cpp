/*
 * Keeps statistics for rewarded, interstitial and banner ads in three parallel records guarded by
 * one mutex. Setters and event handlers change a record under the lock, release it, then call
 * Save, which queues the store's write on the main thread; getters copy a value out under the lock
 * and do any logging afterwards. Impression and click events feed the seen, clicked and revenue
 * totals, from which the click-through ratio is derived on demand. Bind maps the same fields to
 * their stored keys, and StoreDefaultData writes a default record straight to PlayerPrefs. Since
 * Bind takes the mutex too, it must not be reached while the lock is held.
 */
#include "core/AdvertisementData.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "core/DataManagerAccess.h"
#include "core/IDataManager.h"
#include "core/RecordJson.h"
#include "platform/engine/Log.h"
#include "platform/prefs/PlayerPrefs.h"

namespace kivo {
namespace {

// Makes an owning string because a string_view cannot be joined to a std::string with + in the log
// calls below.
std::string Name(AdvertisementData::AdType type) {
  return std::string(AdvertisementData::AdTypeName(type));
}
// Builds lines such as "[AD_DATA] Approx Price SET:BannerAd:100". Callers copy the value first and
// log outside the lock, so a slow log does not hold up other threads.
void Note(std::string_view what, AdvertisementData::AdType type, const std::string& value) {
  engine::Log::Info("[AD_DATA] " + std::string(what) + ":" + Name(type) + ":" + value);
}
const char* Bool(bool value) {
  return value ? "True" : "False";
}

// Prices travel as coarse buckets: steps of 0.025 for full-screen formats, 0.00625 for banners
// (halves round to the even neighbour).
int32_t ApproxPrice(AdvertisementData::AdType type, double price) {
  // Only an exact zero is below the smallest denormal, so this tests for "no price" and yields -1,
  // the mark HasLastApproxPrice looks for. A tiny positive price is not caught here and can still
  // round to bucket 0, which counts as a known price.
  if (std::fabs(price) < std::numeric_limits<double>::denorm_min()) return -1;
  // A banner price of 0.0011 gives 4.4, rounds to 4 and is returned as 100. The finer factor keeps
  // small banner prices apart that would share one bucket in the other formula.
  if (type == AdvertisementData::AdType::BannerAd)
    return static_cast<int32_t>(std::max(std::nearbyint(price * 4000), 0.0) * 25);
  // A price of 0.013 gives 2.6, rounds to 3 and is returned as 15. The max turns negative prices
  // into 0 rather than -1, so they do not read as missing.
  return static_cast<int32_t>(std::max(std::nearbyint(price * 200), 0.0) * 5);
}

}  // namespace

// The returned view points at a string literal, so it stays valid for the whole run and needs no
// owner.
std::string_view AdvertisementData::AdTypeName(AdType type) {
  switch (type) {
    case AdType::RewardedAd:
      return "RewardedAd";
    case AdType::InterstitialAd:
      return "InterstitialAd";
    case AdType::BannerAd:
      return "BannerAd";
  }
  // Reached only by a value cast from outside the enum; the switch names each declared type.
  return "Unknown";
}

AdvertisementData::AdvertisementData(int32_t rewardedPriority, int32_t interstitialPriority, int32_t bannerPriority) {
  // These two fields need other starting values than the member initializers give. Counters,
  // revenue and network names keep their zero or empty defaults.
  for (Format* f : {&_rewarded, &_interstitial, &_banner}) {
    f->lastPrice = -1;
    f->lastRequestStatus = true;
  }
  _rewarded.priority = rewardedPriority;
  _interstitial.priority = interstitialPriority;
  _banner.priority = bannerPriority;
}

// Returns an address inside this record and reads no field, so calling it without the lock is
// fine; reading or writing through the pointer needs _mutex. A value outside the enum gives null,
// which callers must test.
AdvertisementData::Format* AdvertisementData::FormatOf(AdType type) {
  switch (type) {
    case AdType::RewardedAd:
      return &_rewarded;
    case AdType::InterstitialAd:
      return &_interstitial;
    case AdType::BannerAd:
      return &_banner;
  }
  return nullptr;
}

const AdvertisementData::Format* AdvertisementData::FormatOf(AdType type) const {
  // The non-const overload only picks an address, so casting const away changes nothing, and the
  // result becomes const again on return.
  return const_cast<AdvertisementData*>(this)->FormatOf(type);
}

void AdvertisementData::SetPriority(AdType type, std::optional<int32_t> priority) {
  if (!FormatOf(type)) return;
  // An absent priority leaves the stored one as it was and queues no write.
  if (!priority) {
    engine::Log::Info("[AD_DATA] Start Prio SET:" + Name(type) + ": has no value");
    return;
  }
  {
    // The scope ends before Note and Save. The mutex is not recursive, so a write that reached
    // Bind while this lock was held would deadlock.
    std::lock_guard lock(_mutex);
    FormatOf(type)->priority = *priority;
  }
  Note("Start Prio SET", type, std::to_string(*priority));
  Save();
}

int32_t AdvertisementData::GetPriorty(AdType type) const {
  // -1 is also what an unknown type returns, without a log line. HasPriority treats it like 0, as
  // not set.
  int32_t value = -1;
  {
    std::lock_guard lock(_mutex);
    if (const Format* f = FormatOf(type))
      value = f->priority;
    else
      return value;
  }
  Note("Start Prio GET", type, std::to_string(value));
  return value;
}

void AdvertisementData::SetLastNetwork(AdType type, const std::string& name) {
  {
    std::lock_guard lock(_mutex);
    Format* f = FormatOf(type);
    if (!f) return;
    f->lastNetwork = name;
  }
  engine::Log::Info("[AD_DATA] Network name SET:" + Name(type) + ":" + name);
  Save();
}

std::string AdvertisementData::GetLastNetwork(AdType type) const {
  std::string name;
  {
    std::lock_guard lock(_mutex);
    const Format* f = FormatOf(type);
    if (!f) return name;
    name = f->lastNetwork;
  }
  engine::Log::Info("[AD_DATA] Network Name GET:" + Name(type) + ":" + name);
  return name;
}

void AdvertisementData::SetLastApproxPrice(AdType type, double price) {
  // Rounding needs no shared state, so it is done before the lock is taken.
  const int32_t value = ApproxPrice(type, price);
  {
    std::lock_guard lock(_mutex);
    Format* f = FormatOf(type);
    if (!f) return;
    f->lastPrice = value;
  }
  Note("Approx Price SET", type, std::to_string(value));
  Save();
}

int32_t AdvertisementData::GetLastApproxPrice(AdType type) const {
  int32_t value = 0;
  {
    std::lock_guard lock(_mutex);
    const Format* f = FormatOf(type);
    if (!f) return value;
    value = f->lastPrice;
  }
  Note("Approx Price GET", type, std::to_string(value));
  return value;
}

void AdvertisementData::IncrementAdImpressionCount(AdType type) {
  if (!FormatOf(type)) return;
  // Goes through the getter and the setter, so one increment logs both a GET and a SET line and
  // queues a save. This counter is separate from `seen`, which the impression event advances.
  SetAdImpressionCount(type, GetAdImpressionCount(type) + 1);
}

void AdvertisementData::SetAdImpressionCount(AdType type, int32_t count) {
  {
    std::lock_guard lock(_mutex);
    Format* f = FormatOf(type);
    if (!f) return;
    f->impressionCount = count;
  }
  Note("Impression Count SET", type, std::to_string(count));
  Save();
}

int32_t AdvertisementData::GetAdImpressionCount(AdType type) const {
  int32_t value = 0;
  {
    std::lock_guard lock(_mutex);
    const Format* f = FormatOf(type);
    if (!f) return value;
    value = f->impressionCount;
  }
  Note("Impression Count GET", type, std::to_string(value));
  return value;
}

void AdvertisementData::SetLastAdRequestStatus(AdType type, bool status) {
  {
    std::lock_guard lock(_mutex);
    Format* f = FormatOf(type);
    if (!f) return;
    f->lastRequestStatus = status;
  }
  Note("Last Request Status SET", type, Bool(status));
  Save();
}

bool AdvertisementData::GetLastAdRequestStatus(AdType type) const {
  // An unknown type reports success, the same state the stored defaults start with.
  bool value = true;
  {
    std::lock_guard lock(_mutex);
    const Format* f = FormatOf(type);
    if (!f) return value;
    value = f->lastRequestStatus;
  }
  Note("Last Request Status GET", type, Bool(value));
  return value;
}

bool AdvertisementData::HasCTR(AdType type) const {
  std::lock_guard lock(_mutex);
  const Format* f = FormatOf(type);
  return f && f->seen != 0;
}

// Rounds the ratio down to a fixed step, so callers see one of eight values. With 3 clicks in 40
// views the ratio is 0.075, which lies between 0.05 and 0.1 and returns 0.05.
float AdvertisementData::GetCTR(AdType type) const {
  int32_t seen = 0, clicked = 0;
  {
    std::lock_guard lock(_mutex);
    const Format* f = FormatOf(type);
    if (!f) return 0.0f;
    seen = f->seen;
    clicked = f->clicked;
  }
  // Without this test 0/0 would be NaN, fail each comparison below and come out as the top step,
  // 0.5. HasCTR tells "no views yet" from a real ratio of 0.
  if (seen == 0) return 0.0f;
  static constexpr std::array<float, 8> kBounds = {0.0f, 0.02f, 0.05f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
  const float ratio = static_cast<float>(clicked) / static_cast<float>(seen);
  for (size_t i = 0; i + 1 < kBounds.size(); ++i)
    if (ratio < kBounds[i + 1]) return kBounds[i];
  // Ratios of 0.5 and above end here, including those over 1 when clicks outnumber views.
  return kBounds.back();
}

double AdvertisementData::AdRevenue() const {
  // One lock covers all three reads, so the sum cannot mix totals from before and after an
  // impression.
  std::lock_guard lock(_mutex);
  return _banner.revenue + _interstitial.revenue + _rewarded.revenue;
}

double AdvertisementData::RevenueOf(AdType type) const {
  std::lock_guard lock(_mutex);
  const Format* f = FormatOf(type);
  return f ? f->revenue : 0.0;
}

int32_t AdvertisementData::InterstitialSeen() const {
  std::lock_guard lock(_mutex);
  return _interstitial.seen;
}
int32_t AdvertisementData::RewardedSeen() const {
  std::lock_guard lock(_mutex);
  return _rewarded.seen;
}
int32_t AdvertisementData::BannerSeen() const {
  std::lock_guard lock(_mutex);
  return _banner.seen;
}
int32_t AdvertisementData::InterstitialClicked() const {
  std::lock_guard lock(_mutex);
  return _interstitial.clicked;
}
int32_t AdvertisementData::RewardedClicked() const {
  std::lock_guard lock(_mutex);
  return _rewarded.clicked;
}
int32_t AdvertisementData::BannerClicked() const {
  std::lock_guard lock(_mutex);
  return _banner.clicked;
}

void AdvertisementData::OnImpressionDataEvent(const AdImpressionData& data) {
  {
    std::lock_guard lock(_mutex);
    Format* f = nullptr;
    switch (data.AdFormat) {
      case AdFormat::Banner:
        f = &_banner;
        break;
      case AdFormat::Interstitial:
        f = &_interstitial;
        break;
      case AdFormat::Rewarded:
        f = &_rewarded;
        break;
    }
    // Other ad formats are dropped without a count or a save.
    if (!f) return;
    f->seen += 1;
    f->revenue += data.Revenue;
  }
  Save();
}

// Both arguments are ignored: each call counts as one click, whatever the flag says.
void AdvertisementData::OnBannerAdClicked(bool, const std::string&) {
  {
    std::lock_guard lock(_mutex);
    _banner.clicked += 1;
  }
  Save();
}

void AdvertisementData::OnInterstitialAdClicked(const std::string&, const std::string&) {
  {
    std::lock_guard lock(_mutex);
    _interstitial.clicked += 1;
  }
  Save();
}

void AdvertisementData::OnRewardedAdClicked(const std::string&, const std::string&) {
  {
    std::lock_guard lock(_mutex);
    _rewarded.clicked += 1;
  }
  Save();
}

void AdvertisementData::ResetLastApproxPrices() {
  std::lock_guard lock(_mutex);
  _banner.lastPrice = _rewarded.lastPrice = _interstitial.lastPrice = -1;
}

void AdvertisementData::Save() {
  // The task captures nothing and looks the manager up when it runs, so it does not depend on this
  // record still existing. If the manager or its ad store is absent by then, the write is dropped.
  PostToMainThread([] {
    auto* data = CurrentDataManager();
    if (!data) return;
    auto store = data->GetAdData();
    if (!store) return;
    store->SaveData();
    store->RequestData();
  });
}

// Writes directly under the storage key without going through the ad store or Save, replacing what
// was stored there.
void AdvertisementData::StoreDefaultData() {
  auto defaults = DefaultData();
  engine::PlayerPrefs::SetString(storageKey, record_json::Write(*defaults));
}

void AdvertisementData::Bind(engine::Fields& f) {
  // Held for the whole pass, so a record being written is one consistent snapshot. The strings
  // below are the stored keys; renaming one cuts the field off from data saved earlier.
  std::lock_guard lock(_mutex);
  f("rewardedPriority", _rewarded.priority);
  f("interstitialPriority", _interstitial.priority);
  f("bannerPriority", _banner.priority);
  f("lastRewardedNetwork", _rewarded.lastNetwork);
  f("lastInterstitialNetwork", _interstitial.lastNetwork);
  f("lastBannerNetwork", _banner.lastNetwork);
  f("lastRewardedPrice", _rewarded.lastPrice);
  f("lastInterstitialPrice", _interstitial.lastPrice);
  f("lastBannerPrice", _banner.lastPrice);
  f("rewardedImpressionCount", _rewarded.impressionCount);
  f("interstitialImpressionCount", _interstitial.impressionCount);
  f("bannerImpressionCount", _banner.impressionCount);
  f("lastRewardedRequestStatus", _rewarded.lastRequestStatus);
  f("lastInterstitialRequestStatus", _interstitial.lastRequestStatus);
  f("lastBannerRequestStatus", _banner.lastRequestStatus);
  f("bannerRevenue", _banner.revenue);
  f("interstitialRevenue", _interstitial.revenue);
  f("rewardedRevenue", _rewarded.revenue);
  f("bannerSeen", _banner.seen);
  f("interstitialSeen", _interstitial.seen);
  f("rewardedSeen", _rewarded.seen);
  f("bannerClicked", _banner.clicked);
  f("interstitialClicked", _interstitial.clicked);
  f("rewardedClicked", _rewarded.clicked);
}

}  // namespace kivo
