// The adaptors of the app-analytics, game-analytics and social services against their stand-ins: every
// tracking operation as the service receives it (golden tables), the consent gate, malformed payloads,
// and start-up with a service that does not start.
#include <gmock/gmock.h>

#include <filesystem>
#include <map>
#include <set>

#include "core/platform/KivoPlatformSettings.h"
#include "measurement/FacebookAnalyticsAdaptor.h"
#include "measurement/FacebookSDKInitializationStep.h"
#include "measurement/FirebaseAnalyticsAdaptor.h"
#include "measurement/FirebaseAnalyticsInitializationStep.h"
#include "measurement/GameAnalyticsAdaptor.h"
#include "measurement/GameAnalyticsSDKInitializationStep.h"
#include "measurement/tests/MeasurementFixture.h"
#include "measurement/tests/TrackingScript.h"
#include "platform/services/AppAnalyticsService.h"
#include "platform/services/GameAnalyticsService.h"
#include "platform/services/SocialSdk.h"

namespace {

using measuretest::EveryTrackingCall;
using measuretest::MeasurementFixture;
using services::AppAnalyticsService;
using services::GameAnalyticsService;
using services::SocialSdk;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Golden = std::map<std::string, std::vector<std::string>>;

// The three services as current stand-ins, each started with its keys.
class ServicesStarted : public ::testing::Test {
 protected:
  // Each service is made current first, because the adaptors and the record readers find it
  // through Current(). Keys are set before the start calls of the game and social services. Two of
  // the three start asynchronously, and WaitIdle() blocks until that is done, so a test never
  // tracks into a service that is still starting.
  ServicesStarted() {
    AppAnalyticsService::SetCurrent(app);
    app->CheckAndFixDependenciesAsync(nullptr);
    app->WaitIdle();
    GameAnalyticsService::SetCurrent(game);
    game->SetSettings({.gameKey = "game-key", .secretKey = "secret-key"});
    game->Initialize();
    SocialSdk::SetCurrent(social);
    social->SetSettings({.appId = "1001", .clientToken = "client-token"});
    social->Init();
    social->WaitIdle();
  }
  ~ServicesStarted() override {
    AppAnalyticsService::Reset();
    GameAnalyticsService::Reset();
    SocialSdk::Reset();
  }

