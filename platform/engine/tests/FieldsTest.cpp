#include <gtest/gtest.h>

#include <limits>

#include "platform/engine/Engine.h"
#include "platform/engine/JsonFields.h"

using namespace engine;

namespace {

enum class Mode { Off, Slow, Fast };
constexpr std::string_view kModeNames[] = {"Off", "Slow", "Fast"};

struct Rule {
  std::string name;
  int threshold = 0;
  void Bind(Fields& f) {
    f("name", name);
    f("threshold", threshold);
  }
};

struct Everything {
  bool flag = false;
  int count = 0;
  float ratio = 0;
  std::string text;
  Vec3 offset{0};
  Color tint;
  Mode mode = Mode::Off;
  std::vector<int> numbers;
  std::vector<Rule> rules;
  void Bind(Fields& f) {
    f("flag", flag);
    f("count", count);
    f("ratio", ratio);
    f("text", text);
    f("offset", offset);
    f("tint", tint);
    f.Field("mode", mode, kModeNames);
    f("numbers", numbers);
    f("rules", rules);
  }
};

TEST(Fields, ReadWriteRoundTripOfEveryKind) {
  auto in = Json::parse(R"({"flag": true, "count": 3, "ratio": 0.5, "text": "hi", "offset": [1, 2, 3],
    "tint": "#FF000080", "mode": "Fast", "numbers": [4, 5], "rules": [{"name": "a", "threshold": 2}],
    "unknownMember": 1})");
  Everything e;
  JsonFieldReader reader(in, nullptr);
  e.Bind(reader);
  ASSERT_TRUE(reader.ok()) << reader.errors().front();
  EXPECT_TRUE(e.flag);
  EXPECT_EQ(e.count, 3);
  EXPECT_EQ(e.text, "hi");
  EXPECT_EQ(e.offset, Vec3(1, 2, 3));
  EXPECT_NEAR(e.tint.a, 128.0f / 255.0f, 1e-6f);
  EXPECT_EQ(e.mode, Mode::Fast);
  EXPECT_EQ(e.numbers, (std::vector<int>{4, 5}));
  ASSERT_EQ(e.rules.size(), 1u);
  EXPECT_EQ(e.rules[0].threshold, 2);

  Json out;
  JsonFieldWriter writer(out, nullptr);
  e.Bind(writer);
  Everything back;
  JsonFieldReader again(out, nullptr);
  back.Bind(again);
  EXPECT_TRUE(again.ok());
  EXPECT_EQ(back.rules[0].name, "a");
  EXPECT_EQ(back.mode, Mode::Fast);
  EXPECT_EQ(out["mode"], "Fast");
}

TEST(Fields, ErrorsNameTheFieldPath) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {R"({"count": "three"})", "field 'count': expected a number"},
      {R"({"count": 1.5})", "field 'count': expected a whole number"},
      {R"({"offset": [1, 2]})", "field 'offset': expected a list of 3 numbers"},
      {R"({"mode": "Warp"})", "field 'mode': 'Warp' is not one of its values"},
      {R"({"rules": [{"threshold": "x"}]})", "field 'rules[0].threshold': expected a number"},
      {R"({"numbers": {"a": 1}})", "field 'numbers': expected a list"},
      // Numbers that do not fit the field are refused before anything converts them.
      {R"({"count": 1e30})", "field 'count': 1e+30 is out of range"},
      {R"({"count": -1e30})", "field 'count': -1e+30 is out of range"},
      {R"({"count": 2147483648})", "field 'count': 2147483648 is out of range"},
      {R"({"count": -2147483649})", "field 'count': -2147483649 is out of range"},
      {R"({"count": 18446744073709551615})", "field 'count': 18446744073709551615 is out of range"},
      {R"({"count": 2147483648.0})", "field 'count': 2147483648.0 is out of range"},
      {R"({"ratio": 1e300})", "field 'ratio': 1e+300 is out of range"},
      {R"({"offset": [1, 1e300, 3]})", "field 'offset': 1e+300 is out of range"},
      {R"({"rules": [{"threshold": 9.5e18}]})", "field 'rules[0].threshold': 9.5e+18 is out of range"},
      {R"({"mode": 4294967296})", "field 'mode': 4294967296 is out of range"},
      {R"({"numbers": [1, 3e9]})", "field 'numbers[1]': 3000000000.0 is out of range"},
  };
  for (const auto& [text, error] : cases) {
    Everything e;
    auto json = Json::parse(text);
    JsonFieldReader reader(json, nullptr);
    e.Bind(reader);
    ASSERT_EQ(reader.errors().size(), 1u) << text;
    EXPECT_EQ(reader.errors()[0], error);
  }
  // The edges still fit.
  auto edges = Json::parse(R"({"count": -2147483648, "numbers": [2147483647, 2147483647.0], "ratio": 3.0e38})");
  Everything e;
  JsonFieldReader reader(edges, nullptr);
  e.Bind(reader);
  EXPECT_TRUE(reader.ok()) << reader.errors().front();
  EXPECT_EQ(e.count, std::numeric_limits<int>::min());
  EXPECT_EQ(e.numbers, (std::vector<int>{2147483647, 2147483647}));
}

}  // namespace
