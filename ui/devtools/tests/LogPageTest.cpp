/*
 * Checks which log rows are visible, both by scroll position and by search text. Every test starts
 * from a panel open on the Log tab with sixty numbered lines, and acts through simulated drags,
 * taps and typing.
 */
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/ui/Canvas.h"
#include "ui/devtools/AdminPanelPages.h"
#include "ui/devtools/tests/AdminPanelFixture.h"

namespace {

using devtest::AdminPanel;
using devtest::Rows;
using devtest::RowsOf;
using devtest::Select;
using devtest::Tabs;

class LogPage : public AdminPanel {
 protected:
  // The tab is open before the lines are logged, so they reach a page already on show; the last
  // frames let it lay them out.
  LogPage() {
    Login(true);
    OpenPanel();
    Select("Log");
    Frames(1);
    for (int i = 0; i < 60; ++i) engine::Log::Info("line " + std::to_string(i));
    Frames(3);
  }

  // The rows (oldest first) that show through the window, as indexes.
  std::vector<size_t> Shown() {
    std::vector<size_t> shown;
    auto rows = RowsOf<kivo::LogPageEntryElement>(Tabs(), "Log");
    // Rows outside the window stay in the layout and are told apart by their alpha, so visibility
    // is read from the CanvasGroup and not from the row's presence.
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i]->gameObject().GetComponent<engine::CanvasGroup>()->alpha() == 1.0f) shown.push_back(i);
    return shown;
  }
  // Needs ascending indexes. Rows 10 to 23 give 23 - 10 + 1 = 14, which equals their count; a gap
  // would make the span larger. The empty check comes first because front() and back() need an
  // element.
  static bool Contiguous(const std::vector<size_t>& rows) {
    return !rows.empty() && rows.back() - rows.front() + 1 == rows.size();
  }
};

TEST_F(LogPage, OnlyTheRowsInsideTheWindowShowAndScrollingMovesThem) {
  // A window 1134 px high over rows 80 px high: fourteen rows show at a time.
  auto shown = Shown();
  ASSERT_TRUE(Contiguous(shown));
  EXPECT_EQ(shown.front(), 0u);
  EXPECT_EQ(shown.size(), 14u);
  const size_t rows = RowsOf<kivo::LogPageEntryElement>(Tabs(), "Log").size();
  ASSERT_GT(rows, 60u);

  // Up by 800 px (ten rows), as a finger would.
  input->Drag({{540.0f, 700.0f}, {540.0f, 1500.0f}}, 12).Release();
  // Lets the drag play out before the rows are read again.
  Frames(16);
  shown = Shown();
  ASSERT_TRUE(Contiguous(shown));
  EXPECT_NEAR(static_cast<double>(shown.front()), 10.0, 1.0);
  EXPECT_EQ(shown.size(), 14u);
  EXPECT_EQ(RowsOf<kivo::LogPageEntryElement>(Tabs(), "Log").size(), rows) << "the layout stays whole";
}

TEST_F(LogPage, TheSearchFieldKeepsTheMatchingRowsUntilItIsCleared) {
  const std::string search = "AdminPanelCanvas/Parent/Pages/LogPage/Search";
  input->TapOn(search).Type("LINE 1\n");
  Frames(4);
  auto matching = Rows(Tabs(), "Log", true);
  EXPECT_EQ(matching.size(), 11u);  // line 1 and lines 10 to 19
  EXPECT_THAT(matching, ::testing::Each(::testing::HasSubstr("\nline 1")));

  input->TapOn(search).Type(std::string(6, '\b') + "\n");
  Frames(4);
  EXPECT_GT(Rows(Tabs(), "Log", true).size(), 60u);
}

}  // namespace
