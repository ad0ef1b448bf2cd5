#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/assets/JsonDocument.h"

namespace {

using engine::Json;
using engine::ParseJsonDocument;

// Equal values, members in the same order and numbers of the same kind (== alone takes 1 for 1.0).
void ExpectSameAsLibrary(const std::string& text) {
  const Json expected = Json::parse(text);
  const Json got = ParseJsonDocument(text).value();
  EXPECT_EQ(got, expected) << text;
  EXPECT_EQ(got.dump(), expected.dump()) << text;
}

TEST(JsonDocumentTest, ValuesMatchTheLibrarysParse) {
  const char* const texts[] = {
      // Finished subtrees before later members, in objects and lists.
      R"({"objects": [{"name": "A", "components": [{"type": "T", "fields": {"x": [1, 2, {"y": null}]}}],
          "children": [{"name": "B", "children": []}], "active": false}, {}], "after": true})",
      // A repeated key keeps its first place and its last value, containers included.
      R"({"a": 1, "b": 2, "a": {"c": [3]}, "b": [], "d": 4, "a": "last"})",
      R"([{"k": [1], "k": {"k": 2}}, {"k": {"x": 1}, "k": [2, 3]}])",
      // Numbers keep their kind.
      R"([0, -0, 1, -1, 1.0, -0.0, 1e3, 2.5E-3, 9223372036854775807, -9223372036854775808,
          18446744073709551615, 18446744073709551616, 1.7976931348623157e308])",
      R"({"s": "plain", "e": "\"\\\/\b\f\n\r\t", "u": "\u00e9\u4e2d\ud83d\ude00", "long": "a string longer than the short buffer"})",
      "  \n 42 \t",
      R"("top")",
      "[[], {}, [[]], [{}]]",
      "null",
  };
  for (const char* text : texts) ExpectSameAsLibrary(text);
}

TEST(JsonDocumentTest, MalformedTextsFailAsTheLibrarysParse) {
  const char* const texts[] = {
      "",           "{",         "[1 2]",      R"({"a": })", "[1,]",  "{} x",
      R"({"a" 1})", R"({1: 2})", "[\"\xff\"]", "[\"a\tb\"]", "[tru]", R"({"a": [1, {"b": }]})",
  };
  for (const char* text : texts) {
    std::string expected;
    try {
      const Json value = Json::parse(text);
      ADD_FAILURE() << "the library parsed: " << value.dump();
    } catch (const Json::exception& e) {
      expected = e.what();
    }
    ASSERT_FALSE(expected.empty()) << text;
    try {
      const auto value = ParseJsonDocument(text);
      ADD_FAILURE() << "parsed: " << text << " as " << (value ? value->dump() : "too deep");
    } catch (const Json::parse_error& e) {
      EXPECT_EQ(e.what(), expected) << text;
    }
  }
}

TEST(JsonDocumentTest, NestingPastTheLimitStopsTheParse) {
  const auto nested = [](int depth, const char* inner) {
    return std::string(static_cast<size_t>(depth), '[') + inner + std::string(static_cast<size_t>(depth), ']');
  };
  EXPECT_TRUE(ParseJsonDocument(nested(4, ""), 4).has_value());
  EXPECT_TRUE(ParseJsonDocument(nested(2, R"({"a": [1]})"), 4).has_value());
  EXPECT_TRUE(ParseJsonDocument(R"(["[[[[[", {"{{{{": 1}])", 2).has_value());
  EXPECT_FALSE(ParseJsonDocument(nested(5, ""), 4).has_value());
  EXPECT_FALSE(ParseJsonDocument(nested(2, R"({"a": [{}]})"), 4).has_value());
  // Stopped where the depth passed the limit: the fault further on is never read.
  EXPECT_FALSE(ParseJsonDocument(nested(5, "") + "x", 4).has_value());
  EXPECT_THROW((void)ParseJsonDocument("[1 2, " + nested(5, "") + "]", 4), Json::parse_error);
}

TEST(JsonDocumentTest, EveryShippedSceneMatchesTheLibrarysParse) {
  size_t scenes = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(KIVO_ASSETS_DIR) / "scenes")) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    SCOPED_TRACE(entry.path().string());
    ExpectSameAsLibrary(text.str());
    ++scenes;
  }
  EXPECT_GT(scenes, 0u);
}

}  // namespace
