/*
 * Defines the settings a content item can carry, one detail class per kind, all handled through a
 * common base for validation, binding, naming and cloning. Each kind pairs a plain values struct
 * with a final class; the DetailKind template between them supplies Clone and Bind from that
 * struct. Data is loaded or edited in the public `values` member and read through accessors, and
 * nothing is checked until IsValid is called. A new setting therefore belongs in the values struct
 * and its Bind, not in the class.
 */
#pragma once

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/IGameStateManager.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/render/Sprite.h"

namespace kivo {

// Rename takes the owner by reference, so a declaration is enough here and the full type is needed
// only in the source file.
class KivoContentItem;

// None goes with a true result from IsValid; every other code goes with false.
// ContentItemUtility::IgnoredErrors lists codes that are tolerated for certain item types.
enum class DetailErrorCode {
  None = 0,
  Unknown = 1,
  MissingIcon = 2,
  InvalidShopCategoryId = 3,
  MissingPrefab = 4,
  InvalidAmount = 5,
  InvalidPriceType = 6,
  MinBiggerThanMax = 7,
  DefaultBiggerThanMax = 8,
  MinBiggerThanDefault = 9,
  StartBiggerThanEnd = 10,
  StartOverflows = 11,
  StartUnderflows = 12,
  EndOverflows = 13,
  EndUnderflows = 14,
  NoVisibleStates = 15,
  InvalidRewardId = 16,
};

// One detail of a content item (an icon, a price, an amount range, ...): a small settings asset of one
// kind. `itemDetailTag` tells two details of the same kind on one item apart.
class ContentItemDetail : public engine::Asset {
 public:
  const std::string& ItemDetailTag() const { return itemDetailTag; }
  void SetItemDetailTag(std::string_view tag) { itemDetailTag = tag; }

  // Kinds without their own rules inherit this and accept any values. An override must set
  // errorCode on success too, since callers may pass an uninitialised variable, as the overload
  // below does.
  virtual bool IsValid(DetailErrorCode& errorCode) const {
    errorCode = DetailErrorCode::None;
    return true;
  }
  // Drops the reason and keeps the verdict, still using the kind's own rules through the virtual
  // call. A class that overrides the other overload hides this one, which is why those kinds
  // repeat it with a using declaration.
  bool IsValid() const {
    DetailErrorCode code;
    return IsValid(code);
  }
  // Names the asset "{id}-{name}_{tag or notag}-{kind}" for its owner.
  void Rename(const KivoContentItem& owner);

  // The kind's type name ("AmountDetail").
  virtual std::string_view KindName() const = 0;
  // A new detail with the same field values and the same asset name.
  virtual std::shared_ptr<ContentItemDetail> Clone() const = 0;

  // Binds only the part shared by all kinds. An override has to call it, as DetailKind does, or
  // the tag is neither loaded nor saved.
  void Bind(engine::Fields& f) override { f("itemDetailTag", itemDetailTag); }

 protected:
  std::string itemDetailTag;
};

// The shape every kind shares: its values in one copyable record, so a clone copies them whole.
template <typename Derived, typename Values>
class DetailKind : public ContentItemDetail {
 public:
  // Derived must be default-constructible. Vectors and strings are duplicated, while a sprite held
  // by shared_ptr is shared between original and copy. A member placed in the derived class
  // instead of in `values` would be missed.
  std::shared_ptr<ContentItemDetail> Clone() const override {
    auto copy = std::make_shared<Derived>();
    copy->itemDetailTag = itemDetailTag;
    copy->values = values;
    // The copied name still carries the first owner's id and name; call Rename when the clone goes
    // to another item.
    copy->SetName(name());
    return copy;
  }
  // The tag and the values are bound side by side into the same field set, so no values struct may
  // use the key "itemDetailTag".
  void Bind(engine::Fields& f) override {
    ContentItemDetail::Bind(f);
    values.Bind(f);
  }

