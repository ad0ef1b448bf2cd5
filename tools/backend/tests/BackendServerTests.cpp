#include <gtest/gtest.h>
#include <stdlib.h>
#include <thrift/transport/TTransportException.h>

#include <filesystem>

#include "core/platform/OrvelConnection.h"
#include "platform/engine/tests/TempFolder.h"
#include "platform/net/HttpClient.h"
#include "tools/backend/BackendServer.h"

using namespace kivo;
using namespace kivo::backend;

namespace {

using engine::TempFolder;

// The batch size, panel flag and consent answer all differ from the defaults in BackendSettings
// (25 against 10, true against false, false against true), so an answer that ignored the settings
// would show.
BackendSettings Settings() {
  BackendSettings s;
  s.apiKeys = {"key-a"};
  s.batchSize = 25;
  s.debugPanel = true;
  s.consentNeeded = false;
  return s;
}

// Without a player id the login counts as a new player; tests add the credentials themselves for a
// returning one.
orvel::LoginRequest Login(const std::string& key = "key-a") {
  orvel::LoginRequest r;
  r.__set_apiKey(key);
  return r;
}

// Events differ only in their replay id, so that id alone decides whether the store takes two of
// them as the same.
orvel::AnalyticsEvent Event(const std::string& id) {
  orvel::AnalyticsEvent e;
  e.__set_name("Level_Start");
  e.__set_replay_id(id);
  e.__set_timestamp(1);
  e.__set_data({{"level", "1"}});
  return e;
}

// Answers 0 when the call succeeds, so a call that should have been refused fails the comparison
// with an expected code. Other exceptions, such as transport errors, pass through and fail the
// test.
int32_t ErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const orvel::OrvelError& e) {
    return e.code;
  }
  return 0;
}

class Backend : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.Start());
    // The connection is made here rather than as a plain member because it needs the address of a
    // started server.
    connection = std::make_unique<OrvelConnection>(server.Url(), false);
  }
  BackendServer server{Settings(), ":memory:"};
  // Declared after the server, so it is destroyed before it.
  std::unique_ptr<OrvelConnection> connection;
  OrvelConnection& client() { return *connection; }
  CancellationToken token = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace

TEST_F(Backend, ANewPlayerGetsCredentialsAndTheSettingsAnswers) {
  auto r = client().login(Login(), token);
  EXPECT_TRUE(r.newUser);
  EXPECT_FALSE(r.sessionID.empty());
  EXPECT_FALSE(r.kivoUserID.empty());
  // The token is 32 random bytes written in hex, two characters each.
  EXPECT_EQ(r.authToken.size(), 64u);
  EXPECT_EQ(r.batchSize, 25);
  EXPECT_TRUE(r.debugPanel);
  EXPECT_TRUE(r.__isset.serverTime);
  EXPECT_FALSE(client().isConsentNeeded(token));

  // The same player comes back with all three credentials, which must open a new session without
  // adding an account.
  auto again = Login();
  again.__set_kivoUserID(r.kivoUserID);
  again.__set_authToken(r.authToken);
  again.__set_deviceToken(r.deviceToken);
  auto second = client().login(again, token);
  EXPECT_FALSE(second.newUser);
  EXPECT_NE(second.sessionID, r.sessionID);
  EXPECT_TRUE(second.authToken.empty());  // the player keeps the tokens it has
  EXPECT_EQ(server.Store().AccountCount(), 1u);
}

TEST_F(Backend, RefusesWrongKeysCredentialsAndSessions) {
  EXPECT_EQ(ErrorOf([&] { client().login(Login("other"), token); }), orvel::ErrorCode::InvalidSDKAPIKey);
  // A request that carries no key at all is refused like one with a wrong key.
  EXPECT_EQ(ErrorOf([&] { client().login(orvel::LoginRequest{}, token); }), orvel::ErrorCode::InvalidSDKAPIKey);
  auto r = client().login(Login(), token);
  auto forged = Login();
  forged.__set_kivoUserID(r.kivoUserID);
  forged.__set_authToken("not-the-token");
  EXPECT_EQ(ErrorOf([&] { client().login(forged, token); }), orvel::ErrorCode::InvalidCredentials);
  // The old value stays in the field, but the cleared flag marks it as not sent: a known player id
  // without a token must not be enough.
  forged.__isset.authToken = false;
  EXPECT_EQ(ErrorOf([&] { client().login(forged, token); }), orvel::ErrorCode::InvalidCredentials);

  EXPECT_EQ(ErrorOf([&] { client().trackEvents("no-such-session", {Event("a")}, token); }),
            orvel::ErrorCode::InvalidSession);
  EXPECT_TRUE(client().trackEvents(r.sessionID, {Event("a")}, token));
  // The session accepted an event a moment ago, so the refusals below can come only from the
  // expiry.
  server.ExpireSessions();
  EXPECT_EQ(ErrorOf([&] { client().trackEvents(r.sessionID, {Event("b")}, token); }), orvel::ErrorCode::InvalidSession);
  orvel::DataAccessInput input;
  input.__set_email("a@b.c");
  EXPECT_EQ(ErrorOf([&] { client().dataDownloadRequest(r.sessionID, input, token); }),
            orvel::ErrorCode::InvalidSession);
  // Just the accepted event "a" was stored; the refused calls wrote nothing.
  EXPECT_EQ(server.Store().EventCount(), 1u);
}