  engine::Engine engine;
  engine::LogCapture log;
  // The services are members as well as current instances, which lets a test look at the one it
  // installed without going through Current().
  std::shared_ptr<AppAnalyticsService> app = std::make_shared<AppAnalyticsService>();
  std::shared_ptr<GameAnalyticsService> game = std::make_shared<GameAnalyticsService>();
  std::shared_ptr<SocialSdk> social = std::make_shared<SocialSdk>();
};

// Turns the events of the social service into text, so that all three services can be compared as
// lists of strings. It looks up the current service on each call, hence it can be stored in a
// table that is older than the service.
std::vector<std::string> SocialRecords() {
  std::vector<std::string> out;
  for (const auto& e : SocialSdk::Current()->ReceivedEvents()) out.push_back(services::AppEventRecord(e));
  return out;
}

// One adaptor with what its (current) service received and its golden table: a call missing from the
// table sends nothing.
struct AdaptorCase {
  // Also becomes the last part of the test's name, so it must be unique and made of letters,
  // digits or underscores.
  const char* name;
  // A factory and not an adaptor: the case is created when the tests are registered, before a
  // fixture has installed the services, and each test needs an adaptor without earlier consent or
  // queue.
  std::function<std::shared_ptr<kivo::AnalyticsAdaptor>()> make;
  // Returns everything the service has received so far, not just what is new; callers that want
  // the effect of one call compare with the count before it.
  std::function<std::vector<std::string>()> received;
  Golden golden;
};
// Keeps a failure readable: without it GoogleTest would print the bytes of a struct full of
// functions and maps.
void PrintTo(const AdaptorCase& c, std::ostream* os) {
  *os << c.name;
}

// The key of a row is the title of a tracking call, the value the records it must cause. A record
// shows the type of every parameter, so a number sent as text is a failure: level and score are
// integers, progress and ad revenue doubles, while purchase amounts such as 4.99 and the session
// times stay text. Level start, complete and fail use the names level_start, level_up and
// level_end, and both kinds of resource gain share earn_virtual_currency and differ in their
// source.
const Golden kFirebase = {
    {"level start", {"LogEvent(level_start, {level:int=3, score:int=10, uniqueLevelID:text=MirrorScene})"}},
    {"level complete", {"LogEvent(level_up, {level:int=3, score:int=25, uniqueLevelID:text=MirrorScene})"}},
    {"level fail", {"LogEvent(level_end, {level:int=4, Progression:double=0.5})"}},
    {"custom event", {"LogEvent(Shop_Open, {from:text=menu})"}},
    {"custom event without pairs", {"LogEvent(Daily_Gift)"}},
    {"level progress", {"LogEvent(Level_Progression, {level_id:int=5, progression:double=0.75})"}},
    {"level resumed",
     {"LogEvent(Level_Resumed, {level_id:int=5, progression:double=0.25, resume_source:text=RewardedVideo})"}},
    {"purchase request",
     {"LogEvent(IAP_Requested, {currency:text=USD, amount:text=4.99, item_type:text=coins, item_id:text=pack_small, "
      "cart_type:text=shop})"}},
    {"purchase response",
     {"LogEvent(IAP_Response, {currency:text=USD, amount:text=4.99, product_type:text=consumable, "
      "product_id:text=pack_small, cart_type:text=shop, status:text=True})"}},
    {"subscription request",
     {"LogEvent(Subscription_Requested, {currency:text=EUR, amount:text=0.99, product_type:text=monthly, "
      "product_id:text=vip})"}},
    {"subscription response",
     {"LogEvent(Subscription_Response, {currency:text=EUR, amount:text=0.99, product_type:text=monthly, "
      "product_id:text=vip, status:text=False})"}},
    {"resource progression",
     {"LogEvent(earn_virtual_currency, {virtual_currency_name:text=Cash, quantity:int=50, source:text=Progression})"}},
    {"resource from ad",
     {"LogEvent(earn_virtual_currency, {virtual_currency_name:text=Cash, quantity:int=20, source:text=Advertising})"}},
    {"custom ad impression",
     {"LogEvent(custom_ad_impression, {ad_platform:text=AppLovin, ad_source:text=Unity Ads, "
      "ad_unit_name:text=int-unit, "
      "ad_format:text=Interstitial, value:double=0.0125, currency:text=USD})"}},
    {"rewarded trigger",
     {"LogEvent(Ad_Rewarded_Trigger, {reward_type:text=NextScene_BabyBored, ad_unit_id:text=rew-unit})"}},
    {"rewarded impression",
     {"LogEvent(Ad_Rewarded_Impression, {reward_type:text=ExtraCoin, ad_network:text=Mintegral, "
      "placement_id:text=np_rew, revenue:double=0.02, ad_unit_id:text=rew-unit})"}},
    {"rewarded click", {"LogEvent(Ad_Rewarded_Click, {reward_type:text=ExtraCoin, ad_unit_id:text=rew-unit})"}},
    {"rewarded dismiss", {"LogEvent(Ad_Rewarded_Dismiss, {reward_type:text=ExtraCoin, ad_unit_id:text=rew-unit})"}},
    {"rewarded status", {"LogEvent(Ad_Rewarded_Status_Changed, {ad_unit_id:text=rew-unit, status:text=True})"}},
    {"rewarded reward", {"LogEvent(Ad_Rewarded_Reward, {reward_type:text=ExtraCoin, ad_unit_id:text=rew-unit})"}},
    {"rewarded requested", {"LogEvent(Ad_Rewarded_Requested, {ad_unit_id:text=rew-unit, keywords:text=level:3})"}},
    {"rewarded loaded", {"LogEvent(Ad_Rewarded_Loaded, {ad_unit_id:text=rew-unit})"}},
    {"rewarded failed", {"LogEvent(Ad_Rewarded_Failed, {ad_unit_id:text=rew-unit, reason:text=No Fill})"}},
    {"interstitial trigger", {"LogEvent(Ad_Interstitial_Trigger, {ad_unit_id:text=int-unit, context:text=Default})"}},
    {"interstitial rejected",
     {"LogEvent(Ad_Interstitial_Reject, {ad_unit_id:text=int-unit, reason:text=MinTimeSinceLogin, "
      "context:text=Default})"}},
    {"interstitial impression",
     {"LogEvent(Ad_Interstitial_Impression, {ad_network:text=AppLovin, placement_id:text=np_int, revenue:double=0.01, "
      "ad_unit_id:text=int-unit, context:text=AfterResume})"}},
    {"interstitial click", {"LogEvent(Ad_Interstitial_Click, {ad_unit_id:text=int-unit, context:text=Default})"}},
    {"interstitial dismiss", {"LogEvent(Ad_Interstitial_Dismiss, {ad_unit_id:text=int-unit, context:text=Default})"}},
    {"interstitial requested",
     {"LogEvent(Ad_Interstitial_Requested, {ad_context:text=Default, ad_unit_id:text=int-unit, "
      "keywords:text=level:3})"}},
    {"interstitial loaded", {"LogEvent(Ad_Interstitial_Loaded, {ad_context:text=Default, ad_unit_id:text=int-unit})"}},
    {"interstitial failed",
     {"LogEvent(Ad_Interstitial_Failed, {ad_context:text=Default, ad_unit_id:text=int-unit, reason:text=Timeout})"}},
    {"vibration button", {"LogEvent(Settings_Vibration_On_Click)"}},
    {"sound button", {"LogEvent(Settings_Sound_Off_Click)"}},
    {"GDPR button", {"LogEvent(Settings_GDPR_View_Click)"}},
    {"banner impression",
     {"LogEvent(Ad_Banner_Impression, {ad_network:text=AppLovin, placement_id:text=np_ban, revenue:double=0.0005, "
      "ad_unit_id:text=ban-unit})"}},
    {"banner requested", {"LogEvent(Ad_Banner_Requested, {ad_unit_id:text=ban-unit, keywords:text=level:3})"}},
    {"banner loaded", {"LogEvent(Ad_Banner_Loaded, {ad_unit_id:text=ban-unit})"}},
    {"banner failed", {"LogEvent(Ad_Banner_Failed, {ad_unit_id:text=ban-unit, reason:text=No Fill})"}},
    {"banner click", {"LogEvent(Ad_Banner_Click, {ad_unit_id:text=ban-unit})"}},
    {"session start",
     {"LogEvent(SDKSession_Start, {sdk_version:text=2.0.3, session_id:text=1700000000000, session_no:text=1, "
      "start_time:text=1700000000000, fresh_memory:text=512})"}},
    {"session end",
     {"LogEvent(SDKSession_End, {sdk_version:text=2.0.3, session_id:text=1700000000000, session_no:text=1, "
      "end_time:text=1700000600000, duration:text=600000})"}},
    {"session continue",
     {"LogEvent(SDKSession_Continue, {sdk_version:text=2.0.3, session_id:text=1700000000000, session_no:text=1, "
      "continue_time:text=1700000300000, duration:text=120000, fresh_memory:text=480})"}},
    {"session pause",
     {"LogEvent(SDKSession_Pause, {sdk_version:text=2.0.3, session_id:text=1700000000000, session_no:text=1, "
      "pause_time:text=1700000200000, duration:text=120000})"}},
    {"consent change",
     {"LogEvent(Consent_Status_Change, {reason:text=Forced, applicability:text=Unknown, analytics_consent:text=True, "
      "ad_consent:text=False})"}},
    {"consent popup opened", {"LogEvent(Consent_Popup_Open, {reason:text=UserInitiated})"}},
    {"hardcore model", {"LogEvent(Hardcore_User_Model_Result, {probability:text=0.8})"}},
    {"churn segments",
     {"LogEvent(Ad_Churner_Segment_Assignment, {p_serial_churner:text=0.7, p_ad_tolerator:text=0.6, "
      "p_int_ad_churn:text=0.5, p_int_ad_churn_no_return:text=0.4})"}},
    {"sign-up", {"LogEvent(Sign_Up, {app_version:text=1.0.0, device_model:text=Pixel 8})"}},
    {"advertising id",
     {"LogEvent(IDFA_Response, {advertising_id:text=ad-id-1, tracking_enabled:text=True, error:text=})"}},
    {"publisher popup opened", {"LogEvent(Kivo_Consent_Popup_Opened, {popup_open_count:text=2})"}},
    {"publisher popup result", {"LogEvent(Kivo_Consent_Popup_Result, {kivo_consent_result:text=True})"}},
    {"tracking prompt opened", {"LogEvent(ATT_Popup_Opened)"}},
    {"tracking prompt result", {"LogEvent(ATT_Popup_Result, {att_result:text=3})"}},
    {"tracking prompt bypassed", {"LogEvent(ATT_Bypass_Result, {att_result:text=0})"}},
    {"fake native popup opened", {"LogEvent(Fake_Native_Popup_Opened)"}},
    {"fake native popup result", {"LogEvent(Fake_Native_Popup_Result, {fake_native_popup_result:text=1})"}},
    {"remote config", {R"(LogEvent(Remote_Configs_Fetched, {config_json:text={"levelsOrder":"A,B"}}))"}},
    {"external event", {"LogEvent(GEM_Buy, {item:text=7})"}},
};

// Most calls become a path joined by colons, with a number behind it where there is one. Amounts
// are whole hundredths, 4.99 as 499. Session calls carry the session id as a single-precision
// value: near 1700000000000 such values lie 131072 apart, and the nearest is 1700000038912. An ad
// impression gives two records, one with the revenue and one for the ad unit. Custom and external
// events, the custom ad impression, the hardcore model, churn segments and remote config have no
// row and must send nothing.
const Golden kGameAnalytics = {
    {"level start", {"Progression(Start, Level_3, 10)"}},
    {"level complete", {"Progression(Complete, Level_3, 25)"}},
    {"level fail", {"Progression(Fail, Level_4)"}},
    {"level progress", {"Design(Level_Progression:Level_5, 0.75)"}},
    {"level resumed", {"Design(Level_Resumed:Level_5:RewardedVideo, 0.25)"}},
    {"purchase request", {"Business(USD, 499, coins, pack_small, shop)"}},
    {"purchase response", {"Business(USD, 499, StatusTrue_Product_Typeconsumable, pack_small, shop)"}},
    {"subscription request", {"Business(EUR, 99, monthly, Product_Idvip, Cart_Type)"}},
    {"subscription response", {"Business(EUR, 99, StatusFalse_Product_Typemonthly, Product_Idvip, Cart_Type)"}},
    {"resource progression", {"Resource(Source, Cash, 50, GamePlay, Progression)"}},
    {"resource from ad", {"Resource(Source, Cash, 20, Advertising, RewardedAd)"}},
    {"rewarded trigger", {"Design(Ad:Rewarded:Trigger:rew-unit:NextScene_BabyBored)"}},
    {"rewarded impression",
     {"Design(Ad:Rewarded:Impression:ExtraCoin:Mintegral?np_rew, 0.02)", "Design(Ad:Rewarded:AdUnit:rew-unit)"}},
    {"rewarded click", {"Design(Ad:Rewarded:Click:rew-unit:ExtraCoin)"}},
    {"rewarded dismiss", {"Design(Ad:Rewarded:Dismiss:rew-unit:ExtraCoin)"}},
    {"rewarded status", {"Design(Ad:Rewarded:Status:Changed:rew-unit:True)"}},
    {"rewarded reward", {"Design(Ad:Rewarded:Reward:rew-unit:ExtraCoin)"}},
    {"rewarded requested", {"Design(Ad:Rewarded:Requested:rew-unit)"}},
    {"rewarded loaded", {"Design(Ad:Rewarded:Loaded:rew-unit)"}},
    {"rewarded failed", {"Design(Ad:Rewarded:Failed:rew-unit)"}},
    {"interstitial trigger", {"Design(Ad:Interstitial:Trigger:int-unit)"}},
    {"interstitial rejected", {"Design(Ad:Interstitial:Reject:int-unit:MinTimeSinceLogin)"}},
    {"interstitial impression",
     {"Design(Ad:Interstitial:Impression:AppLovin?np_int, 0.01)", "Design(Ad:Interstitial:AdUnit:int-unit)"}},
    {"interstitial click", {"Design(Ad:Interstitial:Click:int-unit)"}},
    {"interstitial dismiss", {"Design(Ad:Interstitial:Dismiss:int-unit)"}},
    {"interstitial requested", {"Design(Ad:Interstitial:Requested:int-unit)"}},
    {"interstitial loaded", {"Design(Ad:Interstitial:Loaded:int-unit)"}},
    {"interstitial failed", {"Design(Ad:Interstitial:Failed:int-unit)"}},
    {"vibration button", {"Design(Settings:Vibration:Click:On)"}},
    {"sound button", {"Design(Settings:Sound:Click:Off)"}},
    {"GDPR button", {"Design(Settings:GDPR:View:Click)"}},
    {"banner impression",
     {"Design(Ad:Banner:Impression:AppLovin?np_ban, 0.0005)", "Design(Ad:Banner:AdUnit:ban-unit)"}},
    {"banner requested", {"Design(Ad:Banner:Requested:ban-unit)"}},
    {"banner loaded", {"Design(Ad:Banner:Loaded:ban-unit)"}},
    {"banner failed", {"Design(Ad:Banner:Failed:ban-unit)"}},
    {"banner click", {"Design(Ad:Banner:Click:ban-unit)"}},
    {"session start", {"Design(SDKSession:Start:2.0.3:512, 1700000038912)"}},
    {"session end", {"Design(SDKSession:End:2.0.3, 1700000038912)"}},
    {"session continue", {"Design(SDKSession:Continue:2.0.3:480, 1700000038912)"}},
    {"session pause", {"Design(SDKSession:Pause:2.0.3, 1700000038912)"}},
    {"consent change", {"Design(Consent:StatusChange:Forced?Unknown?True?False)"}},
    {"consent popup opened", {"Design(Consent:PopupOpen:UserInitiated)"}},
    {"sign-up", {"Design(SignUp:1.0.0:Pixel 8)"}},
    {"advertising id", {"Design(IDFAResponse:True:False)"}},
    {"publisher popup opened", {"Design(Kivo:Consent:Popup:Opened:2)"}},
    {"publisher popup result", {"Design(Kivo:Consent:Popup:Result:True)"}},
    {"tracking prompt opened", {"Design(ATT:Popup:Opened)"}},
    {"tracking prompt result", {"Design(ATT:Popup:Result:3)"}},
    {"tracking prompt bypassed", {"Design(ATT:Bypass:Result:0)"}},
    {"fake native popup opened", {"Design(Fake:Native:Popup:Opened)"}},
    {"fake native popup result", {"Design(Fake:Native:Popup:Result:1)"}},
};

// The service gets just these four of the calls; the rest must leave no record. The level is used
// twice, as fb_level and as the value to sum, and the score of a completed level is not passed on.
// Custom events keep their own name and pairs.
const Golden kFacebook = {
    {"level complete", {"LogAppEvent(fb_mobile_level_achieved, valueToSum=3, {fb_level=3})"}},
    {"purchase response",
     {"LogAppEvent(fb_mobile_purchase, valueToSum=4.99, {fb_currency=USD,fb_num_items=4.99,"
      "fb_content_type=consumable,fb_content_id=pack_small,fb_description=shop})"}},
    {"custom event", {"LogAppEvent(Shop_Open, {from=menu})"}},
    {"custom event without pairs", {"LogAppEvent(Daily_Gift)"}},
};

// The order is part of the contract: kApp, kGame and kSocial below are positions in this list, so
// a new adaptor belongs at the end. Each call builds new cases with their own copies of the golden
// tables.
std::vector<AdaptorCase> Adaptors() {
  return {
      {"AppAnalytics", [] { return std::make_shared<kivo::FirebaseAnalyticsAdaptor>(); },
       [] { return AppAnalyticsService::Current()->ReceivedEvents(); }, kFirebase},
      {"GameAnalytics", [] { return std::make_shared<kivo::GameAnalyticsAdaptor>(); },
       [] { return GameAnalyticsService::Current()->ReceivedEvents(); }, kGameAnalytics},
      {"Social", [] { return std::make_shared<kivo::FacebookAnalyticsAdaptor>(); }, SocialRecords, kFacebook},
  };
}

// Joins the started services with the parameter, so each case runs against services that have
// received nothing yet.
class EveryAdaptor : public ServicesStarted, public ::testing::WithParamInterface<AdaptorCase> {};

// Checks the tables in both directions: what each call sends is compared with its row, and each
// row must belong to a call. One adaptor serves all the calls, already ready and allowed, so
// nothing is held back.
TEST_P(EveryAdaptor, SendsEveryTrackingOperationAsItsServiceNamesIt) {
  const auto& c = GetParam();
  auto adaptor = c.make();
  adaptor->Activate();
  adaptor->SetConsent(true);
  const auto calls = EveryTrackingCall();
  std::set<std::string> titles;
  for (const auto& call : calls) {
    titles.insert(call.title);
    // Records pile up over the loop, so the count before the call marks where its own records
    // begin. With 5 records before and 7 after, the last two are the ones compared.
    const size_t before = c.received().size();
    call.track(*adaptor);
    // Read once into a variable, because `received` returns a new vector on every call and both
    // iterators below must come from the same one.
    const auto all = c.received();
    std::vector<std::string> sent(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    // A call without a row is expected to send nothing. An adaptor that starts to forward one more
    // operation therefore fails here until its table says so.
    auto expected = c.golden.find(call.title);
    EXPECT_EQ(sent, expected == c.golden.end() ? std::vector<std::string>{} : expected->second) << call.title;
  }
  // Catches a row whose title is misspelt or whose call was removed; the loop above would never
  // look it up and so never miss it.
  for (const auto& [title, records] : c.golden) EXPECT_TRUE(titles.count(title)) << "no call named " << title;
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "")) << log.Joined();
}

