/*
 * A prefab file becomes one template, kept in a scene of its own where nothing wakes, and each
 * Instantiate makes a separate copy of it. The tests compare addresses to show that references
 * within the prefab lead into the template or into the copy that holds them. Both use the Coin
 * prefab from the test data.
 */
#include <gtest/gtest.h>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Resources.h"
#include "platform/assets/tests/TestTypes.h"

using namespace assetstest;

namespace {

class Prefabs : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestTypes();
    Awakened().clear();
    AssetDatabase::Current().SetRoot(std::string(KIVO_TEST_DATA_DIR) + "/data");
  }
  Engine engine;
};

TEST_F(Prefabs, TemplateIsLoadedOnceAndNeverWakes) {
  GameObject* coin = Resources::LoadPrefab("prefabs/Coin");
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(Resources::LoadPrefab("prefabs/Coin"), coin);
  EXPECT_EQ(coin->scene(), &engine.templateScene());
  // Frames are run so that a template wrongly taken for a live object would have had its chance to
  // wake.
  engine.RunFrames(3);
  EXPECT_TRUE(Awakened().empty());
  EXPECT_EQ(FindObjectOfType<Holder>(true), nullptr);
  EXPECT_EQ(engine.Find("Coin"), nullptr);
  // Its own references point into the template.
  auto* holder = coin->GetComponent<Holder>();
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->self.get(), coin);
  EXPECT_EQ(holder->shine.get(), coin->Child("Shine"));
}

TEST_F(Prefabs, InstantiateBindsReferencesInsideEachCopy) {
  auto& parent = engine.CreateObject("Parent");
  GameObject* first = Resources::Instantiate("prefabs/Coin", &parent);
  GameObject* second = Resources::Instantiate("prefabs/Coin");
  GameObject* coin = Resources::LoadPrefab("prefabs/Coin");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->parent(), &parent);
  // Without a parent the copy becomes part of the active scene.
  EXPECT_EQ(second->scene(), &engine.activeScene());

  for (GameObject* copy : {first, second}) {
    auto* h = copy->GetComponent<Holder>();
    ASSERT_NE(h, nullptr);
    GameObject* shine = copy->Child("Shine");
    ASSERT_NE(shine, nullptr);
    EXPECT_EQ(h->self.get(), copy);
    EXPECT_EQ(h->shine.get(), shine);
    EXPECT_EQ(h->mover.get(), shine->GetComponent<Mover>());
    EXPECT_FLOAT_EQ(shine->GetComponent<Mover>()->speed, 7.0f);
    // Settings are shared by template and copies alike, unlike the references to objects.
    EXPECT_EQ(h->settings, Resources::Load<TestSettings>("settings/Game"));
  }
  // Copying must not redirect the template's own references.
  EXPECT_EQ(coin->GetComponent<Holder>()->self.get(), coin);
  // Each copy wakes parent first and completely before the next.
  EXPECT_EQ(Awakened(), (std::vector<std::string>{"Coin.Holder", "Shine.Mover", "Coin.Holder", "Shine.Mover"}));
  EXPECT_EQ(Resources::Instantiate("prefabs/Missing"), nullptr);
}

}  // namespace