  // Public and unchecked on write: code that changes it should call IsValid afterwards.
  Values values;
};

// The defaults span the whole int32 range, so a new amount detail is valid and in effect unlimited
// until bounds are set.
struct AmountValues {
  int32_t defaultAmount = 0;
  int32_t minAmount = INT32_MIN;
  int32_t maxAmount = INT32_MAX;
  void Bind(engine::Fields& f) {
    f("defaultAmount", defaultAmount);
    f("minAmount", minAmount);
    f("maxAmount", maxAmount);
  }
};
// Valid while min <= default <= max; the bounds themselves are allowed values.
class AmountDetail final : public DetailKind<AmountDetail, AmountValues> {
 public:
  int32_t DefaultAmount() const { return values.defaultAmount; }
  int32_t MinAmount() const { return values.minAmount; }
  int32_t MaxAmount() const { return values.maxAmount; }
  using ContentItemDetail::IsValid;
  bool IsValid(DetailErrorCode& errorCode) const override;
  std::string_view KindName() const override { return "AmountDetail"; }
};

enum class OfferAvailabilityRuleType { TimeLimited = 0, AmountLimited = 1, Instant = 2 };
struct AvailabilityRule {
  // Declaring the two-argument constructor removes the implicit default one, so it is asked for
  // here to keep the type default-constructible.
  AvailabilityRule() = default;
  AvailabilityRule(OfferAvailabilityRuleType type, int32_t value) : ruleType(type), ruleValue(value) {}
  OfferAvailabilityRuleType ruleType = OfferAvailabilityRuleType::TimeLimited;
  int32_t ruleValue = 0;
  void Bind(engine::Fields& f) {
    f.Field("ruleType", ruleType);
    f("ruleValue", ruleValue);
  }
};
// Wraps the list in a struct because DetailKind needs a type with its own Bind.
struct AvailabilityValues {
  std::vector<AvailabilityRule> rules;
  void Bind(engine::Fields& f) { f("rules", rules); }
};
// Has no check of its own, so an empty rule list and any rule value pass as valid.
class AvailabilityDetail final : public DetailKind<AvailabilityDetail, AvailabilityValues> {
 public:
  const std::vector<AvailabilityRule>& Rules() const { return values.rules; }
  std::string_view KindName() const override { return "AvailabilityDetail"; }
};

struct DefaultItemValues {
  bool isDefaultItem = false;
  void Bind(engine::Fields& f) { f("isDefaultItem", isDefaultItem); }
};
class DefaultItemDetail final : public DetailKind<DefaultItemDetail, DefaultItemValues> {
 public:
  bool IsDefaultItem() const { return values.isDefaultItem; }
  std::string_view KindName() const override { return "DefaultItemDetail"; }
};

// The sprite starts null, so a new icon detail fails with MissingIcon until one is assigned.
struct IconValues {
  std::shared_ptr<engine::Sprite> itemIcon;
  void Bind(engine::Fields& f) { f("itemIcon", itemIcon); }
};
class IconDetail final : public DetailKind<IconDetail, IconValues> {
 public:
  // Returns a reference to the stored pointer. Copy it to keep the sprite alive beyond this detail
  // or a later change of icon.
  const std::shared_ptr<engine::Sprite>& ItemIcon() const { return values.itemIcon; }
  using ContentItemDetail::IsValid;
  bool IsValid(DetailErrorCode& errorCode) const override;
  std::string_view KindName() const override { return "IconDetail"; }
};

// Refers to its item by number only; nothing here checks that the id exists or that the amount is
// positive.
struct PackageContent {
  PackageContent() = default;
  PackageContent(int32_t id, int32_t count) : itemId(id), amount(count) {}
  int32_t itemId = 0;
  int32_t amount = 0;
  void Bind(engine::Fields& f) {
    f("itemId", itemId);
    f("amount", amount);
  }
};
struct PackageValues {
  std::vector<PackageContent> items;
  void Bind(engine::Fields& f) { f("items", items); }
};
// Inherits the accepting check, so an empty package is valid.
class PackageDetail final : public DetailKind<PackageDetail, PackageValues> {
 public:
  const std::vector<PackageContent>& Items() const { return values.items; }
  std::string_view KindName() const override { return "PackageDetail"; }
};

struct PrefabValues {
  engine::Ref<engine::GameObject> prefab;
  void Bind(engine::Fields& f) { f("prefab", prefab); }
};
class PrefabDetail final : public DetailKind<PrefabDetail, PrefabValues> {
 public:
  // Hands out a raw pointer without ownership. It is null until a prefab is set, the state IsValid
  // reports as MissingPrefab.
  engine::GameObject* Prefab() const { return values.prefab.get(); }
  using ContentItemDetail::IsValid;
  bool IsValid(DetailErrorCode& errorCode) const override;
  std::string_view KindName() const override { return "PrefabDetail"; }
};

struct PriceValues {
  int32_t amount = 0;
  int32_t priceTypeId = 0;  // the currency the price is paid in
  void Bind(engine::Fields& f) {
    f("amount", amount);
    f("priceTypeId", priceTypeId);
  }
};
// Only a negative amount is rejected: a price of 0 is valid, and priceTypeId is not looked at.
class PriceDetail final : public DetailKind<PriceDetail, PriceValues> {
 public:
  int32_t Amount() const { return values.amount; }
  int32_t PriceTypeId() const { return values.priceTypeId; }
  using ContentItemDetail::IsValid;
  bool IsValid(DetailErrorCode& errorCode) const override;
  std::string_view KindName() const override { return "PriceDetail"; }
};

// Links to the item by name, unlike PackageContent, which uses an id. Renaming the catalog item
// breaks the link, and the detail then fails its check.
struct RewardValues {
  std::string rewardedItemName;
  void Bind(engine::Fields& f) { f("rewardedItemName", rewardedItemName); }
};
// The verdict depends on the catalog present at the time of the call, so the same detail can fail
// before the catalog is available and pass later.
class RewardDetail final : public DetailKind<RewardDetail, RewardValues> {
 public:
  const std::string& RewardedItemName() const { return values.rewardedItemName; }
  // Valid when the catalog has an item of that name tagged as a currency or an inventory item.
  using ContentItemDetail::IsValid;
  bool IsValid(DetailErrorCode& errorCode) const override;
  std::string_view KindName() const override { return "RewardDetail"; }
};

struct RibbonValues {
  std::shared_ptr<engine::Sprite> icon;
  std::string text;
  void Bind(engine::Fields& f) {
    f("icon", icon);
    f("text", text);
  }
};
// Icon and text are both optional: unlike IconDetail, a null sprite is not an error here.
class RibbonDetail final : public DetailKind<RibbonDetail, RibbonValues> {
 public:
  const std::shared_ptr<engine::Sprite>& Icon() const { return values.icon; }
  const std::string& Text() const { return values.text; }
  std::string_view KindName() const override { return "RibbonDetail"; }
};

// The default 0 already counts as a valid category; only negative ids fail, and whether such a
// category exists is not checked.
struct ShopCategoryValues {
  int32_t categoryId = 0;
  void Bind(engine::Fields& f) { f("categoryId", categoryId); }
};
class ShopCategoryDetail final : public DetailKind<ShopCategoryDetail, ShopCategoryValues> {
 public:
  int32_t CategoryId() const { return values.categoryId; }
  using ContentItemDetail::IsValid;
  bool IsValid(DetailErrorCode& errorCode) const override;
  std::string_view KindName() const override { return "ShopCategoryDetail"; }
};

struct UIInfoValues {
  std::string title, description, tooltip;
  void Bind(engine::Fields& f) {
    f("title", title);
    f("description", description);
    f("tooltip", tooltip);
  }
};
// Carries display texts only. Blank ones pass, so a caller that needs a title has to test for it.
class UIInfoDetail final : public DetailKind<UIInfoDetail, UIInfoValues> {
 public:
  const std::string& Title() const { return values.title; }
  const std::string& Description() const { return values.description; }
  const std::string& Tooltip() const { return values.tooltip; }
  std::string_view KindName() const override { return "UIInfoDetail"; }
};

// Four-side offsets of a layout (left, right, top, bottom), as the UI toolkit has them.
struct PanelPadding {
  // Has its own Bind because UIPanelValues passes the four offsets on as a single field.
  int32_t left = 0, right = 0, top = 0, bottom = 0;
  void Bind(engine::Fields& f) {
    f("left", left);
    f("right", right);
    f("top", top);
    f("bottom", bottom);
  }
};
// Despite their names the two percentages are fractions from 0 to 1: 0.25 to 0.5 is a valid range,
// 25 to 50 is not. With the defaults the range is empty and no state is listed, so a new panel is
// invalid until both are filled in.
struct UIPanelValues {
  enum class UIPanelTypeEnum { Top = 0, Bottom = 1, Left = 2, Right = 3, Fade = 4, Zoom = 5 };
  std::vector<int32_t> contentPrefabs;
  UIPanelTypeEnum panelPosition = UIPanelTypeEnum::Top;
  float startPercentage = 0.0f;
  float endPercentage = 0.0f;
  std::vector<GameState> visibleStates;
  int32_t childAlignment = 0;  // the UI toolkit's nine-way anchor, upper left 0 to lower right 8
  PanelPadding padding;
  float spacing = 0.0f;
  void Bind(engine::Fields& f);
};
class UIPanelDetail final : public DetailKind<UIPanelDetail, UIPanelValues> {
 public:
  using UIPanelTypeEnum = UIPanelValues::UIPanelTypeEnum;
  // Plain numbers, not prefab pointers; turning them into objects is left to the caller.
  const std::vector<int32_t>& ContentPrefabItemIds() const { return values.contentPrefabs; }
  UIPanelTypeEnum PanelPosition() const { return values.panelPosition; }
  float StartPercentage() const { return values.startPercentage; }
  float EndPercentage() const { return values.endPercentage; }
  const std::vector<GameState>& VisibleStates() const { return values.visibleStates; }
  int32_t ChildAlignment() const { return values.childAlignment; }
  const PanelPadding& Padding() const { return values.padding; }
  float Spacing() const { return values.spacing; }
  // The last failing test names the error.
  using ContentItemDetail::IsValid;
  bool IsValid(DetailErrorCode& errorCode) const override;
  std::string_view KindName() const override { return "UIPanelDetail"; }
};

struct UIPopupValues {
  std::string title, message, confirmationButtonText;
  void Bind(engine::Fields& f) {
    f("title", title);
    f("message", message);
    f("confirmationButtonText", confirmationButtonText);
  }
};
// Uses the accepting base check, so blank texts, including the button's, do not make a popup
// invalid.
class UIPopupDetail final : public DetailKind<UIPopupDetail, UIPopupValues> {
 public:
  const std::string& Title() const { return values.title; }
  const std::string& Message() const { return values.message; }
  const std::string& ConfirmationButtonText() const { return values.confirmationButtonText; }
  std::string_view KindName() const override { return "UIPopupDetail"; }
};

enum class OfferUnlockRuleType {
  RequireInventoryItem = 0,
  RequireCurrencyItem = 1,
  RequirePlayerLevel = 2,
  RequireGameLevel = 3,
  RequireShopOffer = 4,
  RequireCertainDate = 5,
  RequireSecondsAfterInstallation = 6,
  ComingSoon = 7,
};
// One type, id and amount triple serves all rule types. No check ties the id or amount to the
// chosen type, so code that reads a rule must look at the type first.
struct UnlockRule {
  UnlockRule() = default;
  UnlockRule(OfferUnlockRuleType type, int32_t itemId, int32_t itemAmount)
      : unlockRuleType(type), ruleItemId(itemId), ruleItemAmount(itemAmount) {}
  OfferUnlockRuleType unlockRuleType = OfferUnlockRuleType::RequireInventoryItem;
  int32_t ruleItemId = 0;
  int32_t ruleItemAmount = 0;
  void Bind(engine::Fields& f) {
    f.Field("unlockRuleType", unlockRuleType);
    f("ruleItemId", ruleItemId);
    f("ruleItemAmount", ruleItemAmount);
  }
};
struct UnlockValues {
  std::vector<UnlockRule> rules;
  void Bind(engine::Fields& f) { f("rules", rules); }
};
// A list without rules is valid, and the rules are only stored here, not evaluated.
class UnlockDetail final : public DetailKind<UnlockDetail, UnlockValues> {
 public:
  const std::vector<UnlockRule>& Rules() const { return values.rules; }
  std::string_view KindName() const override { return "UnlockDetail"; }
};

}  // namespace kivo