// Uses a completed level because all three services record it, and with exactly one record, so the
// counts are the same for each of them.
TEST_P(EveryAdaptor, HoldsEventsUntilConsentIsAppliedAndDropsThemAfterARefusal) {
  const auto& c = GetParam();
  const std::vector<std::string> level = {"7", "70"};
  // Both answers run against the same services but with a new adaptor, since an answer cannot be
  // left over from the round before. The starting count is taken again in each round for the same
  // reason: the first leaves three records behind.
  for (bool granted : {true, false}) {
    auto adaptor = c.make();
    const size_t before = c.received().size();
    adaptor->TrackLevelComplete(level);  // not ready: held
    adaptor->Activate();
    // Must not send: being ready is not enough without an answer. The next event joins the first
    // in the queue, which makes two held events.
    adaptor->ClearQueue();  // ready, but no answer yet: still held
    adaptor->TrackLevelComplete(level);
    EXPECT_EQ(c.received().size(), before) << granted;
    // Settles both held events at once: two records after a yes, none after a no.
    adaptor->SetConsent(granted);
    EXPECT_EQ(c.received().size() - before, granted ? 2u : 0u) << granted;
    // Tracked after the answer, so it does not wait: the third record after a yes, dropped after a
    // no. The count staying at zero also shows that the held events were discarded.
    adaptor->TrackLevelComplete(level);
    EXPECT_EQ(c.received().size() - before, granted ? 3u : 0u) << granted;
  }
}

