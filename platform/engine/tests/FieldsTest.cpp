/*
 * Checks that a record's single Bind method serves both directions of JSON: a reader fills the
 * members it names, and a writer puts them out again. The first tests bind ordinary records
 * through the tree reader and writer, and check the error text for bad input. The last one binds
 * lambdas to two writers, one building a tree and one producing text directly, and holds the
 * second to the first one's dump. The text writer may give up on a record, so complete() is asked
 * before Take().
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "platform/engine/Engine.h"
#include "platform/engine/JsonFields.h"
#include "platform/engine/JsonTextFields.h"

using namespace engine;

namespace {

enum class Mode { Off, Slow, Fast };
// Indexed by the enumerator's value, so the order must follow Mode: index 2 is "Fast" because
// Mode::Fast is 2. An enumerator added in the middle needs its name at the same place here.
constexpr std::string_view kModeNames[] = {"Off", "Slow", "Fast"};

struct Rule {
  std::string name;
  int threshold = 0;
  void Bind(Fields& f) {
    f("name", name);
    f("threshold", threshold);
  }
};

// Starts from values that differ from the round trip's input (count 0 against 3, mode Off against
// Fast), so a member the reader skipped fails its check.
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
  // No field is bound for "unknownMember", and the reader must still be ok: extra members are
  // ignored. The last two digits of the tint are its alpha, 0x80 = 128, hence the 128/255 expected
  // below.
  auto in = Json::parse(R"({"flag": true, "count": 3, "ratio": 0.5, "text": "hi", "offset": [1, 2, 3],
    "tint": "#FF000080", "mode": "Fast", "numbers": [4, 5], "rules": [{"name": "a", "threshold": 2}],
    "unknownMember": 1})");
  Everything e;
  JsonFieldReader reader(in, nullptr);
  e.Bind(reader);
  // The streamed part is evaluated only when the assertion fails, so front() is not called on an
  // empty error list.
  ASSERT_TRUE(reader.ok()) << reader.errors().front();
  EXPECT_TRUE(e.flag);
  EXPECT_EQ(e.count, 3);
  EXPECT_EQ(e.text, "hi");
  EXPECT_EQ(e.offset, Vec3(1, 2, 3));
  EXPECT_NEAR(e.tint.a, 128.0f / 255.0f, 1e-6f);
  EXPECT_EQ(e.mode, Mode::Fast);
  EXPECT_EQ(e.numbers, (std::vector<int>{4, 5}));
  // An ASSERT, since the next check indexes rules[0] and must not run on an empty list.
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
  // Each input has one fault. The path puts list positions in brackets and nested members after a
  // dot, as in rules[0].threshold. A bad number inside a vector is reported against the whole
  // field, 'offset', while one in a list names its element, 'numbers[1]'. Refused numbers appear
  // as the library prints them, so 3e9 reads 3000000000.0.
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
    // Exactly one error also shows that fields absent from the input are left alone and not
    // reported.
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
  // 2147483647.0 is written as a floating number but is whole and fits an int, so it is taken like
  // the integer before it; 1.5 above fails for not being whole.
  EXPECT_EQ(e.numbers, (std::vector<int>{2147483647, 2147483647}));
}

// Fields written by hand, for what a record's Bind can do.
struct Written {
  // Runs twice per case, once for each writer, and most bodies bind their own locals. Those are
  // gone when it returns, so a writer has to take each value during the call and cannot keep a
  // reference.
  std::function<void(Fields&)> bind;
  void Bind(Fields& f) { bind(f); }
};

TEST(Fields, TextWriterWritesTheTreesDumpOrGivesUp) {
  struct Case {
    const char* what;
    bool written;  // by the text writer itself, not given up
    std::function<void(Fields&)> bind;
  };
  const Case cases[] = {
      {"every kind it writes", true,
       [](Fields& f) {
         bool yes = true;
         int n = -3;
         // The magnitude of this value does not fit in an int64_t, so code that negates first and
         // prints digits after would overflow.
         int64_t big = std::numeric_limits<int64_t>::min();
         // JSON has no number for NaN, so the writers must agree on a substitute, as they must on
         // the digits of 0.1f, which is not exactly 0.1.
         float tenth = 0.1f, nan = std::nanf("");
         // -0.0 compares equal to 0, so a shortcut for zero would lose its sign.
         double huge = 1e300, negativeZero = -0.0;
         std::string text = "plain text 123";
         // 7 lies past the three names in kModeNames: both writers must handle it alike without
         // reading beyond the table.
         Mode mode = Mode::Slow, unnamed = static_cast<Mode>(7);
         std::vector<int> numbers{4, 5}, none;
         // std::vector<bool> hands out proxies, not bool references, so it cannot share the path
         // of the other lists.
         std::vector<bool> flags{true, false};
         std::vector<Rule> rules{{"a", 1}, {"b", 2}};
         std::vector<std::vector<int>> nested{{1}, {}};
         Rule inner{"c", 3};
         f("yes", yes);
         f("n", n);
         f("big", big);
         f("tenth", tenth);
         f("nan", nan);
         f("huge", huge);
         f("negativeZero", negativeZero);
         f("text", text);
         f.Field("mode", mode, kModeNames);
         f.Field("unnamed", unnamed, kModeNames);
         f.Field("plainEnum", mode);
         f("numbers", numbers);
         f("none", none);
         f("flags", flags);
         f("rules", rules);
         f("nested", nested);
         f("inner", inner);
       }},
      {"elements left without a value are null", true,
       [](Fields& f) {
         // Three elements are announced, but element 1 is opened and closed empty and element 2 is
         // never opened; both must come out null after the 9.
         size_t count = 3;
         int x = 9;
         if (!f.BeginList("list", count)) return;
         f.BeginElement(0);
         f.Value("", x);
         f.EndElement();
         f.BeginElement(1);
         f.EndElement();
         f.EndList();
       }},
      {"a name given twice", false,
       [](Fields& f) {
         // Appended text would hold "a" twice, while a tree keeps one value per key, so the two
         // could not agree.
         int a = 1, b = 2, again = 3;
         f("a", a);
         f("b", b);
         f("a", again);
       }},
      {"a value in place of the object", false,
       [](Fields& f) {
         int a = 1, whole = 2;
         f("a", a);
         f("", whole);
       }},
      {"text with a quote", false,
       [](Fields& f) {
         std::string text = "say \"hi\"";
         f("text", text);
       }},
      {"text with a control character", false,
       [](Fields& f) {
         std::string text = "tab\there";
         f("text", text);
       }},
      {"text beyond ASCII", false,
       [](Fields& f) {
         // Valid UTF-8 for one accented letter: it is given up for not being ASCII, not for being
         // malformed.
         std::string text = "caf\xc3\xa9";
         f("text", text);
       }},
      {"a key that needs escaping", false,
       [](Fields& f) {
         int a = 1;
         f("back\\slash", a);
       }},
      {"a vector", false,
       [](Fields& f) {
         int a = 1;
         Vec3 v{1, 2, 3};
         f("a", a);
         f("v", v);
       }},
  };
  for (const Case& c : cases) {
    Written record{c.bind};
    Json tree = Json::object();
    JsonFieldWriter treeWriter(tree, nullptr);
    record.Bind(treeWriter);
    JsonTextFieldWriter text;
    record.Bind(text);
    EXPECT_EQ(text.complete(), c.written) << c.what;
    // Where the text writer finishes, its output must equal the dump character for character,
    // member order and number format included.
    if (text.complete()) {
      EXPECT_EQ(text.Take(), tree.dump()) << c.what;
    }
  }
  // Text the library refuses is given up, so the tree's write refuses it as before.
  Written notUtf8{[](Fields& f) {
    // The byte 0xFF occurs in no valid UTF-8. Only the text writer is run, as there is no dump to
    // compare with.
    std::string text = "\xff";
    f("text", text);
  }};
  JsonTextFieldWriter text;
  notUtf8.Bind(text);
  EXPECT_FALSE(text.complete());
}

}  // namespace