TEST_F(Backend, AnEventSentTwiceIsKeptOnce) {
  auto r = client().login(Login(), token);
  EXPECT_TRUE(client().trackEvents(r.sessionID, {Event("a"), Event("b")}, token));
  // The batches overlap in "b". The call still succeeds, and the store ends with a, b and c, so a
  // client may send a batch again.
  EXPECT_TRUE(client().trackEvents(r.sessionID, {Event("b"), Event("c")}, token));
  auto events = server.Store().Events();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].data.at("level"), "1");
  EXPECT_EQ(events[2].replayId, "c");
  EXPECT_EQ(events[0].kivoUserId, r.kivoUserID);
}

TEST_F(Backend, AnEventKeepsItsParameterOrderAndAMissingMapStaysMissing) {
  auto r = client().login(Login(), token);
  auto ordered = Event("ordered");
  // The keys are deliberately out of alphabetical order: a sorting map anywhere on the way would
  // give alpha, mid, zeta.
  ordered.__set_data(OrderedTextMap{{"zeta", "1"}, {"alpha", "2"}, {"mid", "3"}});
  auto empty = Event("empty");
  empty.__set_data(OrderedTextMap{});
  auto none = Event("none");
  // Event() has filled the map; clearing the flag alone turns it into an event without one.
  none.__isset.data = false;
  EXPECT_TRUE(client().trackEvents(r.sessionID, {ordered, empty, none}, token));
  auto events = server.Store().Events();
  ASSERT_EQ(events.size(), 3u);
  std::vector<std::string> keys;
  for (const auto& [k, v] : events[0].data) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"zeta", "alpha", "mid"}));
  // An empty map and a missing one both read back without entries, so hasData is what tells them
  // apart.
  EXPECT_TRUE(events[1].hasData);
  EXPECT_TRUE(events[1].data.empty());
  EXPECT_FALSE(events[2].hasData);
}

TEST_F(Backend, ServesOnlyPostsToTheRpcPath) {
  engine::HttpClient http;
  engine::HttpRequest request;
  request.body = "x";
  request.contentType = "application/x-thrift";
  request.timeout = std::chrono::milliseconds(2000);
  // "/rpcx" would slip through if the server compared only the beginning of the path.
  for (std::string path : {"/", "/other", "/rpcx"}) {
    request.url = "http://127.0.0.1:" + std::to_string(server.Port()) + path;
    EXPECT_FALSE(http.Post(request).ok()) << path;
  }
  // Still serving afterwards.
  EXPECT_FALSE(client().login(Login(), token).sessionID.empty());
}

TEST_F(Backend, ScriptedFaultsApplyToTheirCallAsOftenAsTold) {
  // The count of 2 covers the next two logins, and the third goes through without the fault being
  // cleared.
  server.SetFault(BackendCall::Login, BackendFault::Error(orvel::ErrorCode::UnknownError, 2));
  EXPECT_EQ(ErrorOf([&] { client().login(Login(), token); }), orvel::ErrorCode::UnknownError);
  EXPECT_EQ(ErrorOf([&] { client().login(Login(), token); }), orvel::ErrorCode::UnknownError);
  auto r = client().login(Login(), token);
  server.SetFault(BackendCall::TrackEvents, BackendFault::Status(503));
  EXPECT_THROW(client().trackEvents(r.sessionID, {Event("a")}, token), apache::thrift::transport::TTransportException);
  // Until cleared: libcurl sends a request again on a fresh connection when a kept-alive one dies unanswered.
  server.SetFault(BackendCall::TrackEvents, BackendFault::Drop(-1));
  EXPECT_THROW(client().trackEvents(r.sessionID, {Event("a")}, token), apache::thrift::transport::TTransportException);
  server.ClearFaults();
  EXPECT_TRUE(client().trackEvents(r.sessionID, {Event("a")}, token));
  // Calls answered with a fault are counted too: two failed logins and one good one make 3.
  EXPECT_EQ(server.CallCount(BackendCall::Login), 3u);
}

TEST(BackendStore, KeepsAccountsAndEventsInItsFileAcrossRestarts) {
  TempFolder temp;
  auto db = temp.Path() / "backend.db";
  std::string kivoUserId, authToken, deviceToken;
  {
    BackendServer server(Settings(), db);
    ASSERT_TRUE(server.Start());
    OrvelConnection client(server.Url(), false);
    auto token = std::make_shared<std::atomic<bool>>(false);
    auto r = client.login(Login(), token);
    kivoUserId = r.kivoUserID;
    authToken = r.authToken;
    deviceToken = r.deviceToken;
    // The answer is not looked at here; the event count after the restart shows that the event was
    // stored.
    client.trackEvents(r.sessionID, {Event("a")}, token);
  }
  BackendServer server(Settings(), db);
  ASSERT_TRUE(server.Start());
  EXPECT_EQ(server.Store().EventCount(), 1u);
  OrvelConnection client(server.Url(), false);
  auto token = std::make_shared<std::atomic<bool>>(false);
  auto login = Login();
  login.__set_kivoUserID(kivoUserId);
  login.__set_authToken(authToken);
  login.__set_deviceToken(deviceToken);
  // This holds only if the account row survived and its hashes still match the plain tokens given
  // out before the restart.
  EXPECT_FALSE(client.login(login, token).newUser);
}