// Inside the lambda `param` is GoogleTest's description of the case and `param.param` the
// AdaptorCase itself; the tests are then named after the service instead of an index.
INSTANTIATE_TEST_SUITE_P(Services, EveryAdaptor, ::testing::ValuesIn(Adaptors()),
                         [](const auto& param) { return std::string(param.param.name); });

// Payloads that are not what their event promises, and the values that stand in for unreadable ones.
struct OddCase {
  const char* title;
  // Used with at(), so an index beyond the list throws instead of reading past it.
  size_t adaptor;  // index into Adaptors()
  std::function<void(kivo::AnalyticsAdaptor&)> track;
  // Everything the service may hold at the end of the test, which works because the fixture starts
  // it empty. An empty list means that the payload must not reach the service at all.
  std::vector<std::string> sent;
  // Null means that the log is not checked, not that it has to be empty.
  const char* errorLine;  // logged instead of sending, or null
  // The exception must be a std::invalid_argument; another type fails the test.
  bool throws;            // fails for the analytics fan-out to log
};

void PrintTo(const OddCase& c, std::ostream* os) {
  *os << c.title;
}

// Must match the order of Adaptors().
constexpr size_t kApp = 0, kGame = 1, kSocial = 2;
// The two adaptors write their names differently in the log, so each needs its own text.
const char* const kAppMalformed = "[Firebase Analytics Adaptor] Received eventData is not constructed properly.";
const char* const kSocialMalformed = "[FacebookAnalyticsAdaptor] Received eventData is not constructed properly.";

