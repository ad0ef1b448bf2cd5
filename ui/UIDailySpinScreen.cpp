/*
 * Runs the daily prize wheel: it draws a prize, turns the wheel to it and then pays it out.
 * OnEnable rebuilds the slices from the payout specification. StartSpin settles the prize before
 * anything moves and works out the angle that leads to it, Update turns the wheel a little on each
 * call, and the last step calls PayOut. The drawn prizes wait in _drawn meanwhile, and spinning
 * blocks a second draw.
 */
#include "ui/UIDailySpinScreen.h"

#include <cmath>

#include "core/KivoExtensions.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "ui/UIScreenSupport.h"

namespace kivo {
namespace {

using engine::Log;

// Gives null when the catalog or the reward is missing, so the icon is then set without a sprite.
std::shared_ptr<engine::Sprite> RewardSprite(int32_t rewardID) {
  auto catalog = screens::Catalog();
  auto reward = catalog ? catalog->GetRewardItem(rewardID) : nullptr;
  return reward ? reward->RewardItemSprite() : nullptr;
}

std::string Fixed(float value) {
  return KivoExtensions::ToInvariantFixedPointString(value);
}

}  // namespace

// --- Prize entry and slice ---------------------------------------------------------------------------------

void UIDailySpinPrizeEntry::Bind(engine::Fields& f) {
  f("prizeIcon", prizeIcon);
  f("prizeAmount", prizeAmount);
  f("hiddenIcon", hiddenIcon);
}

void UIDailySpinPrizeEntry::Setup() {
  if (prizeIcon) prizeIcon->gameObject().SetActive(false);
  if (prizeAmount) prizeAmount->gameObject().SetActive(false);
  if (hiddenIcon) hiddenIcon->SetActive(true);
}

// Leaves the hidden icon alone, so a slice can show its prize this way; Reveal is the variant that
// also removes the cover.
void UIDailySpinPrizeEntry::Show(int32_t rewardID, int32_t amount) {
  if (prizeIcon) {
    prizeIcon->SetSprite(RewardSprite(rewardID));
    prizeIcon->gameObject().SetActive(true);
  }
  if (prizeAmount) {
    prizeAmount->SetText(std::to_string(amount));
    prizeAmount->gameObject().SetActive(true);
  }
}

void UIDailySpinPrizeEntry::Reveal(const PayoutResult& payoutResult) {
  Show(payoutResult.rewardID, payoutResult.amount);
  if (hiddenIcon) hiddenIcon->SetActive(false);
}

void UIDailySpinPiePart::Bind(engine::Fields& f) {
  f("pieBackground", pieBackground);
  f("drawResultPrizeEntry", drawResultPrizeEntry);
}

void UIDailySpinPiePart::Setup(float angle, std::shared_ptr<PayoutContentItem> item, const engine::Color& color) {
  payoutContentItem = std::move(item);
  if (pieBackground) {
    // With eight slices the angle is 45, so the background turns by 22.5 degrees and fills 0.125
    // of the circle. The half turn goes with StartSpin, which treats a slice's own angle as its
    // middle.
    pieBackground->transform().Rotate(engine::Vec3(0.0f, 0.0f, angle / 2.0f));
    pieBackground->SetFillAmount(angle / 360.0f);
    pieBackground->SetColor(color);
  }
  // Shows the largest amount the slice can pay; the amount drawn may differ and appears in the
  // result entry.
  if (drawResultPrizeEntry && payoutContentItem)
    drawResultPrizeEntry->Show(payoutContentItem->rewardID, payoutContentItem->maxAmount);
}

// --- Wheel -------------------------------------------------------------------------------------------------

UIDailySpinScreen::UIDailySpinScreen() {
  Expose("StartSpin", &UIDailySpinScreen::StartSpin);
}

void UIDailySpinScreen::Bind(engine::Fields& f) {
  f("payoutContext", payoutContext);
  f("spinWheelContainer", spinWheelContainer);
  f("spinWheelPrizeEntryPrefab", spinWheelPrizeEntryPrefab);
  f("pieColors", pieColors);
  f("spinWheelAnchor", spinWheelAnchor);
  f("drawResultPrizeEntry", drawResultPrizeEntry);
  f("freeSpinButton", freeSpinButton);
  f("adSpinButton", adSpinButton);
}

void UIDailySpinScreen::OnEnable() {
  auto economy = screens::Economy();
  const auto* spec = economy ? economy->GetPayoutSpecification(payoutContext) : nullptr;
  // Slices from an earlier opening are hidden and destroyed first, otherwise each opening would
  // lay another set over the old one.
  for (auto& slice : _slices)
    if (slice) {
      slice->gameObject().SetActive(false);
      engine::Destroy(&slice->gameObject());
    }
  _slices.clear();
  if (drawResultPrizeEntry) drawResultPrizeEntry->gameObject().SetActive(false);
  if (adSpinButton) adSpinButton->gameObject().SetActive(false);
  // Leaving here also keeps the slice angle below from dividing by zero.
  if (!spec || spec->includedPayoutItems.empty()) {
    Log::Warning("[Kivo Game Economics] The daily spin has no payout items under \"" + payoutContext + "\".");
    return;
  }
  const auto& names = spec->includedPayoutItems;
  const float slice = 360.0f / static_cast<float>(names.size());
  for (size_t i = 0; i < names.size() && spinWheelPrizeEntryPrefab && spinWheelContainer; ++i) {
    auto* made = engine::Instantiate(*spinWheelPrizeEntryPrefab, spinWheelContainer.get());
    auto* part = made ? made->GetComponent<UIDailySpinPiePart>() : nullptr;
    if (!part) continue;
    made->transform().SetLocalPosition(engine::Vec3(0.0f));
    made->transform().Rotate(engine::Vec3(0.0f, 0.0f, slice * static_cast<float>(i)));
    // Colours repeat when there are more slices than colours; with no colours at all each slice is
    // white.
    const engine::Color color = pieColors.empty() ? engine::Color(1.0f) : pieColors[i % pieColors.size()];
    part->Setup(slice, economy->GetPayoutContentItemByName(names[i]), color);
    _slices.emplace_back(part);
  }
}

void UIDailySpinScreen::StartSpin() {
  if (spinning) return;
  auto economy = screens::Economy();
  if (!economy) return;
  auto drawn = economy->DrawPayout(kDrawContext);
  // Nothing has been changed yet at this point, so the player can start another spin.
  if (drawn.empty()) {
    Log::Warning("[Kivo Game Economics] The daily spin drew nothing: no prize this time.");
    return;
  }
  Log::Info(drawn.front().payoutName);
  const auto* spec = economy->GetPayoutSpecification(payoutContext);
  const size_t n = spec ? spec->includedPayoutItems.size() : 0;
  const float slice = n ? 360.0f / static_cast<float>(n) : 360.0f;
  float baseAngle = 0.0f;
  // The slice position comes from the same name order that OnEnable used to lay out the wheel. A
  // name that is not found leaves the angle at 0.
  for (size_t i = 0; i < n; ++i)
    if (spec->includedPayoutItems[i] == drawn.front().payoutName) {
      baseAngle = static_cast<float>(i) * slice;
      break;
    }
  // Cancels the wheel's present angle, adds ten full turns and stops up to 0.48 of a slice from
  // the middle, which keeps it off the borders. With eight slices, index 2, the wheel at 0 and no
  // offset, the target is -90 + 3600 = 3510.
  targetRotation =
      -baseAngle + engine::Random::Range(-0.48f * slice, 0.48f * slice) - std::fmod(totalRotation, 360.0f) + 3600.0f;
  // Keeps the resting angle for the next spin: 3510 becomes 270, so a following spin to index 0
  // turns 3600 - 270 = 3330 degrees.
  totalRotation = std::fmod(totalRotation + targetRotation, 360.0f);
  rotationSoFar = 0.0f;
  _drawn = std::move(drawn);
  spinning = true;
}

void UIDailySpinScreen::Update() {
  if (!spinning) return;
  // Each call covers 2 percent of what is left, so the wheel slows down as it nears the target.
  // From 3510 the first step is 70.2 degrees. The pace follows the number of calls, not the time
  // passed.
  const float lerped = rotationSoFar + (targetRotation - rotationSoFar) * 0.02f;
  float step = lerped - rotationSoFar;
  if (std::fabs(step) < 0.001f) {
    // Steps this small mean less than 0.05 degrees remain. The rest is taken at once, because
    // shrinking steps alone would not reach the target.
    step = targetRotation - rotationSoFar;
    spinning = false;
  }
  rotationSoFar += step;
  Log::Info(Fixed(rotationSoFar) + " : " + Fixed(lerped) + " : " + Fixed(targetRotation) + " : " + Fixed(step));
  if (spinWheelAnchor) spinWheelAnchor->transform().Rotate(engine::Vec3(0.0f, 0.0f, step));
  if (!spinning) PayOut();
}

void UIDailySpinScreen::PayOut() {
  // The prizes are moved out before paying, so another call finds none and cannot pay them twice.
  auto drawn = std::move(_drawn);
  _drawn.clear();
  if (drawn.empty()) return;
  if (drawResultPrizeEntry) {
    drawResultPrizeEntry->gameObject().SetActive(true);
    drawResultPrizeEntry->Reveal(drawn.front());
  }
  auto economy = screens::Economy();
  auto catalog = screens::Catalog();
  // The result entry shows just the first prize, but all drawn prizes are collected.
  for (const auto& prize : drawn)
    if (economy && catalog) economy->Collect(catalog->GetRewardItem(prize.rewardID), prize.amount);
}

}  // namespace kivo
