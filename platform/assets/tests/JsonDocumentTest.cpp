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
  const std::string texts[] = {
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
      // Escapes without \u, at either end and side by side; empty strings and keys.
      R"({"": "", "e": "\"a\\b\/c\bd\fe\nf\rg\th\\", "\n": "x\"\"y", "k\t": ["\\", "/", ""]})",
      // UTF-8 at the edges of each range the library accepts, and DEL.
      "[\"\x7f\", \"\xc2\x80\xdf\xbf\", \"\xe0\xa0\x80\xed\x9f\xbf\xee\x80\x80\xef\xbf\xbf\", "
      "\"\xf0\x90\x80\x80\xf3\xbf\xbf\xbf\xf4\x8f\xbf\xbf\", {\"\xc3\xa9\": \"\xe4\xb8\xad\"}]",
      // Number forms; the too small float and the too large integers go through the library.
      R"([0.5, -0.25, 1E+2, 1e-2, 12.5e+1, 0e0, -0E-0, 123456789012345678, 0.1, 3.141592653589793,
          2.2250738585072014e-308, 4.9e-324, 1e-400, -9223372036854775809, 5e-324, 1.7976931348623157e+308])",
      "[1,-1,2.5,true,false,null,\"s\",[],{}]",
      " \r\n\t{ \"a\" \r: \n[ 1 \t, 2 ] \t} \r\n",
      // The library reads the end of the text at a NUL, and skips a byte order mark; \u escapes are its own.
      std::string("{\"a\": 1} \0 x", 12),
      "\xef\xbb\xbf{}",
      R"(["\u0041\u00e9", "a\u0000b"])",
  };
  for (const std::string& text : texts) ExpectSameAsLibrary(text);
}

TEST(JsonDocumentTest, MalformedTextsFailAsTheLibrarysParse) {
  const std::string texts[] = {
      "",
      "{",
      "[1 2]",
      R"({"a": })",
      "[1,]",
      "{} x",
      R"({"a" 1})",
      R"({1: 2})",
      "[\"\xff\"]",
      "[\"a\tb\"]",
      "[tru]",
      R"({"a": [1, {"b": }]})",
      // Numbers out of the grammar or past a double.
      "01",
      "-",
      "[-01]",
      "1.",
      "[1.e2]",
      "1e",
      "[1e+]",
      "[.5]",
      "[+1]",
      "1e400",
      "[-1e400]",
      "[1x]",
      "[0x10]",
      // Strings: UTF-8 outside the accepted ranges or cut short, bad escapes, lone surrogates, no end.
      "[\"\xc0\x80\"]",
      "[\"\xc1\xbf\"]",
      "[\"\xe0\x9f\xbf\"]",
      "[\"\xed\xa0\x80\"]",
      "[\"\xf0\x8f\xbf\xbf\"]",
      "[\"\xf4\x90\x80\x80\"]",
      "[\"\xf5\x80\x80\x80\"]",
      "[\"\xe4\xb8\"]",
      "\"\xe4\xb8",
      "[\"\x80\"]",
      "[\"\xc3\x28\"]",
      "[\"\xe4\xb8\x28\"]",
      "[\"\xf0\x90\x80\x28\"]",
      R"(["\x"])",
      R"(["\u12"])",
      R"(["\ud800"])",
      R"(["\udc00"])",
      "[\"abc",
      "[\"a\\",
      "[\"\n\"]",
      "[\"\x1f\"]",
      // Literals, separators and ends.
      "truex",
      "[nul]",
      "[falsE]",
      "[1] ]",
      "{\"a\": 1,}",
      "{\"a\": 1 \"b\": 2}",
      "[1,,2]",
      "{,}",
      "[}",
      "{]",
      std::string("[\0]", 3),
  };
  for (const std::string& text : texts) {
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
    } catch (const Json::exception& e) {  // the message names the exception's kind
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
