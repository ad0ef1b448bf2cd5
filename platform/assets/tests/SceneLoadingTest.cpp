/*
 * Valid scene files from the test data are loaded and the live objects compared with what the
 * files describe. Most tests go through LoadKitchen, which keeps the three root objects of the
 * Kitchen scene in the fixture for the checks that follow. They cover field binding, the order of
 * Awake, replaced transforms and shared settings. The rest cover the build list and access to a
 * scene's parsed document.
 */
#include <gtest/gtest.h>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Resources.h"
#include "platform/assets/tests/TestTypes.h"
#include "platform/engine/Log.h"

using namespace assetstest;

namespace {

// A quaternion and its negative are the same rotation, hence the absolute value. For unit
// quaternions the dot product is the cosine of half the angle between them, so 0.9999 allows about
// 1.6 degrees.
bool SameRotation(const Quat& a, const Quat& b) {
  return std::abs(glm::dot(a, b)) > 0.9999f;
}

class SceneLoading : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestTypes();
    Awakened().clear();
    db().SetRoot(std::string(KIVO_TEST_DATA_DIR) + "/data");
  }
  AssetDatabase& db() { return AssetDatabase::Current(); }
  // The ASSERT macros return without a value, so this must be a void function and hands the roots
  // over through members.
  void LoadKitchen() {
    ASSERT_TRUE(db().RegisterScene("Kitchen"));
    ASSERT_TRUE(engine.LoadSceneNow("Kitchen")) << ::testing::PrintToString(db().lastErrors());
    const auto& roots = engine.activeScene().GetRootGameObjects();
    // The roots are taken by position, in the order in which the file lists them.
    ASSERT_EQ(roots.size(), 3u);
    root = roots[0];
    later = roots[1];
    panel = roots[2];
  }
  Engine engine;
  // These belong to the loaded scene and must not be used once another scene has replaced it.
  GameObject* root = nullptr;
  GameObject* later = nullptr;
  GameObject* panel = nullptr;
};

