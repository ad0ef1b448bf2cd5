// The item shop of the economy package: its save file (atomic, with a backup, unreadable versions kept),
// random boxes bought through the input layer with enough and too few coins, a purchase that can be
// cut off at any point, items put in use, the rewarded coins and the controller's item operations.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>

#include "core/GameEconomicsData.h"
#include "platform/assets/Resources.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/PlayerPrefs.h"
#include "ui/GameEconomicsController.h"
#include "ui/tests/ScreenFixture.h"

namespace {

namespace fs = std::filesystem;
using kivo::GameEconomicsController;
using kivo::KivoShopSaver;
using kivo::ShopItemRarity;
using kivo::ShopSave;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr const char* kShop = "KivoGameEconomics/GameEconomicsCanvas/KivoShopScreenHC";

// A fresh persistent data folder per test.
class DataFolder {
 public:
  DataFolder() {
    dir = fs::temp_directory_path() / ("kivo-shop-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    previous = engine::Application::persistentDataPath();
    engine::Application::SetPersistentDataPath(dir.string());
  }
  ~DataFolder() {
    engine::Application::SetPersistentDataPath(previous);
    std::error_code error;
    fs::remove_all(dir, error);
  }
  static void WriteText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
  static std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path dir;
  std::string previous;
};

ShopSave SaveWith(std::vector<int32_t> common, int32_t commonInUse = -1) {
  ShopSave save = ShopSave::New();
  save.UnlockedShopItems[ShopItemRarity::Common] = std::move(common);
  save.InUseItemIds[ShopItemRarity::Common] = commonInUse;
  return save;
}

// --- The save file -----------------------------------------------------------------------------------------

struct LoadCase {
  const char* name;
  std::optional<std::string> main, backup;       // file contents; none: no file
  std::optional<std::vector<int32_t>> expected;  // common ids read back; none: nothing reads
};

class ShopSaveFileTest : public ::testing::TestWithParam<LoadCase> {
 protected:
  engine::Engine engine;  // holds the application's data folder
  DataFolder folder;
};

const std::string kGood = KivoShopSaver::Serialize(SaveWith({3, 1}, 1));
const std::string kOlder = KivoShopSaver::Serialize(SaveWith({3}, 3));

TEST_P(ShopSaveFileTest, ReadsTheFileThenItsBackupAndKeepsWhatDoesNotRead) {
  const auto& c = GetParam();
  if (c.main) {
    DataFolder::WriteText(KivoShopSaver::SavePath(), *c.main);
  }
  if (c.backup) {
    DataFolder::WriteText(KivoShopSaver::BackupPath(), *c.backup);
  }
  auto loaded = KivoShopSaver::LoadUnlockedShopItems();
  ASSERT_EQ(loaded.has_value(), c.expected.has_value());
  if (loaded) {
    EXPECT_EQ(loaded->UnlockedShopItems[ShopItemRarity::Common], *c.expected);
  }
  if (c.main) {
    EXPECT_EQ(DataFolder::ReadText(KivoShopSaver::SavePath()), *c.main);  // never removed by a load
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ShopSaveFileTest,
                         ::testing::Values(LoadCase{"Missing", std::nullopt, std::nullopt, std::nullopt},
                                           LoadCase{"Good", kGood, kOlder, std::vector<int32_t>{3, 1}},
                                           LoadCase{"CorruptUsesBackup", "{\"UnlockedShopItems\": [", kOlder,
                                                    std::vector<int32_t>{3}},
                                           LoadCase{"WrongShapeUsesBackup", "{\"UnlockedShopItems\": {\"Gold\": [1]}}",
                                                    kOlder, std::vector<int32_t>{3}},
                                           LoadCase{"CorruptWithoutBackup", "garbage", std::nullopt, std::nullopt},
                                           LoadCase{"BothCorrupt", "garbage", "[1,2", std::nullopt},
                                           LoadCase{"OnlyBackup", std::nullopt, kOlder, std::vector<int32_t>{3}}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(ShopSaveFile, WritesReplaceTheFileWholeAndKeepThePreviousVersion) {
  engine::Engine engine;
  DataFolder folder;
  ShopSave first = SaveWith({0}, 0);
  first.Pending = ShopSave::PendingCharge{750, 800};
  ASSERT_TRUE(KivoShopSaver::Write(first));
  EXPECT_EQ(KivoShopSaver::LoadUnlockedShopItems(), first);
  ASSERT_TRUE(KivoShopSaver::Write(SaveWith({0, 4}, 4)));
  EXPECT_EQ(KivoShopSaver::Parse(DataFolder::ReadText(KivoShopSaver::BackupPath())), first);
  EXPECT_FALSE(fs::exists(KivoShopSaver::SavePath() + ".tmp"));

  // Over a file that does not read: it is set aside, and the last good backup survives.
  DataFolder::WriteText(KivoShopSaver::SavePath(), "garbage");
  ASSERT_TRUE(KivoShopSaver::Write(SaveWith({2})));
  EXPECT_EQ(DataFolder::ReadText(KivoShopSaver::UnreadablePath()), "garbage");
  EXPECT_EQ(KivoShopSaver::Parse(DataFolder::ReadText(KivoShopSaver::BackupPath())), first);
  EXPECT_EQ(KivoShopSaver::LoadUnlockedShopItems()->UnlockedShopItems.at(ShopItemRarity::Common),
            std::vector<int32_t>{2});
}

// --- The shop on the root ----------------------------------------------------------------------------------

class ItemShopTest : public uitest::ScreenFixture {
 protected:
  void SetUp() override {
    settings = engine::Resources::Load<kivo::GameEconomicsData>(GameEconomicsController::kDataPath);
    ASSERT_TRUE(settings);
    before = {settings->EnableGameEconomics, settings->SelectedItemSelection};
  }
  void TearDown() override {
    settings->EnableGameEconomics = before.first;
    settings->SelectedItemSelection = before.second;
  }
  void Start(int coins = 100,
             kivo::GameEconomicsData::ItemSelection selection = kivo::GameEconomicsData::ItemSelection::Single) {
    settings->EnableGameEconomics = true;
    settings->SelectedItemSelection = selection;
    engine::PlayerPrefs::SetStore(prefs);
    engine::PlayerPrefs::SetInt(GameEconomicsController::kSetupKey, 1);
    engine::PlayerPrefs::SetInt(GameEconomicsController::kCoinKey, coins);
    Boot();  // the root loads the package
    Frames(2);
    ListenToGameEvents({kivo::GameEventType::OnExternalEventCallback});
    controller = GameEconomicsController::Instance();
    ASSERT_TRUE(controller && controller->IsInitCompleted());
    shop = controller->KivoShopScreen();
  }
  void OpenShop() {
    controller->ShowShopScreen();
    Frames(2);
    ASSERT_TRUE(Active(kShop));
  }
  std::string Path(const std::string& under) { return std::string(kShop) + "/Panel/" + under; }
  bool BuyInteractable() { return shop->_buyButton->interactable(); }
  int StoredCoins() { return engine::PlayerPrefs::GetInt(GameEconomicsController::kCoinKey, -1); }
  std::vector<int32_t> StoredIds(ShopItemRarity rarity) {
    auto save = KivoShopSaver::LoadUnlockedShopItems();
    return save ? save->UnlockedShopItems[rarity] : std::vector<int32_t>{};
  }
  int32_t StoredInUse(ShopItemRarity rarity) {
    auto save = KivoShopSaver::LoadUnlockedShopItems();
    return save ? save->InUseItemIds[rarity] : -2;
  }

  DataFolder folder;
  std::shared_ptr<kivo::GameEconomicsData> settings;
  std::pair<bool, kivo::GameEconomicsData::ItemSelection> before;
  GameEconomicsController* controller = nullptr;
  kivo::KivoShopScreen* shop = nullptr;
};

TEST_F(ItemShopTest, BuyingABoxChargesAndUnlocksTogetherAtEveryFrame) {
  Start(100);
  OpenShop();
  EXPECT_EQ(shop->ActiveCategory()->_itemRarity, ShopItemRarity::Common);
  EXPECT_EQ(TextOf(Path("BuyButton/Price")), "750");
  EXPECT_EQ(TextOf(Path("RewardedButton/Price")), "500");
  EXPECT_EQ(controller->GetLockedItems().size(), 12u);

  // Too few coins: the button refuses and nothing is charged or saved.
  EXPECT_FALSE(BuyInteractable());
  Tap(Path("BuyButton"));
  shop->BuyRandomBox();  // even when called past the button
  EXPECT_EQ(StoredCoins(), 100);
  EXPECT_FALSE(fs::exists(KivoShopSaver::SavePath()));

  controller->AddCoins(700);
  EXPECT_TRUE(BuyInteractable());
  input->TapOn(Path("BuyButton"));
  // A quit at any frame of the box finds the charge and the item stored together.
  int frames = 0, running = 0;
  for (; frames < 600 && !(running > 0 && !shop->BuyInProgress()); ++frames) {
    Frames(1);
    const bool charged = StoredCoins() == 50;
    EXPECT_EQ(charged, StoredIds(ShopItemRarity::Common).size() == 1) << "frame " << frames;
    if (shop->BuyInProgress()) ++running;
  }
  ASSERT_FALSE(shop->BuyInProgress());
  EXPECT_GT(running, 10);  // the highlight run played

  const auto ids = StoredIds(ShopItemRarity::Common);
  ASSERT_EQ(ids.size(), 1u);
  EXPECT_EQ(StoredInUse(ShopItemRarity::Common), ids[0]);
  EXPECT_EQ(controller->GetSelectedItem()->ItemId, ids[0]);
  EXPECT_EQ(controller->GetTotalCoins(), 50);
  EXPECT_FALSE(BuyInteractable());
  EXPECT_THAT(heard, ::testing::Contains(HasSubstr("GEM_Item_Unlocked,source,Shop,item_id," + std::to_string(ids[0]))));
}

// The file already holds a box's item and its debt, as when a run ended between saving the item and
// charging the purse; the purse at the next start tells whether the charge was made.
class PendingChargeTest : public ItemShopTest, public ::testing::WithParamInterface<int> {};

TEST_P(PendingChargeTest, IsSettledOnceOnTheNextLoad) {
  ShopSave save = SaveWith({2});
  save.Pending = ShopSave::PendingCharge{750, 800};
  ASSERT_TRUE(KivoShopSaver::Write(save));
  Start(GetParam());
  EXPECT_EQ(StoredCoins(), 50);
  EXPECT_EQ(StoredIds(ShopItemRarity::Common), std::vector<int32_t>{2});
  EXPECT_FALSE(KivoShopSaver::LoadUnlockedShopItems()->Pending);
  EXPECT_TRUE(shop->IsUnlocked(ShopItemRarity::Common, 2));
}

INSTANTIATE_TEST_SUITE_P(PurseAtLoad, PendingChargeTest, ::testing::Values(800, 50));

// A run killed between the writes of a box: before the purse is charged, or after the charge but
// before the debt is cleared. What it left on disk, loaded again, holds item and charge together and
// charged once, also with a purse that still covers the price after the charge.
struct KillCase {
  int32_t purse;
  bool afterTheCharge;
};
void PrintTo(const KillCase& c, std::ostream* out) {
  *out << "purse " << c.purse << (c.afterTheCharge ? ", after the charge" : ", before the charge");
}
class KilledPurchaseTest : public ItemShopTest, public ::testing::WithParamInterface<KillCase> {};

TEST_P(KilledPurchaseTest, LeavesItemAndChargeTogether) {
  const KillCase& c = GetParam();
  Start(c.purse);
  OpenShop();
  // The purse is written between the two writes of the save file: its change is the moment of the kill.
  std::optional<std::string> saveAtKill;
  int32_t coinsAtKill = -1;
  controller->TotalCoinsChanged.Add({this, 1}, [&](int oldCoins, int newCoins) {
    if (saveAtKill) return;
    saveAtKill = fs::exists(KivoShopSaver::SavePath()) ? DataFolder::ReadText(KivoShopSaver::SavePath()) : "";
    coinsAtKill = c.afterTheCharge ? newCoins : oldCoins;
  });
  shop->BuyRandomBox();
  controller->TotalCoinsChanged.Remove({this, 1});
  ASSERT_TRUE(saveAtKill);

  if (saveAtKill->empty()) {
    fs::remove(KivoShopSaver::SavePath());
  } else {
    DataFolder::WriteText(KivoShopSaver::SavePath(), *saveAtKill);
  }
  engine::PlayerPrefs::SetInt(GameEconomicsController::kCoinKey, coinsAtKill);
  shop->Setup();  // the shop's load, as at the next start
  const bool charged = StoredCoins() == c.purse - kivo::KivoShopScreen::CommonItemPrice;
  EXPECT_TRUE(charged || StoredCoins() == c.purse) << "coins " << StoredCoins();
  EXPECT_EQ(StoredIds(ShopItemRarity::Common).size(), charged ? 1u : 0u) << "coins " << StoredCoins();
  EXPECT_FALSE(KivoShopSaver::LoadUnlockedShopItems().value_or(ShopSave{}).Pending);
}

INSTANTIATE_TEST_SUITE_P(KillPoints, KilledPurchaseTest,
                         ::testing::Values(KillCase{800, false}, KillCase{800, true}, KillCase{1600, false},
                                           KillCase{1600, true}));

TEST_F(ItemShopTest, UnlockingAndUsingThroughTheController) {
  Start(0);
  EXPECT_EQ(controller->MinMoneyRequiredToBuyItem(), 750);
  EXPECT_FALSE(controller->GetSelectedItem());
  for (int id = 0; id < 7; ++id) controller->UnlockItemById(id, ShopItemRarity::Common);
  controller->UnlockItemById(3, ShopItemRarity::Common);  // already unlocked: nothing more
  EXPECT_EQ(StoredIds(ShopItemRarity::Common), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(StoredInUse(ShopItemRarity::Common), 6);
  EXPECT_EQ(controller->MinMoneyRequiredToBuyItem(), 2000);
  EXPECT_EQ(StoredCoins(), 0);  // unlocking from outside the shop is free

  controller->UseItemById(1, ShopItemRarity::Rare);  // locked
  EXPECT_THAT(log.Joined(), HasSubstr("[Kivo Game Economics] Item is locked, please first unlock it to use it"));
  EXPECT_EQ(StoredInUse(ShopItemRarity::Common), 6);

  // Single selection: the rare item in use clears the common one, in the file too.
  controller->UnlockItemByName("TeddyBear", ShopItemRarity::Rare);
  EXPECT_EQ(StoredInUse(ShopItemRarity::Common), -1);
  EXPECT_EQ(StoredInUse(ShopItemRarity::Rare), 0);
  EXPECT_EQ(controller->GetSelectedItem()->ItemName, "TeddyBear");
  ASSERT_TRUE(shop->PreviewObject());  // a 3D preview under the preview camera
  EXPECT_EQ(shop->PreviewObject()->transform().localPosition(), engine::Vec3(0, 0, 50));
  controller->UseItemById(4, ShopItemRarity::Common);
  EXPECT_FALSE(shop->PreviewObject());
  EXPECT_EQ(StoredInUse(ShopItemRarity::Rare), -1);

  while (controller->UnlockRandomItem() || !controller->GetLockedItems().empty()) {
  }
  EXPECT_EQ(controller->MinMoneyRequiredToBuyItem(), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(controller->GetUnlockedItems().size(), 12u);
}

TEST_F(ItemShopTest, MultipleSelectionKeepsOneItemInUsePerCategory) {
  Start(0, kivo::GameEconomicsData::ItemSelection::Multiple);
  controller->UnlockItemById(2, ShopItemRarity::Common);
  controller->UnlockItemById(1, ShopItemRarity::Rare);
  EXPECT_EQ(StoredInUse(ShopItemRarity::Common), 2);
  EXPECT_EQ(StoredInUse(ShopItemRarity::Rare), 1);
  EXPECT_EQ(controller->GetSelectedItem(ShopItemRarity::Common)->ItemName, "Bib");
}

TEST_F(ItemShopTest, TilesAreUsedByTapAndTabsSwitchCategories) {
  Start(0);
  controller->UnlockItemById(1, ShopItemRarity::Common);
  controller->UnlockItemById(6, ShopItemRarity::Common);  // on the second page
  OpenShop();
  auto* common = shop->ActiveCategory();
  EXPECT_EQ(common->PageCount(), 2);
  EXPECT_EQ(common->CurrentPage(), 1);
  Tap(Path("Tabs/Rare"));
  EXPECT_EQ(shop->ActiveCategory()->_itemRarity, ShopItemRarity::Rare);
  EXPECT_EQ(TextOf(Path("BuyButton/Price")), "2000");
  Tap(Path("Tabs/Common"));
  common->ShowPageOf(0);
  Frames(1);
  Tap(Path("Categories/Common/Content/Page0/Item1"));
  EXPECT_EQ(StoredInUse(ShopItemRarity::Common), 1);
  EXPECT_EQ(controller->GetSelectedItem()->ItemName, "Pacifier");
}

TEST_F(ItemShopTest, TheCloseButtonClosesTheShopAndSaysSoOnce) {
  Start(100);
  int closed = 0;
  shop->OnScreenClosed.Add([&closed] { ++closed; });
  OpenShop();
  Tap(Path("CloseButton"));
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(Active(kShop));
  EXPECT_FALSE(controller->ActiveScreen());
  controller->CloseActiveScreen();  // nothing open any more
  EXPECT_EQ(closed, 1);
}

TEST_F(ItemShopTest, RewardedCoinsComeOnlyFromTheShopsOwnAdWhileItIsOpen) {
  Start(100);
  OpenShop();
  Tap(Path("RewardedButton"));
  Tap(Path("RewardedButton"));  // while the ad shows: nothing more
  EXPECT_EQ(scripted->shownRewarded, std::vector<std::string>{"ShopRewarded"});
  EXPECT_EQ(states->GetCurrentState(), kivo::GameState::AdBreak);
  ads->CallbackRewardedAdRewarded("ExtraCoin", "unit");  // another screen's ad
  EXPECT_EQ(controller->GetTotalCoins(), 100);
  scripted->CloseRewarded(true);
  EXPECT_EQ(controller->GetTotalCoins(), 600);
  EXPECT_EQ(states->GetCurrentState(), kivo::GameState::MainMenu);

  // An ad closed early pays nothing and frees the button for another.
  Tap(Path("RewardedButton"));
  scripted->CloseRewarded(false);
  EXPECT_EQ(controller->GetTotalCoins(), 600);
  EXPECT_EQ(states->GetCurrentState(), kivo::GameState::MainMenu);
  Tap(Path("RewardedButton"));
  EXPECT_EQ(scripted->shownRewarded.size(), 3u);
  Tap(Path("CloseButton"));
  EXPECT_FALSE(Active(kShop));
  EXPECT_FALSE(controller->ActiveScreen());
  scripted->CloseRewarded(true);  // paid after the shop closed: nothing
  EXPECT_EQ(controller->GetTotalCoins(), 600);
}

}  // namespace
