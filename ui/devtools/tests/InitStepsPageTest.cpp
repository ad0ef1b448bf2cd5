/*
 * Checks that the start-up step page lights a step green once it is finalized, whether that
 * happened before the panel was built or while it exists. The test finalizes the step assets
 * loaded from Resources and reads each row's name and light colour.
 */
#include <gmock/gmock.h>

#include "core/SDKInitializationStep.h"
#include "platform/assets/Resources.h"
#include "ui/devtools/InitStepsPage.h"
#include "ui/devtools/tests/AdminPanelFixture.h"

namespace {

using devtest::AdminPanel;
using devtest::RowsOf;
using devtest::Tabs;

TEST_F(AdminPanel, TheStartUpStepPageShowsEachStepRedUntilItCompletes) {
  auto step = [](const std::string& name) {
    return engine::Resources::Load<kivo::SDKInitializationStep>("settings/Kivo/InitializationSteps/" + name);
  };
  // Finished before Login, so the page has to read the step's present state when built and cannot
  // rely on hearing it complete.
  step("FirebaseSDKInitialization")->FinalizeStep();
  Frames(2);
  Login(true);
  auto& tabs = Tabs();
  // Reads every row afresh as "name:green" or "name:red"; any colour other than kInitialized
  // counts as red.
  auto lights = [&] {
    std::vector<std::string> out;
    for (auto* row : RowsOf<kivo::InitStepEntryElement>(tabs, "Init Steps")) {
      const auto* light = row->transform().Find("State")->gameObject().GetComponent<engine::Image>();
      out.push_back(row->transform().Find("Name")->gameObject().GetComponent<engine::Text>()->text() + ":" +
                    (light->color() == kivo::InitStepEntryElement::kInitialized ? "green" : "red"));
    }
    return out;
  };
  auto shown = lights();
  ASSERT_EQ(shown.size(), 11u) << "the steps the template lists";
  EXPECT_EQ(shown.front(), "FirebaseSDKInitialization:green") << "done before the panel existed";
  EXPECT_THAT(shown, ::testing::Contains("KivoSDKInitialization:red"));
  EXPECT_EQ(shown.back(), "SDKInitialization:red");

  step("KivoSDKInitialization")->FinalizeStep();
  Frames(2);
  EXPECT_THAT(lights(), ::testing::Contains("KivoSDKInitialization:green"));
  // Contains compares whole strings, so the Kivo step's row cannot satisfy this check by its
  // ending.
  EXPECT_THAT(lights(), ::testing::Contains("SDKInitialization:red"));
}

}  // namespace
