// Bounded random mutations (fixed seed) of the answers a backend gives and of the records the device
// keeps: each decoder either takes the input or refuses it, and nothing it does is undefined (the
// sanitized build runs this too).

#include <gtest/gtest.h>
#include <thrift/transport/TBufferTransports.h>

#include <random>
#include <string>
#include <vector>

#include "core/platform/AnalyticsEventJson.h"
#include "core/platform/CheckedBinaryProtocol.h"
#include "core/platform/KivoPlatform.h"
#include "core/platform/KivoPlatformClient.h"
#include "core/platform/RequestHandler.h"
#include "core/platform/tests/OrvelReplies.h"
#include "platform/engine/tests/Mutations.h"

namespace kivo::test {
namespace {

using engine::kMutationCount;
using engine::Mutate;

// Decodes a login answer as the client does: the message, the result, then the answer's own checks.
void DecodeLoginAnswer(const std::string& bytes) {
  auto buffer = std::make_shared<apache::thrift::transport::TMemoryBuffer>(
      reinterpret_cast<uint8_t*>(const_cast<char*>(bytes.data())), static_cast<uint32_t>(bytes.size()));
  const auto limit = std::max<int32_t>(1, static_cast<int32_t>(bytes.size()));
  CheckedBinaryProtocolT<apache::thrift::transport::TMemoryBuffer> protocol(buffer, limit, limit, false, true);
  apache::thrift::protocol::TProtocol* p = &protocol;
  std::string name;
  apache::thrift::protocol::TMessageType type;
  int32_t seqid = 0;
  p->readMessageBegin(name, type, seqid);
  if (type != apache::thrift::protocol::T_REPLY) return;
  orvel::LoginResponse success;
  orvel::Orvel_login_presult result;
  result.success = &success;
  result.read(p);
  if (result.__isset.success) (void)LoginAnswerProblem(success);
}

orvel::LoginResponse FullLoginResponse() {
  auto r = GoodLoginResponse();
  r.__set_serverTime(1700000000000);
  r.__set_newUser(true);
  r.__set_debugPanel(false);
  orvel::AdvertisementConfig ads;
  ads.__set_interstitialAdFrequency(2);
  ads.__set_skipInterstitialBelowProgress(0.5);
  orvel::MLConfig ml;
  ml.__set_featureConstants({{"a", 1.5}, {"b", -2.0}});
  orvel::ModelConfig model;
  model.__set_intercept(0.25);
  ml.__set_Hardcore(model);
  orvel::Config config;
  config.__set_advertisementConfig({{"Default", ads}});
  config.__set_mlConfig({{"Default", ml}});
  r.__set_config(config);
  return r;
}

TEST(RandomMutations, TheAnswerDecoderTakesOrRefusesEveryDamagedAnswer) {
  const std::vector<std::string> seeds = {
      LoginReply(7, FullLoginResponse()),
      Message("login", apache::thrift::protocol::T_REPLY, 8,
              [](TBinaryProtocol& p) {
                orvel::Orvel_login_result result;
                result.error.__set_code(2);
                result.error.__set_msg("expired");
                result.error.__set_params({{"k", "v"}});
                result.__isset.error = true;
                result.write(&p);
              }),
  };
  std::mt19937 random(14);
  int refused = 0;
  for (int i = 0; i < kMutationCount; ++i) {
    const std::string bytes = Mutate(seeds[static_cast<size_t>(i) % seeds.size()], random);
    try {
      DecodeLoginAnswer(bytes);
    } catch (const std::exception&) {
      ++refused;  // a refusal is one of the two outcomes that may happen
    }
  }
  EXPECT_GT(refused, 0);  // the mutations did reach the checks
}

TEST(RandomMutations, StoredEventsAndTheStoredQueueParseOrAreRefused) {
  orvel::AnalyticsEvent event;
  event.__set_name("Level_Start");
  event.__set_timestamp(1700000001234);
  event.__set_data(OrderedTextMap{{"level", "3"}, {"uniqueLevelID", "MirrorScene"}});
  event.__set_replay_id("0f8fad5b-d9cb-469f-a165-70867728950e");
  event.__set_gameSessionID(42);
  const std::string stored = AnalyticsEventJson::ToJson(event);
  RequestQueue queue;
  auto batch = std::make_shared<TrackAnalyticsEventsRequestHandler>();
  batch->AnalyticsEvents = {event, event};
  queue.Push(batch);
  const std::string storedQueue = KivoPlatform::SerializeQueue(queue);
  std::mt19937 random(15);
  for (int i = 0; i < kMutationCount; ++i) {
    const std::string text = Mutate(i % 2 ? stored : storedQueue, random);
    if (auto back = AnalyticsEventJson::FromJson(text)) (void)AnalyticsEventJson::ToJson(*back);
    (void)KivoPlatform::DeserializeQueue(text);
  }
}

}  // namespace
}  // namespace kivo::test