// Shows three ways of dealing with a bad value: put a default in its place and send, log and send
// nothing, or throw. Which one applies depends on the adaptor and on the field, so the same
// mistake can appear twice with different results; a level that is no integer is logged by the
// first adaptor and thrown by the second.
const OddCase kOddCases[] = {
    {"level fail with a progress that is no number",
     kApp,
     [](auto& a) {
       // An unreadable progress becomes 0 and the event still goes out with its level.
       a.TrackLevelFail({"4", "half"});
     },
     {"LogEvent(level_end, {level:int=4, Progression:double=0})"},
     nullptr,
     false},
    {"level start with a level that is no integer",
     kApp,
     [](auto& a) {
       // The level has to be an integer as a whole: "3.5" is refused and not cut to 3.
       a.TrackLevelStart({"3.5", "10"});
     },
     {},
     kAppMalformed,
     false},
    {"level start with a name lacking its value",
     kApp,
     [](auto& a) {
       // Two fixed elements leave one over, and a pair needs two, so the whole event is refused
       // and not just the odd name.
       a.TrackLevelStart({"3", "10", "k"});
     },
     {},
     kAppMalformed,
     false},
    {"level resumed shorter than its fixed elements",
     kApp,
     [](auto& a) {
       // This event has three fixed elements, the level, the progress and the source; with two the
       // source is missing.
       a.TrackLevelResumed({"3", "0.5"});
     },
     {},
     kAppMalformed,
     false},
    {"purchase response too short",
     kApp,
     [](auto& a) {
       // Throws where the level events log: a payload that is too short leaves this call as an
       // exception, and nothing is sent.
       a.TrackIAPResponse({"r", "USD"});
     },
     {},
     nullptr,
     true},
    {"purchase of 0.99",
     kGame,
     [](auto& a) {
       // Scaled before it becomes a whole number: 0.99 gives 99 hundredths, where rounding down
       // first would give 0.
       a.TrackIAPRequested({"USD", "0.99", "t", "i", "c"});
     },
     {"Business(USD, 99, t, i, c)"},
     nullptr,
     false},
    {"purchase whose amount is no number",
     kGame,
     [](auto& a) {
       // The line in the log repeats the text that could not be read. No exception follows and no
       // purchase with an amount of 0 is sent.
       a.TrackIAPRequested({"USD", "much", "t", "i", "c"});
     },
     {},
     "[TRACK][FAIL] amount FORMAT FAIL:much",
     false},
    {"level start with a level that is no integer",
     kGame,
     [](auto& a) {
       // The same kind of level is only logged by the app analytics adaptor; here it ends the call
       // with an exception.
       a.TrackLevelStart({"x", "1"});
     },
     {},
     nullptr,
     true},
    {"session whose id is no number",
     kGame,
     [](auto& a) { a.TrackSessionEnd("2.0.3", "id", "1", "2", "1"); },
     {},
     nullptr,
     true},
    {"level progress whose ratio is no number",
     kGame,
     [](auto& a) {
       // As with the failed level above, an unreadable ratio counts as 0, and the event is sent
       // with that value.
       a.TrackLevelProgress({"2", "-"});
     },
     {"Design(Level_Progression:Level_2, 0)"},
     nullptr,
     false},
    {"level achieved for a level that is no number",
     kSocial,
     [](auto& a) { a.TrackLevelComplete({"MirrorScene"}); },
     {"LogAppEvent(fb_mobile_level_achieved, valueToSum=1, {fb_level=MirrorScene})"},
     nullptr,
     false},
    {"custom event repeating a key",
     kSocial,
     [](auto& a) {
       // A repeated key refuses the event; neither the first value nor the last one wins.
       a.TrackCustomEvent({"E", "k", "1", "k", "2"});
     },
     {},
     kSocialMalformed,
     false},
    {"custom event with a name lacking its value",
     kSocial,
     [](auto& a) {
       // The name of the event is the one fixed element here, so "k" is left without a value and
       // the event is refused.
       a.TrackCustomEvent({"E", "k"});
     },
     {},
     kSocialMalformed,
     false},
    {"purchase whose amount is no number",
     kSocial,
     [](auto& a) {
       // In a purchase response the amount is the third element, after "r" and the currency. It is
       // needed as a number for the value to sum, and there is no default for it.
       a.TrackIAPResponse({"r", "USD", "n/a", "t", "i", "c", "True"});
     },
     {},
     nullptr,
     true},
};

