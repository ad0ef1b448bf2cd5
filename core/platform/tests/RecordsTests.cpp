/*
 * Checks that what the device keeps between runs survives being written and read: the consent,
 * login and lookup records, the text of stored events, and the request queue. Most tests save a
 * value, look at the raw text, and load it again, or put damaged text in its place and expect an
 * absent value instead of an exception. Records travel through StorableData into PlayerPrefs, with
 * the login tokens passing LoginTokenCipher on the way; both use stores set globally, which the
 * fixture replaces for each test. The event and queue tests need no store and work on strings
 * alone.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/platform/AnalyticsEventJson.h"
#include "core/platform/JsonText.h"
#include "core/platform/KivoPlatform.h"
#include "core/platform/KivoPlatformClient.h"
#include "core/platform/LoginTokenCipher.h"
#include "core/platform/PlatformModels.h"
#include "core/platform/RequestHandler.h"
#include "core/platform/StorableData.h"
#include "platform/crypto/KeyStore.h"
#include "platform/engine/Log.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PreferenceStore.h"

using namespace kivo;
using engine::LogCapture;
using engine::LogLevel;
using engine::PlayerPrefs;

namespace {

// The stores are set globally, so TearDown takes them away again and no test sees another's
// records or keys. gtest builds a new fixture for each test, which also gives each one a fresh key
// store.
class Records : public ::testing::Test {
 protected:
  void SetUp() override {
    PlayerPrefs::SetStore(std::make_shared<engine::MemoryPreferenceStore>());
    LoginTokenCipher::SetKeyStore(keys);
  }
  void TearDown() override {
    LoginTokenCipher::SetKeyStore(nullptr);
    PlayerPrefs::SetStore(nullptr);
  }
  std::shared_ptr<engine::MemoryKeyStore> keys = std::make_shared<engine::MemoryKeyStore>();
};

// The __set_ calls also raise the matching __isset flags. With false, the data, session id and
// offline flag therefore stay unset, not merely empty or zero.
orvel::AnalyticsEvent Event(bool withSession) {
  orvel::AnalyticsEvent e;
  e.__set_name("Level_Start");
  e.__set_timestamp(1700000001234);
  e.__set_replay_id("0f8fad5b-d9cb-469f-a165-70867728950e");
  // Parameters out of key order, so a round trip shows the order is kept; without a session, none at all.
  if (withSession) {
    e.__set_data(OrderedTextMap{{"uniqueLevelID", "MirrorScene"}, {"level", "3"}});
    e.__set_gameSessionID(42);
    e.__set_isOffline(true);
  }
  return e;
}

}  // namespace

TEST_F(Records, StorableDataReadsAbsentCorruptAndSavedRecords) {
  LogCapture log;
  StorableData<UserConsentData> consent;
  consent.Load();  // fresh install
  EXPECT_FALSE(consent.Data);
  // An absent record is the normal state of a first run, so it must not be logged as an error.
  EXPECT_TRUE(log.Entries().empty());

  PlayerPrefs::SetString("kivo_platform_UserConsentData", "{");
  consent.Load();
  EXPECT_FALSE(consent.Data);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Json Data is corrupted or invalid"));
  EXPECT_EQ(PlayerPrefs::GetString("kivo_platform_UserConsentData"), "{");  // kept as it was

  consent.Data.emplace();
  consent.Data->AdConsent = true;
  consent.Data->ATTStatus = 3;
  consent.Save();
  // A second object is loaded, so the values can only come from the store and not from memory.
  StorableData<UserConsentData> again;
  again.Load();
  ASSERT_TRUE(again.Data);
  EXPECT_TRUE(again.Data->AdConsent);
  EXPECT_FALSE(again.Data->AnalyticsConsent);
  EXPECT_EQ(again.Data->ATTStatus, 3);
  EXPECT_EQ(UserConsentData{}.ATTStatus, -1);

  EXPECT_EQ(StorableData<KivoEventLookup>::StorageKey(), "kivo_platform_KivoEventLookup");
  EXPECT_EQ(StorableData<UserLoginData>::StorageKey(), "kivo_platform_UserLoginData");
}

TEST_F(Records, LoginTokensAreSealedAtRestAndThePlayerIdIsNot) {
  StorableData<UserLoginData> login;
  login.Data = UserLoginData("auth-secret-1", "player-7", "device-secret-2");
  login.Save();
  auto stored = PlayerPrefs::GetString("kivo_platform_UserLoginData");
  EXPECT_EQ(stored.find("auth-secret-1"), std::string::npos);
  EXPECT_EQ(stored.find("device-secret-2"), std::string::npos);
  auto j = nlohmann::json::parse(stored);
  EXPECT_EQ(j["_kivoUserId"], "player-7");
  EXPECT_TRUE(LoginTokenCipher::IsSealed(j["_authToken"].get<std::string>()));

  StorableData<UserLoginData> again;
  again.Load();
  ASSERT_TRUE(again.Data);
  EXPECT_EQ(again.Data->AuthToken, "auth-secret-1");
  EXPECT_EQ(again.Data->DeviceToken, "device-secret-2");

  // A sealed token moved into the other field does not open there.
  j["_deviceToken"] = j["_authToken"];
  // The altered record is written straight to the preferences, because Save would seal each token
  // anew for its own field.
  PlayerPrefs::SetString("kivo_platform_UserLoginData", j.dump());
  LogCapture log;
  again.Load();
  ASSERT_TRUE(again.Data);
  EXPECT_EQ(again.Data->AuthToken, "auth-secret-1");
  EXPECT_EQ(again.Data->DeviceToken, "");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "could not be decrypted"));
}

TEST_F(Records, APlainRecordOfAnEarlierVersionIsReadAndSavedSealed) {
  PlayerPrefs::SetString("kivo_platform_UserLoginData",
                         R"({"_authToken":"plain-auth","_kivoUserId":"p1","_deviceToken":"plain-device"})");
  StorableData<UserLoginData> login;
  login.Load();
  ASSERT_TRUE(login.Data);
  EXPECT_EQ(login.Data->AuthToken, "plain-auth");
  EXPECT_EQ(login.Data->DeviceToken, "plain-device");
  // Save is not called in this test: loading a plain record is itself what replaces it with a
  // sealed one.
  auto stored = PlayerPrefs::GetString("kivo_platform_UserLoginData");
  EXPECT_EQ(stored.find("plain-auth"), std::string::npos);
  EXPECT_EQ(stored.find("plain-device"), std::string::npos);
}

TEST_F(Records, ATokenThatDoesNotDecryptIsAbsentAndLoggedWithoutItsContent) {
  StorableData<UserLoginData> login;
  login.Data = UserLoginData("auth-secret-1", "player-7", "device-secret-2");
  login.Save();
  // The sealed text stays intact; only the key that opens it is missing. The player id is not
  // sealed and must still be read.
  LoginTokenCipher::SetKeyStore(std::make_shared<engine::MemoryKeyStore>());  // the key is gone
  LogCapture log;
  login.Load();
  ASSERT_TRUE(login.Data);
  EXPECT_EQ(login.Data->AuthToken, "");
  EXPECT_EQ(login.Data->DeviceToken, "");
  EXPECT_EQ(login.Data->KivoUserID, "player-7");
  // One message for each of the two tokens, so a failure on the first does not keep the second
  // from being tried.
  EXPECT_EQ(log.Count("could not be decrypted"), 2u);
  auto sealed = nlohmann::json::parse(PlayerPrefs::GetString("kivo_platform_UserLoginData"))["_authToken"];
  // The first four characters of the sealed text are left out of the search, so that the log is
  // searched for the rest of it alone.
  EXPECT_EQ(log.Joined().find(sealed.get<std::string>().substr(4)), std::string::npos);
}

// A key store that can neither read nor make a key (a read-only or full disk).
class NoKeyStore final : public engine::IKeyStore {
 public:
  std::optional<engine::SecretKey> GetOrCreateKey(std::string_view) override { return std::nullopt; }
};

TEST_F(Records, WithoutAKeyTheTokensAreNotStoredAtAll) {
  LoginTokenCipher::SetKeyStore(std::make_shared<NoKeyStore>());
  LogCapture log;
  StorableData<UserLoginData> login;
  login.Data = UserLoginData("auth-secret-1", "player-7", "device-secret-2");
  login.Save();
  const std::string stored = PlayerPrefs::GetString("kivo_platform_UserLoginData");
  auto j = nlohmann::json::parse(stored);
  // When sealing is impossible the field is stored empty; falling back to the plain token would
  // leave it readable on the device.
  EXPECT_EQ(j["_authToken"], "");
  EXPECT_EQ(j["_deviceToken"], "");
  EXPECT_EQ(j["_kivoUserId"], "player-7");
  // Both tokens contain "secret", so one search covers them in the record and, below, in the log.
  EXPECT_EQ(stored.find("secret"), std::string::npos) << stored;
  EXPECT_TRUE(log.Contains(LogLevel::Error, "the login tokens are not stored")) << log.Joined();
  EXPECT_EQ(log.Joined().find("secret"), std::string::npos);
}

TEST(AnalyticsEventJson, RoundTripsTheFieldsAndTheirSetFlags) {
  for (bool withSession : {true, false}) {
    auto e = Event(withSession);
    auto text = AnalyticsEventJson::ToJson(e);
    auto j = nlohmann::json::parse(text);
    for (const char* key : {"Name", "Timestamp", "Data", "Replay_id", "GameSessionID", "IsOffline", "__isset"})
      EXPECT_TRUE(j.contains(key)) << key;
    EXPECT_EQ(j["__isset"]["gameSessionID"], withSession);
    auto back = AnalyticsEventJson::FromJson(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, e);
    // Equal events must hash alike, or a hashed container would not find an event again after a
    // round trip.
    EXPECT_EQ(AnalyticsEventHash{}(*back), AnalyticsEventHash{}(e));
  }
  // Keys in any order.
  auto back = AnalyticsEventJson::FromJson(
      R"({"__isset":{"name":true,"replay_id":true},"Replay_id":"r","Name":"n","Timestamp":0,"Data":{}})");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->name, "n");
  // The text does give a Timestamp, but its __isset has no such flag. The flags come from __isset
  // and not from the keys that happen to be present.
  EXPECT_FALSE(back->__isset.timestamp);
}

// Events stored by earlier runs are read back by later ones: the text keeps its exact layout.
TEST(AnalyticsEventJson, StoredTextKeepsItsLayout) {
  EXPECT_EQ(
      AnalyticsEventJson::ToJson(Event(true)),
      R"({"Name":"Level_Start","Timestamp":1700000001234,"Data":{"uniqueLevelID":"MirrorScene","level":"3"},"Replay_id":"0f8fad5b-d9cb-469f-a165-70867728950e","GameSessionID":42,"IsOffline":true,"__isset":{"name":true,"timestamp":true,"data":true,"replay_id":true,"gameSessionID":true,"isOffline":true}})");
  // Unset fields are still written, with 0, false or {}, and only the flags in __isset tell them
  // from fields set to those values.
  EXPECT_EQ(
      AnalyticsEventJson::ToJson(Event(false)),
      R"({"Name":"Level_Start","Timestamp":1700000001234,"Data":{},"Replay_id":"0f8fad5b-d9cb-469f-a165-70867728950e","GameSessionID":0,"IsOffline":false,"__isset":{"name":true,"timestamp":true,"data":false,"replay_id":true,"gameSessionID":false,"isOffline":false}})");
}

// The stored text is written without the JSON library, so it is held to the library's dump of the same
// ordered object, which earlier builds stored, whatever the text holds.
TEST(AnalyticsEventJson, StoredTextIsTheLibrarysDumpOfAnyText) {
  using Json = nlohmann::ordered_json;
  // The texts cover the different ways a character is written: plain, escaped by a backslash,
  // control characters with and without a short form, and UTF-8 of two, three and four bytes. The
  // length 9 is needed because a plain literal would end at its zero byte, after "nul".
  const std::string texts[] = {"",
                               "plain text 0-9 ~{}[]:,",
                               "a \"quoted\" word",
                               "back\\slash",
                               "line\nfeed\ttab\rreturn\bback\fform",
                               std::string("nul\0and\x01\x1f", 9),
                               "del\x7f",
                               "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x91\xb6",
                               "/slash"};
  for (const auto& text : texts) {
    orvel::AnalyticsEvent e = Event(true);
    e.__set_name(text);
    e.__set_replay_id(text);
    e.__set_timestamp(-5);
    e.__set_gameSessionID(-7);
    // The text serves as a key as well as a value, since keys need the same escaping.
    e.data[text] = text;
    e.data["k"] = text;
    Json data = Json::object();
    for (const auto& [k, v] : e.data) data[k] = v;
    Json flags = Json::object();
    // All six flags are true because Event(true) sets every field.
    for (const char* key : {"name", "timestamp", "data", "replay_id", "gameSessionID", "isOffline"}) flags[key] = true;
    Json j = Json::object();
    j["Name"] = e.name;
    j["Timestamp"] = e.timestamp;
    j["Data"] = data;
    j["Replay_id"] = e.replay_id;
    j["GameSessionID"] = e.gameSessionID;
    j["IsOffline"] = e.isOffline;
    j["__isset"] = flags;
    EXPECT_EQ(AnalyticsEventJson::ToJson(e), j.dump()) << text;
    std::string object;
    JsonText::AppendObject(object, e.data);
    EXPECT_EQ(object, data.dump()) << text;
  }
  // A key given twice (keys changed in place) keeps its first place and takes its last value.
  OrderedTextMap twice{{"a", "1"}, {"b", "2"}, {"c", "3"}};
  // Indexing by key would change the existing entry, so the key is altered in place. The map then
  // holds a:1, b:2, a:3, and the output keeps the place of the first "a" with the value of the
  // last.
  twice.begin()[2].first = "a";
  std::string object;
  JsonText::AppendObject(object, twice);
  EXPECT_EQ(object, R"({"a":"3","b":"2"})");
  // Text that is not UTF-8 is refused as the library refuses it.
  orvel::AnalyticsEvent broken = Event(true);
  // The bytes ff and fe never occur in valid UTF-8.
  broken.data["bad"] = "\xff\xfe";
  EXPECT_THROW(AnalyticsEventJson::ToJson(broken), nlohmann::json::type_error);
}

TEST(AnalyticsEventJson, RefusesWhatIsNotAStoredEvent) {
  // The samples are JSON of the wrong kind, unfinished JSON, and objects with one field of the
  // wrong type. Each must give an empty result and not throw.
  for (const char* text :
       {"null", "{", "[]", "42", R"({"Name":5})", R"({"Data":{"a":1}})", R"({"Timestamp":"x"})", R"({"__isset":[]})"})
    EXPECT_FALSE(AnalyticsEventJson::FromJson(text)) << text;
}

TEST(AnalyticsEvent, EqualityCountsSetFlags) {
  auto a = Event(true);
  auto b = Event(true);
  EXPECT_EQ(a, b);
  // Only the flag changes and the value stays true, so a comparison of values alone would call the
  // two equal.
  b.__isset.isOffline = false;
  EXPECT_NE(a, b);
  b = Event(true);
  b.data["level"] = "4";
  EXPECT_NE(a, b);
}

TEST(RequestTypeResolver, KnowsTheAnalyticsBatchByItsType) {
  auto batch = RequestTypeResolver::ResolveRequestFromType("TrackAnalyticsEvent");
  EXPECT_NE(dynamic_cast<TrackAnalyticsEventsRequestHandler*>(batch.get()), nullptr);
  // An unknown type and a missing one both give the plain base handler, never null, so the caller
  // can use the result unchecked.
  for (std::optional<std::string> other : {std::optional<std::string>("Login"), std::optional<std::string>()}) {
    auto h = RequestTypeResolver::ResolveRequestFromType(other);
    EXPECT_STREQ(h->ClassName(), "RequestHandler");
  }
}

TEST(KivoPlatformQueue, SerializesAndRestoresItsRequests) {
  RequestQueue queue;
  auto batch = std::make_shared<TrackAnalyticsEventsRequestHandler>();
  batch->AnalyticsEvents = {Event(true), Event(false)};
  queue.Push(batch);
  queue.Push(std::make_shared<RequestHandler>());
  auto text = KivoPlatform::SerializeQueue(queue);
  auto back = KivoPlatform::DeserializeQueue(text);
  ASSERT_EQ(back.size(), 2u);
  // The cast shows that the entry came back as its own class; as a plain handler it would have
  // lost its events.
  auto* restored = dynamic_cast<TrackAnalyticsEventsRequestHandler*>(back[0].get());
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->AnalyticsEvents, batch->AnalyticsEvents);
  // An object without a known type, a number and a string that is not JSON are each dropped, which
  // leaves an empty queue and no exception.
  EXPECT_TRUE(KivoPlatform::DeserializeQueue(R"(["{\"x\":1}", 5, "not json"])").empty());
}
