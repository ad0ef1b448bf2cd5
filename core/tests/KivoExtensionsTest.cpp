/*
 * Checks the helpers that turn numbers, times and text into other forms, and the one that empties
 * an object of its children. The number tests compare tables of values with their exact expected
 * text, since rounding, ties and signs are where results could drift. The child test needs a
 * running engine, because removal takes effect at the end of a frame.
 */
#include <clocale>
#include <cmath>
#include <limits>

#include "core/KivoExtensions.h"
#include "core/tests/CoreTestSupport.h"

using kivo::KivoExtensions;

namespace {

TEST(FixedPointText, FloatsAreReducedToSevenSignificantDigits) {
  struct Case {
    float number;
    const char* text;
  };
  const float inf = std::numeric_limits<float>::infinity();
  // Seven digits are kept and the rest is filled with zeros: 16777216 has eight, so it becomes
  // 1677722 and one zero. Small values are never written with an exponent.
  const Case cases[] = {
      {0.5f, "0.5"},
      {1.0f, "1"},
      {0.25f, "0.25"},
      {1234.5f, "1234.5"},
      {100.0f, "100"},
      {-3.0f, "-3"},
      {9999999.0f, "9999999"},
      {0.1f, "0.1"},  // not the longer exact value of the float
      {0.000001f, "0.000001"},
      {2.5e-8f, "0.000000025"},
      {-0.75f, "-0.75"},
      {3.14159265f, "3.141593"},
      {16777216.0f, "16777220"},
      {10000005.0f, "10000010"},  // a tie goes away from zero
      {1e10f, "10000000000"},
      {-0.0f, "0"},
      {std::numeric_limits<float>::quiet_NaN(), "NaN"},
      {inf, "Infinity"},
      {-inf, "-Infinity"},
  };
  for (const Case& c : cases) EXPECT_EQ(KivoExtensions::ToInvariantFixedPointString(c.number), c.text) << c.text;
}

TEST(FixedPointText, DoublesAreReducedToFifteenSignificantDigits) {
  struct Case {
    double number;
    std::string text;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // The sum of 0.1 and 0.2 is slightly above 0.3 in binary, and fifteen digits hide the excess.
  // The smallest double starts at the 324th decimal place, hence 323 zeros.
  const Case cases[] = {
      {0.1, "0.1"},
      {0.1 + 0.2, "0.3"},
      {0.000001, "0.000001"},
      {1234.5, "1234.5"},
      {1.0 / 3.0, "0.333333333333333"},
      {2.0 / 3.0, "0.666666666666667"},
      {-1.5, "-1.5"},
      {-42.0, "-42"},
      {999999999999999.0, "999999999999999"},
      {1e21, "1000000000000000000000"},
      {123456789012345678.0, "123456789012346000"},
      {1000000000000005.0, "1000000000000010"},  // a tie goes away from zero
      {std::numeric_limits<double>::denorm_min(), "0." + std::string(323, '0') + "494065645841247"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {inf, "Infinity"},
      {-inf, "-Infinity"},
  };
  for (const Case& c : cases) EXPECT_EQ(KivoExtensions::ToInvariantFixedPointString(c.number), c.text) << c.text;
}

TEST(FixedPointText, TextIsTheSameWhateverTheProcessLocale) {
  const char* before = std::setlocale(LC_NUMERIC, nullptr);
  // The name is copied because a later setlocale call may overwrite the text the returned pointer
  // refers to.
  std::string saved = before ? before : "C";
  // A failed setlocale leaves the locale as it was, so skipping here has nothing to restore.
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no German locale here";
  EXPECT_EQ(KivoExtensions::ToInvariantFixedPointString(1234.5), "1234.5");
  EXPECT_EQ(KivoExtensions::ToInvariantFixedPointString(0.25f), "0.25");
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(KivoExtensionsTest, DateTimesCountMillisecondsFromTheUnixEpochInUtc) {
  using namespace std::chrono;
  EXPECT_EQ(KivoExtensions::ToDateTime(0), sys_days{year{1970} / 1 / 1});
  EXPECT_EQ(KivoExtensions::ToDateTime(86400000), sys_days{year{1970} / 1 / 2});
  EXPECT_EQ(KivoExtensions::ToDateTime(1500), sys_days{year{1970} / 1 / 1} + milliseconds(1500));
}

TEST(KivoExtensionsTest, AlphanumericUnderscoreKeepsOnlyThoseInOrder) {
  EXPECT_EQ(KivoExtensions::ToAlphanumericUnderscore("NextScene-Razu Duvo!"), "NextSceneRazuDuvo");
  EXPECT_EQ(KivoExtensions::ToAlphanumericUnderscore("Week_Completed 2"), "Week_Completed2");
  EXPECT_EQ(KivoExtensions::ToAlphanumericUnderscore("-- !?"), "");
  // The literal is split so that the hex escape ends after 9C; joined, the letters b and e would
  // be read as further hex digits. Both bytes of the non-ASCII letter are dropped.
  EXPECT_EQ(KivoExtensions::ToAlphanumericUnderscore("\xC3\x9C"
                                                     "ber9"),
            "ber9");
}

TEST(KivoExtensionsTest, DestroyAllChildrenRemovesThemAtTheEndOfTheFrame) {
  engine::Engine e;
  auto& parent = e.CreateObject("List");
  for (const char* n : {"A", "B", "C"}) e.CreateObject(n, &parent);
  auto& grandchild = e.CreateObject("Deep", parent.children()[0]);
  // The reference turns false once its object is destroyed, which shows that removal reaches below
  // the direct children.
  engine::Ref<engine::GameObject> deep(grandchild);
  KivoExtensions::DestroyAllChildren(parent.transform());
  EXPECT_EQ(parent.children().size(), 3u);
  e.Frame();
  EXPECT_TRUE(parent.children().empty());
  EXPECT_FALSE(deep);
  EXPECT_EQ(kivo::KivoCollectionExtensions::Clone(std::vector<int>{3, 1, 2}), (std::vector<int>{3, 1, 2}));
}

}  // namespace