// A suite of its own because its parameter is an OddCase; the services are started in the same
// way.
class OddPayloads : public ServicesStarted, public ::testing::WithParamInterface<OddCase> {};

TEST_P(OddPayloads, AreReadAsTheirServiceExpects) {
  const auto& c = GetParam();
  // A copy, not a reference: Adaptors() returns a temporary list that is gone after this line. The
  // copy also keeps `received` usable further down.
  const auto adaptorCase = Adaptors().at(c.adaptor);
  auto adaptor = adaptorCase.make();
  // Ready and allowed first, so an empty record can only come from the payload and not from an
  // event that waits in the queue.
  adaptor->Activate();
  adaptor->SetConsent(true);
  if (c.throws) {
    // The call goes straight to the adaptor, with no fan-out in between to catch the exception.
    EXPECT_THROW(c.track(*adaptor), std::invalid_argument);
  } else {
    c.track(*adaptor);
  }
  // Checked after an exception too, so a call that sends part of its data and then fails does not
  // pass.
  EXPECT_EQ(adaptorCase.received(), c.sent);
  if (c.errorLine) {
    EXPECT_TRUE(log.Contains(c.errorLine)) << log.Joined();
  }
}

// The titles contain spaces and cannot be test names, so the cases keep their index; the title
// still shows in a failure through PrintTo.
INSTANTIATE_TEST_SUITE_P(Services, OddPayloads, ::testing::ValuesIn(kOddCases));

