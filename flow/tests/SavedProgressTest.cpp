/*
 * Checks that progress values, on/off switches and level-order records come back from storage as
 * they went in. Progress goes through PlayerPrefs and records go through JSON or XML files, and
 * many tests write through StaticData but look at the raw key or file, so key names and file
 * locations are pinned along with the values. The record tests set the persistent data path to a
 * temporary folder before any save, because the files land beneath that path. Failed loads are
 * given an object that already holds data, which must come out unchanged.
 */
#include <filesystem>
#include <fstream>

#include "flow/StaticData.h"
#include "flow/tests/FlowFixture.h"

using engine::PlayerPrefs;
using kivo::LevelsOrder;
using kivo::RecordText;
using kivo::StaticData;

namespace {

class SavedProgress : public flowtest::FlowTest {};

TEST_F(SavedProgress, FreshInstallReadsTheDefaults) {
  EXPECT_EQ(StaticData::GetLevel(), 1);
  EXPECT_EQ(StaticData::GetLastScene(), "MirrorScene");
  EXPECT_EQ(StaticData::GetCoins(), 0);
  EXPECT_EQ(StaticData::GetPaintedColor(), 0);
  EXPECT_EQ(StaticData::PuppySceneLoadCount(), 0);
  // From here on the values are static variables, not saved keys, so a change left behind by an
  // earlier test would show up here.
  EXPECT_FALSE(StaticData::isStarted);
  EXPECT_EQ(StaticData::noThanksDelay, 3);
  EXPECT_TRUE(StaticData::babyBoyFirst);
  EXPECT_TRUE(StaticData::showTellMomTooButton);
}

TEST_F(SavedProgress, ValuesLandUnderTheirKeys) {
  StaticData::SetLevel(7);
  StaticData::SetLastScene("BabyBored");
  StaticData::SetCoins(250);
  StaticData::SetPaintedColor(2);
  // The scene name is appended to the key, giving each scene its own counter:
  // "UniqueIdSceneCounter" + "MirrorScene".
  StaticData::SetUniqueIdSceneCounter("MirrorScene", 3);
  // The stored text comes first and the id second; the id ends the key, so id 1 lands under
  // "IsPuppyRewarded1" and id 2 stays unset.
  StaticData::SetIsPuppyRewarded("true", 1);
  EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel"), 7);
  EXPECT_EQ(PlayerPrefs::GetString("LastScene"), "BabyBored");
  EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 250);
  // This key really starts with "Get". Tidying the name would orphan values already saved under
  // it.
  EXPECT_EQ(PlayerPrefs::GetInt("GetPaintedColor"), 2);
  EXPECT_EQ(PlayerPrefs::GetInt("UniqueIdSceneCounterMirrorScene"), 3);
  EXPECT_EQ(PlayerPrefs::GetString("IsPuppyRewarded1"), "true");
  EXPECT_TRUE(StaticData::IsPuppyRewarded(1));
  EXPECT_FALSE(StaticData::IsPuppyRewarded(2));
}

TEST_F(SavedProgress, SwitchIsOnOnlyForTheExactTextTrue) {
  // With nothing stored the second argument decides. Once a text is stored it wins over that
  // default, as the last check shows with "true" stored and "false" passed.
  EXPECT_TRUE(StaticData::IsOnOff("Music", "true"));
  StaticData::SetOnOff("Music", "false");
  EXPECT_FALSE(StaticData::IsOnOff("Music", "true"));
  StaticData::SetOnOff("Music", "True");
  EXPECT_FALSE(StaticData::IsOnOff("Music", "true"));
  StaticData::SetOnOff("Music", "true");
  EXPECT_TRUE(StaticData::IsOnOff("Music", "false"));
}

TEST_F(SavedProgress, GenderParityIsSetOnceAndNeverChanged) {
  struct Case {
    bool stored;
    int storedValue;
    bool boyFirst;
    int expected;
  };
  // Without a stored number, boy first writes 0 and otherwise 1. A stored 5 or 2 stays, whatever
  // the flag says.
  for (const Case& c :
       {Case{false, 0, true, 0}, Case{false, 0, false, 1}, Case{true, 5, true, 5}, Case{true, 2, false, 2}}) {
    PlayerPrefs::DeleteAll();
    if (c.stored) PlayerPrefs::SetInt("UltraSound", c.storedValue);
    StaticData::babyBoyFirst = c.boyFirst;
    StaticData::UpdateBabyBoyFirstPref();
    // The default of -1 tells a missing key apart from a stored 0.
    EXPECT_EQ(PlayerPrefs::GetInt("UltraSound", -1), c.expected) << c.stored << c.boyFirst;
  }
}

