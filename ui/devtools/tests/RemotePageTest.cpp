/*
 * Compares what the remote config service holds with the keys the game declares, as shown on the
 * panel's Remote Config page. The service is filled and activated before Login, because the page's
 * rows are checked right after the panel is built. Toggles then choose which kind of row is
 * visible.
 */
#include <gmock/gmock.h>

#include "platform/services/RemoteConfigService.h"
#include "ui/devtools/RemotePage.h"
#include "ui/devtools/tests/AdminPanelFixture.h"

namespace {

using devtest::AdminPanel;
using devtest::Rows;
using devtest::Select;
using devtest::Tabs;

TEST_F(AdminPanel, TheRemotePageComparesTheServiceValuesWithTheDeclaredKeys) {
  DeclareInt("lives", 3);
  DeclareString("theme", "warm");
  auto remote = std::make_shared<services::RemoteConfigService>();
  services::RemoteConfigService::SetCurrent(remote);
  // Neither legacyFlag nor serverOnly is declared by the game, so both should be marked as not
  // existing.
  remote->SetDefaultsAsync({{"theme", "warm"}, {"legacyFlag", "on"}}, [](bool) {});
  remote->SetServerValue("lives", "5");
  remote->SetServerValue("serverOnly", "7");
  remote->FetchAsync(0.0, [](bool) {});
  remote->ActivateAsync([](bool) {});
  // Waits for the fetch and activation to finish, so the server values are in effect before the
  // page reads them.
  remote->WaitIdle();
  Login(true);
  auto& tabs = Tabs();
  EXPECT_TRUE(log.Contains("RemotePage Opened"));
  // Four keys give five rows, ordered by key: legacyFlag appears both as a default and as
  // undeclared, while serverOnly is listed only as undeclared although it was fetched.
  EXPECT_THAT(Rows(tabs, "Remote Config", false),
              ::testing::ElementsAre("legacyFlag <color=yellow>DEFAULT</color> with : on",
                                     "legacyFlag <color=red>NOT EXIST</color> value : on",
                                     "lives <color=green>FETCHED</color> with : 5",
                                     "serverOnly <color=red>NOT EXIST</color> value : 7",
                                     "theme <color=yellow>DEFAULT</color> with : warm"));
  OpenPanel();
  Select("Remote Config");
  Frames(1);
  // Only fetched rows are visible until a toggle is changed.
  EXPECT_THAT(Rows(tabs, "Remote Config", true), ::testing::ElementsAre("lives <color=green>FETCHED</color> with : 5"));

  const std::string toggles = "AdminPanelCanvas/Parent/Pages/RemotePage/Toggles/";
  // Turns Default on and Fetched off, with a wait between the taps to keep them separate.
  input->TapOn(toggles + "Default").Wait(1).TapOn(toggles + "Fetched");
  Frames(6);
  EXPECT_THAT(Rows(tabs, "Remote Config", true),
              ::testing::ElementsAre("legacyFlag <color=yellow>DEFAULT</color> with : on",
                                     "theme <color=yellow>DEFAULT</color> with : warm"));
  input->TapOn(toggles + "NotExist").Wait(1).TapOn(toggles + "Default");
  Frames(6);
  EXPECT_THAT(Rows(tabs, "Remote Config", true),
              ::testing::ElementsAre("legacyFlag <color=red>NOT EXIST</color> value : on",
                                     "serverOnly <color=red>NOT EXIST</color> value : 7"));
  // The current service is static and would otherwise carry over into later tests.
  services::RemoteConfigService::Reset();
}

}  // namespace