TEST_F(ServicesStarted, TheAppAnalyticsUserIdReachesTheCrashReporterOnTheMainThread) {
  // ServicesStarted looks after the three services only, so this test sets up the preferences and
  // the backend wrapper itself, with the store in place before the wrapper starts. Offline keeps
  // the wrapper from logging in.
  engine::PlayerPrefs::SetStore(std::make_shared<engine::MemoryPreferenceStore>());
  kivo::KivoPlatform::ResetForTests();
  kivo::KivoPlatform::SetOffline(true);
  kivo::KivoPlatform::Initialize({}, nullptr,
                                 kivo::KivoPlatformSettings::LoadFile(std::filesystem::path(KIVO_TEST_DATA_DIR) /
                                                                      "data/KivoPlatformSettings.json"));
  kivo::FirebaseAnalyticsAdaptor adaptor;
  // Neither Activate() nor SetConsent() has been called: the user id is passed on without waiting
  // for them, unlike events.
  adaptor.SetUserId("player-42");
  EXPECT_EQ(app->UserId(), "player-42");
  EXPECT_EQ(app->CrashReporterUserId(), "");  // handed to the main thread's next drain
  // Running frames gives the main thread its chance to take the id; the analytics side had it
  // before the first frame.
  engine.RunFrames(2);
  EXPECT_EQ(app->CrashReporterUserId(), "player-42");
  EXPECT_TRUE(log.Contains("[TRACK] Firebase User Id is set to: player-42"));
  // The fixture's destructor does not undo this part. The checks above are expectations and not
  // assertions, so a failed one still lets the test reach these lines.
  kivo::KivoPlatform::ResetForTests();
  kivo::KivoPlatform::SetOffline(false);
  engine::PlayerPrefs::SetStore(nullptr);
}

}  // namespace