TEST_F(SceneLoading, BuildsNestedObjectsAndBindsEveryFieldKind) {
  LoadKitchen();
  EXPECT_EQ(root->name(), "Root");
  EXPECT_EQ(root->tag(), "Player");
  EXPECT_EQ(root->layer(), 5);
  EXPECT_EQ(root->transform().localPosition(), Vec3(1, 2, 3));
  EXPECT_TRUE(SameRotation(root->transform().localRotation(), math::Euler(Vec3(0, 90, 0))));
  EXPECT_EQ(root->transform().localScale(), Vec3(2, 2, 2));
  GameObject* arm = root->Child("Arm");
  GameObject* hand = root->FindPath("Arm/Hand");
  ASSERT_NE(arm, nullptr);
  ASSERT_NE(hand, nullptr);
  EXPECT_EQ(arm->transform().localPosition(), Vec3(0, 1, 0));
  EXPECT_FALSE(hand->activeSelf());
  EXPECT_TRUE(arm->activeInHierarchy());

  auto* k = root->GetComponent<Kitchen>();
  ASSERT_NE(k, nullptr);
  EXPECT_TRUE(k->flag);
  EXPECT_EQ(k->count, 42);
  // Does not fit in 32 bits, so a detour through int would show.
  EXPECT_EQ(k->big, 9000000000LL);
  EXPECT_FLOAT_EQ(k->ratio, 0.5f);
  EXPECT_DOUBLE_EQ(k->precise, 0.25);
  EXPECT_EQ(k->title, "Hello");
  EXPECT_EQ(k->mood, Mood::Angry);
  EXPECT_EQ(k->size, Vec2(1, 2));
  EXPECT_EQ(k->offset, Vec3(1, 2, 3));
  EXPECT_EQ(k->rect, Vec4(1, 2, 3, 4));
  EXPECT_TRUE(SameRotation(k->turn, math::Euler(Vec3(0, 0, 90))));
  // 128 of 255 is about 0.502, not 0.5.
  EXPECT_EQ(k->tint, (Color{1.0f, 0.0f, 0.0f, 128.0f / 255.0f}));
  EXPECT_EQ(k->numbers, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(k->words, (std::vector<std::string>{"a", "b"}));
  // std::vector<bool> packs its elements and gives no bool& to bind to, so it cannot be filled
  // like the other lists.
  EXPECT_EQ(k->switches, (std::vector<bool>{true, false, true}));
  ASSERT_EQ(k->steps.size(), 2u);
  EXPECT_EQ(k->steps[0].label, "first");
  EXPECT_FLOAT_EQ(k->steps[0].delay, 0.5f);
  EXPECT_EQ(k->steps[0].target.get(), hand);
  EXPECT_EQ(k->steps[1].target.get(), later);  // forward reference

  auto* laterMover = later->GetComponent<Mover>();
  EXPECT_EQ(k->other.get(), later);
  EXPECT_EQ(k->mover.get(), laterMover);  // the first component of the field's type on the object
  EXPECT_EQ(k->pivot.get(), &arm->transform());
  ASSERT_EQ(k->movers.size(), 2u);
  EXPECT_EQ(k->movers[0].get(), laterMover);
  EXPECT_EQ(k->movers[1].get(), hand->GetComponent<Mover>());
  EXPECT_FLOAT_EQ(laterMover->speed, 2.0f);

  auto* rootMover = root->GetComponent<Mover>();
  ASSERT_NE(rootMover, nullptr);
  EXPECT_FALSE(rootMover->enabled());
  EXPECT_FLOAT_EQ(rootMover->speed, 1.5f);

  // Shared by path: both components and the direct load hold one instance.
  auto* laterKitchen = later->GetComponent<Kitchen>();
  // Checked first, because two empty pointers would also compare equal below.
  ASSERT_NE(k->settings, nullptr);
  EXPECT_EQ(k->settings, laterKitchen->settings);
  EXPECT_EQ(k->settings, Resources::Load<TestSettings>("settings/Game"));
  // One call although two components and a direct load asked for it.
  EXPECT_EQ(k->settings->loadedCalls, 1);
  EXPECT_FALSE(laterKitchen->other);  // null leaves the field empty

  ASSERT_TRUE(k->prefab);
  EXPECT_EQ(k->prefab.get(), Resources::LoadPrefab("prefabs/Coin"));
}

// Root's Mover is disabled in the file, yet it is woken; only inactive objects are left out.
TEST_F(SceneLoading, FieldsAreBoundBeforeAwakeWhichRunsInFileOrder) {
  LoadKitchen();
  // Hand is inactive and the prefab template never wakes.
  EXPECT_EQ(Awakened(), (std::vector<std::string>{"Root.Kitchen", "Root.Mover", "Later.Mover", "Later.Kitchen"}));
  // The mover belongs to Later, which comes after Root in the file, while Root.Kitchen is the
  // first to wake. So the references of the whole scene must be bound before any Awake runs.
  EXPECT_TRUE(root->GetComponent<Kitchen>()->moverBoundAtAwake);
}

TEST_F(SceneLoading, TransformEntryReplacesTheTransformAndKeepsThePose) {
  LoadKitchen();
  // The cast gives null if the object still has a plain Transform.
  auto* padded = dynamic_cast<PaddedTransform*>(&panel->transform());
  ASSERT_NE(padded, nullptr);
  EXPECT_FLOAT_EQ(padded->padding, 4.0f);
  EXPECT_EQ(padded->localPosition(), Vec3(0, 7, 0));
  EXPECT_EQ(padded->localScale(), Vec3(3, 3, 3));
  // A lookup by the base type must find the replacement.
  EXPECT_EQ(panel->GetComponent<Transform>(), padded);

  GameObject* copy = Instantiate(*panel);
  ASSERT_NE(copy, nullptr);
  auto* copied = dynamic_cast<PaddedTransform*>(&copy->transform());
  ASSERT_NE(copied, nullptr);
  EXPECT_FLOAT_EQ(copied->padding, 4.0f);
  // The engine walks its component list; a replaced transform must not leave a stale entry there.
  engine.RunFrames(2);
  EXPECT_EQ(engine.FindWithTag("Player"), root);
  // The lists are walked once more after the copy and its own replaced transform are destroyed.
  Destroy(copy);
  engine.RunFrames(1);
  EXPECT_EQ(engine.FindWithTag("Player"), root);
}

TEST_F(SceneLoading, SettingsAssetsAreLoadedOnceAndSharedByPath) {
  auto game = Resources::Load<TestSettings>("settings/Game");
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game, Resources::Load<TestSettings>("settings/Game"));
  EXPECT_EQ(game->path(), "settings/Game");
  EXPECT_EQ(game->lives, 3);
  EXPECT_EQ(game->title, "Kivo");
  EXPECT_EQ(game->loadedCalls, 1);
  // Two fields naming one asset is no cycle.
  auto fallback = Resources::Load<TestSettings>("settings/Fallback");
  EXPECT_EQ(game->fallback, fallback);
  EXPECT_EQ(game->extra, fallback);
  // Still one call, though Game names this asset in two fields and it was also loaded directly.
  EXPECT_EQ(fallback->loadedCalls, 1);

  auto shop = Resources::Load<TestSettings>("settings/Shop");
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(shop->prefab.get(), Resources::LoadPrefab("prefabs/Coin"));

  LogCapture log;
  // The asset is already loaded as TestSettings. Asking for it as another type must give null and
  // an error, not the shared instance under a wrong type.
  EXPECT_EQ(Resources::Load<OtherSettings>("settings/Game"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "resources/settings/Game.json: is a 'TestSettings'"));
}

TEST_F(SceneLoading, BuildListRegistersScenesInOrder) {
  ASSERT_TRUE(db().RegisterBuildScenes());
  EXPECT_EQ(engine.SceneNames(), (std::vector<std::string>{"Kitchen", "Second"}));
  ASSERT_TRUE(engine.LoadSceneNow("Second"));
  EXPECT_EQ(engine.activeScene().name(), "Second");
  // The position in the build list, counted from 0.
  EXPECT_EQ(engine.activeScene().buildIndex(), 1);
  // Unlike LoadSceneNow, whose result is checked at once, this request is given a frame before the
  // new scene is expected.
  ASSERT_TRUE(SceneManager::LoadScene("Kitchen"));
  engine.Frame();
  EXPECT_EQ(engine.activeScene().name(), "Kitchen");
  EXPECT_EQ(engine.Find("Alone"), nullptr);

  // Registered by its full path under a name that differs from the file's.
  db().RegisterSceneFile("Outside", std::string(KIVO_TEST_DATA_DIR) + "/data/scenes/Second.json");
  ASSERT_TRUE(engine.LoadSceneNow("Outside"));
  ASSERT_NE(engine.Find("Alone"), nullptr);
  EXPECT_FLOAT_EQ(engine.Find("Alone")->GetComponent<Mover>()->speed, 9.0f);
}

// The loader builds nothing from "autoplay", but other code can still read it from the document.
TEST_F(SceneLoading, SceneDocumentKeepsMembersBeyondTheObjects) {
  const Json* doc = db().SceneDocument("Kitchen");
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ((*doc)["autoplay"]["steps"][0]["tap"], "Root/Arm");
  LogCapture log;
  EXPECT_EQ(db().SceneDocument("Nowhere"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "scenes/Nowhere.json: cannot open the file"));
}

}  // namespace
