// Content items, their details and the catalog module's look-ups and level lists.
#include "core/ContentItemUtility.h"
#include "core/tests/CoreDataFixture.h"
#include "platform/assets/AssetDatabase.h"

namespace {

using coredata::CoreDataFixture;
using kivo::ContentItemUtility;
using kivo::DetailErrorCode;

// The tag comes as a string_view, which does not convert to std::string implicitly; emplace_back
// constructs the string in place where push_back would not compile.
std::shared_ptr<kivo::KivoContentItem> Named(int32_t id, const std::string& name, std::string_view tag) {
  auto item = ContentItemUtility::CreateContentItem(id, name);
  item->ItemTags().emplace_back(tag);
  return item;
}

class ContentCatalogTest : public CoreDataFixture {
 protected:
  // Tests that use the running catalog call this before Boot(). Those that just edit the settings
  // need no boot at all.
  void SetCatalog(kivo::ContentItems items) { catalogSettings->SetContentItems(std::move(items)); }
};

TEST_F(ContentCatalogTest, LooksItemsUpByIdAndByNameAndKeepsTheFirstOfADuplicateName) {
  SetCatalog({Named(4, "Coins", kivo::KivoConstants::CurrencyItemTag),
              Named(7, "Hat", kivo::KivoConstants::InventoryItemTag),
              Named(9, "Coins", kivo::KivoConstants::CurrencyItemTag)});
  Boot();
  EXPECT_TRUE(catalog->IsInitCompleted());
  // The message names the later item first and the one it clashes with second. The later one stays
  // out of the name look-up, so "Coins" gives id 4.
  EXPECT_EQ(log.Count("(9) Coins has a duplicate name with (4) Coins"), 1u);
  EXPECT_EQ(catalog->GetContentItemByName("Coins")->ItemID(), 4);
  EXPECT_EQ(catalog->GetContentItemById(7)->ItemName(), "Hat");
  // Unknown ids and names give an empty pointer, not an exception. Names are compared with their
  // case, so "hat" does not find "Hat".
  EXPECT_FALSE(catalog->GetContentItemById(99));
  EXPECT_FALSE(catalog->GetContentItemByName("hat"));
  // The result follows the order of the request and not that of the catalog, and the unknown 99 is
  // left out. It can therefore be shorter than the request, and positions need not match.
  auto some = catalog->GetContentItemsById({7, 99, 4});
  ASSERT_EQ(some.size(), 2u);
  EXPECT_EQ(some[0]->ItemID(), 7);
  EXPECT_EQ(some[1]->ItemID(), 4);

  // An addition rebuilds the caches.
  catalogSettings->AddContentItem(Named(12, "Scarf", kivo::KivoConstants::InventoryItemTag), nullptr);
  EXPECT_EQ(catalog->GetContentItemByName("Scarf")->ItemID(), 12);
  // A deletion must reach the running catalog too; a stale cache would still answer with the
  // removed item.
  catalogSettings->DeleteContentItem(catalog->GetContentItemById(7));
  EXPECT_FALSE(catalog->GetContentItemById(7));
}

struct LevelListCase {
  std::string text;
  std::vector<int32_t> levels;
};

class LevelListTest : public ::testing::TestWithParam<LevelListCase> {};

// The parser is a static function, so these cases need neither a catalog nor a boot.
TEST_P(LevelListTest, LevelSequenceTextsKeepTheirNumbers) {
  EXPECT_EQ(kivo::GameModManager::ParseLevelList(GetParam().text), GetParam().levels) << GetParam().text;
}

// An entry counts only if all of it, apart from outer blanks, is a whole number that fits into 32
// bits. "1.5", "2e3" and "0x10" are dropped instead of being read as 1, 2 and 0, and so are "4 5"
// and 99999999999. Signs are accepted, and repeated numbers stay.
INSTANTIATE_TEST_SUITE_P(Texts, LevelListTest,
                         ::testing::Values(LevelListCase{" 3, 1 ,x, 3 ,", {3, 1, 3}}, LevelListCase{"", {}},
                                           LevelListCase{"12", {12}}, LevelListCase{"-2,+5", {-2, 5}},
                                           LevelListCase{"1.5, 2e3, 0x10, 7", {7}},
                                           LevelListCase{"99999999999, 2147483647", {2147483647}},
                                           LevelListCase{",,,", {}}, LevelListCase{"4 5, 6", {6}}));

TEST_F(ContentCatalogTest, LevelListsComeFromABTextsOnlyWhenABTestingIsOn) {
  auto text = [](const std::string& key, const std::string& value) {
    kivo::ABVariantString v;
    v._variantKey = key;
    v._defaultValue = value;
    return v;
  };
  abSettings->_defaultStringVariants = {text("levelSequence", "3, 1, x, 3,"), text("excludedLevels", "9,2,5"),
                                        text("mlAdToleratorTrue", "{}"), text("mlAdToleratorFalse", "{}")};
  // The base adapter returns the default it is given, so once testing is on the lists come from
  // the texts declared above.
  abSettings->abtestingAdapter = std::make_shared<kivo::ABTestingAdapter>();
  Boot();
  EXPECT_TRUE(catalog->GetLevelSequence().empty());
  EXPECT_TRUE(catalog->GetExcludedLevels().empty());
  // The switch is flipped after Boot() and works on the next call, so the lists are not fixed at
  // start-up.
  config->abTestingEnabled = true;
  // The sequence keeps its order and the repeated 3, because both matter for play order. The
  // excluded levels come back sorted: "9,2,5" gives 2, 5, 9.
  EXPECT_EQ(catalog->GetLevelSequence(), (std::vector<int32_t>{3, 1, 3}));
  EXPECT_EQ(catalog->GetExcludedLevels(), (std::vector<int32_t>{2, 5, 9}));
}

TEST_F(ContentCatalogTest, EditingHandsOutIdsAndReplacesInPlace) {
  SetCatalog({Named(0, "a", "t"), Named(5, "b", "t"), Named(2, "c", "t")});
  // The next id is the largest in the list plus one, 5 + 1 = 6, even though 5 is not the last
  // entry. The second call gives 7 although no item was added, so an id handed out is not offered
  // again.
  EXPECT_EQ(catalogSettings->GetNextItemID(), 6);
  EXPECT_EQ(catalogSettings->GetNextItemID(), 7);

  // Three further entries surround the first item with id 3, two of them sharing that id, to show
  // what a replacement does with duplicates.
  SetCatalog({Named(3, "x", "t"), Named(1, "y", "t"), Named(3, "z", "t"), Named(8, "w", "t"), Named(3, "v", "t")});
  std::vector<std::string> replaced;
  catalogSettings->ContentItemReplaced().Add([&](const kivo::ContentItemPtr& n, const kivo::ContentItemPtr& o) {
    replaced.push_back(n->ItemName() + "<-" + o->ItemName());
  });
  // This copy of the pointer keeps the old item alive while it is taken out of the list, and names
  // it as the one to be replaced.
  auto original = catalogSettings->ContentItemList()[0];
  catalogSettings->AddContentItem(Named(3, "new", "t"), original);
  std::vector<std::string> names;
  for (const auto& item : catalogSettings->ContentItemList()) names.push_back(item->ItemName());
  // All three items with id 3 are gone, and the new one stands after "y" and "w".
  EXPECT_EQ(names, (std::vector<std::string>{"y", "w", "new"}));
  // The event is raised once, for the item passed as the original; the removal of "z" and "v" is
  // not announced.
  EXPECT_EQ(replaced, std::vector<std::string>{"new<-x"});
}

TEST_F(ContentCatalogTest, TheCatalogReadsFromASettingsAsset) {
  engine::AssetDatabase::Current().SetRoot(KIVO_ASSETS_DIR);
  // The cast gives an empty pointer if the asset is not of this type, and the assertion then stops
  // the test before the pointer is used.
  auto installer = std::dynamic_pointer_cast<kivo::GameModSettingsInstaller>(
      engine::AssetDatabase::Current().LoadAsset("settings/Kivo/Installers/GameModSettingsInstaller"));
  ASSERT_TRUE(installer);
  // The fixture's settings are exchanged before Boot(), so that the module starts with the catalog
  // from the file.
  catalogSettings = installer->GameModSettings();
  Boot();
  auto coins = catalog->GetContentItemByName("Coins");
  ASSERT_TRUE(coins);
  EXPECT_TRUE(coins->HasTags({std::string(kivo::KivoConstants::CurrencyItemTag)}));
  auto amount = coins->GetDetail<kivo::AmountDetail>("");
  ASSERT_TRUE(amount);
  EXPECT_TRUE(amount->IsValid());
  EXPECT_EQ(catalogSettings->GetRetryScreenWaitingSeconds(), 5);
  EXPECT_EQ(catalogSettings->GetRewardMultiplierAfterAdWatch(), 2);
  EXPECT_FALSE(catalogSettings->GetCurrencyItems().empty());
}

// --- Items and details ----------------------------------------------------------------------------

TEST(ContentItemTest, DetailsAreFoundByExactKindAndTag) {
  auto item = ContentItemUtility::CreateCurrencyItem(12);
  EXPECT_EQ(item->ItemName(), "");
  EXPECT_EQ(item->ItemTags(), std::vector<std::string>{"kdt_currency"});
  ASSERT_EQ(item->ItemDetails().size(), 2u);
  // The name is built from the id, the item name, the tag and the kind. The item has no name here,
  // hence the dash followed directly by an underscore; the item called "Coins" below gives
  // "12-Coins_notag-AmountDetail".
  EXPECT_EQ(item->ItemDetails()[0]->name(), "12-_notag-AmountDetail");
  EXPECT_EQ(item->ItemDetails()[1]->name(), "12-_notag-IconDetail");

  auto second = ContentItemUtility::AddDetail<kivo::AmountDetail>(*item);
  item->ItemDetails()[0]->SetItemDetailTag("a");
  second->SetItemDetailTag("b");
  EXPECT_EQ(item->GetDetail<kivo::AmountDetail>("b"), second);
  // An empty tag means any tag: the first amount detail is found although it is now tagged "a". A
  // tag that no detail has, such as "c", finds nothing.
  EXPECT_EQ(item->GetDetail<kivo::AmountDetail>(""), item->ItemDetails()[0]);
  EXPECT_FALSE(item->GetDetail<kivo::AmountDetail>("c"));
  // HasDetail accepts the base class, while GetDetail and HasDetails compare the exact kind, so
  // the same base class finds nothing there.
  EXPECT_TRUE(item->HasDetail<kivo::ContentItemDetail>());
  EXPECT_FALSE(item->GetDetail<kivo::ContentItemDetail>(""));
  // Empty requests differ: no tags asked for gives false, but no details asked for gives true.
  EXPECT_FALSE(item->HasTags({}));
  EXPECT_TRUE(item->HasDetails({}));
  EXPECT_TRUE(item->HasDetails({typeid(kivo::AmountDetail), typeid(kivo::IconDetail)}));
  EXPECT_FALSE(item->HasDetails({typeid(kivo::ContentItemDetail)}));

  auto coins = ContentItemUtility::CreateContentItem(12, "Coins");
  auto renamed = ContentItemUtility::AddDetail<kivo::AmountDetail>(*coins);
  EXPECT_EQ(renamed->name(), "12-Coins_notag-AmountDetail");

  // A copy shares the tag list with its source, so a tag added through one appears in the other.
  // The details are cloned, with their tags and names, and can be changed separately.
  kivo::KivoContentItem copy(*item);
  EXPECT_EQ(copy.SharedItemTags(), item->SharedItemTags());  // the same tag list
  ASSERT_EQ(copy.ItemDetails().size(), 3u);
  EXPECT_NE(copy.ItemDetails()[2], item->ItemDetails()[2]);
  EXPECT_EQ(copy.ItemDetails()[2]->ItemDetailTag(), "b");
  EXPECT_EQ(copy.ItemDetails()[2]->name(), item->ItemDetails()[2]->name());
}

TEST(ContentItemTest, ValidationNamesTheError) {
  struct Case {
    std::shared_ptr<kivo::ContentItemDetail> detail;
    DetailErrorCode code;
  };
  auto amount = [](int min, int def, int max) {
    auto d = std::make_shared<kivo::AmountDetail>();
    // The parameters run min, default, max as in a range, but the structure starts with the
    // default, so the order is switched here.
    d->values = {def, min, max};
    return d;
  };
  auto panel = [](float start, float end, bool withState) {
    auto d = std::make_shared<kivo::UIPanelDetail>();
    d->values.startPercentage = start;
    d->values.endPercentage = end;
    if (withState) d->values.visibleStates = {kivo::GameState::MainMenu};
    return d;
  };
  auto price = std::make_shared<kivo::PriceDetail>();
  price->values.amount = -1;
  auto category = std::make_shared<kivo::ShopCategoryDetail>();
  category->values.categoryId = -3;
  // Some cases break two rules and so fix the order of the checks. With 11, 12, 10 the default is
  // also above the maximum, but MinBiggerThanMax is reported; a start of 1.5 is also above its end
  // of 0.5, but StartOverflows comes first.
  const Case cases[] = {
      {amount(5, 3, 10), DetailErrorCode::MinBiggerThanDefault},
      {amount(5, 12, 10), DetailErrorCode::DefaultBiggerThanMax},
      {amount(11, 12, 10), DetailErrorCode::MinBiggerThanMax},
      {std::make_shared<kivo::AmountDetail>(), DetailErrorCode::None},
      {panel(0.2f, 0.8f, false), DetailErrorCode::NoVisibleStates},
      {panel(1.5f, 0.5f, true), DetailErrorCode::StartOverflows},
      {panel(0.6f, 0.5f, true), DetailErrorCode::StartBiggerThanEnd},
      {panel(0.2f, 1.2f, true), DetailErrorCode::EndOverflows},
      {panel(0.2f, 0.8f, true), DetailErrorCode::None},
      {std::make_shared<kivo::IconDetail>(), DetailErrorCode::MissingIcon},
      {std::make_shared<kivo::PrefabDetail>(), DetailErrorCode::MissingPrefab},
      {price, DetailErrorCode::InvalidAmount},
      {category, DetailErrorCode::InvalidShopCategoryId},
      {std::make_shared<kivo::RewardDetail>(), DetailErrorCode::InvalidRewardId},
  };
  for (const auto& c : cases) {
    // The code starts as Unknown, which no case expects, so a validation that failed to write its
    // result would be noticed.
    DetailErrorCode code = DetailErrorCode::Unknown;
    const bool valid = c.detail->IsValid(code);
    // The loop variable refers to the array element itself, so subtracting the array's start gives
    // the index of the failing case.
    EXPECT_EQ(code, c.code) << c.detail->KindName() << " #" << (&c - cases);
    EXPECT_EQ(valid, c.code == DetailErrorCode::None) << c.detail->KindName();
  }
  EXPECT_EQ(ContentItemUtility::IgnoredErrors().at(kivo::ContentItemType::ShopCategory),
            std::set<DetailErrorCode>{DetailErrorCode::MissingIcon});
  // The shop offer has an entry of its own that is empty; at() would throw if the entry were
  // absent.
  EXPECT_TRUE(ContentItemUtility::IgnoredErrors().at(kivo::ContentItemType::ShopOffer).empty());
}

TEST_F(ContentCatalogTest, RewardDetailsNameACurrencyOrInventoryItem) {
  SetCatalog({Named(1, "Gems", kivo::KivoConstants::CurrencyItemTag),
              Named(2, "Bundle", kivo::KivoConstants::ShopOfferItemTag)});
  // The reward detail is given just a name and no catalog, so the module has to be running before
  // the name can be checked.
  Boot();
  kivo::RewardDetail reward;
  reward.values.rewardedItemName = "Gems";
  EXPECT_TRUE(reward.IsValid());
  // "Bundle" is in the catalog but tagged as a shop offer, so an existing name is not enough to be
  // valid.
  reward.values.rewardedItemName = "Bundle";
  EXPECT_FALSE(reward.IsValid());
}

TEST(ContentItemTest, ExpectedPayoutValueUsesIntegerArithmetic) {
  kivo::PayoutContentItem payout;
  payout.minAmount = 1, payout.maxAmount = 2, payout.unitValue = 3;
  // The exact value is 4.5. Multiplying before halving gives (1 + 2) * 3 / 2 = 9 / 2 = 4, whereas
  // halving first would give 1 * 3 = 3, so the order of the operations matters.
  EXPECT_EQ(payout.GetExpectedValue(), 4);
}

TEST_F(ContentCatalogTest, InventoryEntriesByShopCategory) {
  auto hat = ContentItemUtility::CreateInventoryItem(7);
  hat->GetDetail<kivo::ShopCategoryDetail>("")->values.categoryId = 2;
  auto shoe = ContentItemUtility::CreateInventoryItem(8);
  shoe->GetDetail<kivo::ShopCategoryDetail>("")->values.categoryId = 3;
  SetCatalog({hat, shoe});
  Boot();
  kivo::InventoryData inventory;
  inventory.AddItem(8, 1);
  inventory.AddItem(7, 1);
  // Id 99 is not in the catalog and so has no category. Such an entry must be passed over without
  // an error when the list is filtered.
  inventory.AddItem(99, 1);
  // The category is asked for as text although the detail stores the number 2. The entry itself
  // holds just the item id, so its category has to be looked up through the catalog.
  auto inCategory = inventory.GetCategoryItems("2");
  ASSERT_EQ(inCategory.size(), 1u);
  EXPECT_EQ(inCategory[0].itemID, 7);
}

}  // namespace