TEST_F(SavedProgress, JsonTextRoundTripsAndBadTextKeepsTheObject) {
  LevelsOrder order{{"A", "A", "B"}};
  std::string text = StaticData::LoadFromObjToString(order);
  EXPECT_EQ(text, R"({"scenesName":["A","A","B"]})");

  LevelsOrder copy;
  EXPECT_TRUE(StaticData::LoadFromString(copy, text));
  EXPECT_EQ(copy, order);

  // Three ways to fail: empty text, malformed JSON, and valid JSON with a string where the list
  // belongs. None may leave the object half filled.
  EXPECT_FALSE(StaticData::LoadJsonValue(copy, ""));
  EXPECT_EQ(copy, order);
  EXPECT_FALSE(StaticData::LoadFromString(copy, "{not json"));
  EXPECT_FALSE(StaticData::LoadFromString(copy, R"({"scenesName": "A"})"));
  EXPECT_EQ(copy, order);
}

TEST_F(SavedProgress, RecordFilesRoundTripInTheDataFolder) {
  flowtest::TempFolder folder;
  engine::Application::SetPersistentDataPath(folder.Path().string());
  // The third name holds characters that XML must escape, so the round trip fails if either the
  // writer or the reader skips that.
  LevelsOrder order{{"MirrorScene", "MirrorScene", "Birth & <Co>"}};

  ASSERT_TRUE(StaticData::SetToJson(order, "order_1"));
  EXPECT_TRUE(std::filesystem::exists(folder.Path() / "JSON" / "order_1.json"));
  LevelsOrder fromJson;
  ASSERT_TRUE(StaticData::LoadFromJson(fromJson, "order_1"));
  EXPECT_EQ(fromJson, order);

  ASSERT_TRUE(StaticData::SetToXml(order, "order-1"));
  EXPECT_TRUE(std::filesystem::exists(folder.Path() / "XML" / "order-1.xml"));
  LevelsOrder fromXml;
  ASSERT_TRUE(StaticData::LoadFromXml(fromXml, "order-1"));
  EXPECT_EQ(fromXml, order);

  LevelsOrder untouched{{"X"}};
  EXPECT_FALSE(StaticData::LoadFromJson(untouched, "missing"));
  EXPECT_FALSE(StaticData::LoadFromXml(untouched, "missing"));
  EXPECT_EQ(untouched.scenesName, std::vector<std::string>{"X"});
}

TEST_F(SavedProgress, XmlWithAnotherRootIsRefused) {
  flowtest::TempFolder folder;
  engine::Application::SetPersistentDataPath(folder.Path().string());
  std::filesystem::create_directories(folder.Path() / "XML");
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // load. It is well-formed XML; only its structure can cause the refusal.
  std::ofstream(folder.Path() / "XML" / "other.xml") << "<root><one>value 1</one></root>";
  LevelsOrder order{{"A"}};
  EXPECT_FALSE(StaticData::LoadFromXml(order, "other"));
  EXPECT_EQ(order.scenesName, std::vector<std::string>{"A"});
}

TEST_F(SavedProgress, RecordFileNamesOutsideTheSafeSetAreRefused) {
  flowtest::TempFolder folder;
  engine::Application::SetPersistentDataPath((folder.Path() / "data").string());
  LevelsOrder order{{"A", "A"}};
  // Empty text, path separators, dots, spaces and non-ASCII letters are refused, while the last
  // check accepts letters, digits, underscore and hyphen.
  for (const char* name : {"", "../escape", "a/b", "a.b", "name with space", "..", "é"}) {
    EXPECT_FALSE(StaticData::SetToJson(order, name)) << name;
    EXPECT_FALSE(StaticData::SetToXml(order, name)) << name;
    EXPECT_FALSE(StaticData::LoadFromJson(order, name)) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "escape.json"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "refused record file name"));
  EXPECT_TRUE(RecordText::IsSafeFileName("Save_02-b"));
}

}  // namespace
