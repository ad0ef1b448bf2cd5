#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/KivoContentItem.h"
#include "core/contracts/IGameEconomicsManager.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace kivo {

// A prize shown face down until revealed.
class UIDailySpinPrizeEntry : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;
  void Setup();
  void Reveal(const PayoutResult& payoutResult);
  // The reward item's icon and an amount, face up.
  void Show(int32_t rewardID, int32_t amount);

  engine::Ref<engine::Image> prizeIcon;
  engine::Ref<engine::Text> prizeAmount;
  engine::Ref<engine::GameObject> hiddenIcon;
};

// One slice of the wheel: a payout item with its largest amount.
class UIDailySpinPiePart : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;
  void Setup(float angle, std::shared_ptr<PayoutContentItem> item, const engine::Color& color);
  std::string PayoutName() const { return payoutContentItem ? payoutContentItem->ItemName() : std::string(); }

  engine::Ref<engine::Image> pieBackground;
  engine::Ref<UIDailySpinPrizeEntry> drawResultPrizeEntry;
  std::shared_ptr<PayoutContentItem> payoutContentItem;
};

// The daily spin: a wheel of the payout items of one payout context. A spin draws the prize, turns the
// wheel until it stops on it, then shows the prize and pays it into the player's records once.
class UIDailySpinScreen : public engine::Component {
 public:
  static constexpr const char* kDrawContext = "Daily Spin";

  UIDailySpinScreen();
  void Bind(engine::Fields& f) override;
  void OnEnable() override;
  void Update() override;

  void StartSpin();
  const std::vector<engine::Ref<UIDailySpinPiePart>>& Slices() const { return _slices; }

  std::string payoutContext;
  engine::Ref<engine::GameObject> spinWheelContainer, spinWheelPrizeEntryPrefab;
  std::vector<engine::Color> pieColors;
  engine::Ref<engine::GameObject> spinWheelAnchor;
  engine::Ref<UIDailySpinPrizeEntry> drawResultPrizeEntry;
  engine::Ref<engine::Button> freeSpinButton, adSpinButton;

  bool spinning = false;
  float totalRotation = 0.0f;
  float targetRotation = 0.0f;
  float rotationSoFar = 0.0f;

 private:
  void PayOut();

  std::vector<engine::Ref<UIDailySpinPiePart>> _slices;
  std::vector<PayoutResult> _drawn;  // what the running spin pays when it stops
};

}  // namespace kivo
