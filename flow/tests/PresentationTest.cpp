/*
 * Checks the components that harvest on-screen texts into the shared settings and hide texts,
 * images or bars when a switch says so. Each test sets switches on the settings, builds a
 * component on an inactive object, wakes it for one frame, and then reads the labels and the
 * harvested lists. The order matters because the components act on their switches while waking or
 * starting. Harvested button texts are grouped by the loaded scene, so the fixture loads one
 * before any test begins.
 */
#include "flow/Levels.h"
#include "flow/PresentationSwitches.h"
#include "flow/TextData.h"
#include "flow/tests/FlowFixture.h"
#include "platform/ui/Graphic.h"

using kivo::StaticData;

namespace {

class Presentation : public flowtest::FlowTest {
 protected:
  Presentation() {
    // The fixture's settings get both text stores here, since the harvesting components write into
    // them.
    settings->otherTextData = std::make_shared<kivo::TextDataOtherTextScriptable>();
    settings->UIButtonTetData = std::make_shared<kivo::TextDataUIButtonsScriptable>();
    RegisterEmptyScenes({"Kitchen", "Garden"});
    Load("Kitchen");
  }
  void Load(const char* scene) { ASSERT_TRUE(engine.LoadSceneNow(scene)); }
  engine::Text& Label(const std::string& text, engine::GameObject* parent = nullptr) {
    auto& t = engine.CreateObject("Label", parent).AddComponent<engine::Text>();
    t.SetText(text);
    return t;
  }
  // A component on an inactive object, so its fields are set before it wakes.
  template <typename T>
  T& Make() {
    auto& o = engine.CreateObject("Object");
    o.SetActive(false);
    auto& c = o.AddComponent<T>();
    // Components without a gameSettings field compile too and are left alone. A test that needs a
    // component without settings clears the field after this call.
    if constexpr (requires { c.gameSettings; }) c.gameSettings = settings;
    return c;
  }
  void Wake(engine::Component& c) {
    c.gameObject().SetActive(true);
    // The frame is for work done at start: activation alone wakes the component but does not start
    // it.
    engine.Frame();
  }
  const std::vector<std::string>& OtherTexts() { return settings->otherTextData->languageTextData.data; }

  std::shared_ptr<kivo::GameSettings> settings = std::make_shared<kivo::GameSettings>();
};

TEST_F(Presentation, TheHarvestStoresEachTextOncePerScene) {
  kivo::TextDataUIButtonsScriptable buttons;
  // Repeats are judged per scene and by exact text. Kitchen keeps two entries, as the trailing
  // space makes the fourth text different, and Garden gets its own copy of the first.
  buttons.SetData("Hug her", "Kitchen");
  buttons.SetData("Hug her", "Garden");
  buttons.SetData("Hug her", "Kitchen");
  buttons.SetData("Hug her ", "Kitchen");
  const auto& data = buttons.languageTextData.data;
  ASSERT_EQ(data.size(), 2u);
  EXPECT_EQ(data[0].sceneName, "Kitchen");
  EXPECT_EQ(data[0].textData, (std::vector<std::string>{"Hug her", "Hug her "}));
  EXPECT_EQ(data[1].textData, (std::vector<std::string>{"Hug her"}));
  EXPECT_TRUE(buttons.changed);

  kivo::TextDataOtherTextScriptable other;
  other.SetData("Tap to play");
  // Cleared by hand, so the check below can tell that a repeated text leaves the store unmarked.
  other.changed = false;
  other.SetData("Tap to play");
  EXPECT_FALSE(other.changed);
  EXPECT_EQ(other.languageTextData.data.size(), 1u);
}

TEST_F(Presentation, AChoiceRowIsBlankedThenHarvestedUnderItsScene) {
  settings->disableUIButtonText = true;
  auto& row = Make<kivo::UIButtons>();
  row.text = {&Label("Yes!", &row.gameObject()), &Label("Not now", &row.gameObject())};
  Wake(row);
  EXPECT_EQ(row.text[0]->text(), "");
  const auto& data = settings->UIButtonTetData->languageTextData.data;
  ASSERT_EQ(data.size(), 1u);
  EXPECT_EQ(data[0].sceneName, "Kitchen");
  EXPECT_EQ(data[0].textData, (std::vector<std::string>{""}));
}

TEST_F(Presentation, HelpTextsAreHarvestedAndDisabledInTheWordlessVariant) {
  settings->disableOtherTextAndHelp = true;
  auto& help = Make<kivo::TextAndIMageSettings>();
  auto& img = engine.CreateObject("Hand", &help.gameObject()).AddComponent<engine::Image>();
  help.listImg = {&img};
  help.listText = {&Label("Drag the brush", &help.gameObject())};
  Wake(help);
  EXPECT_FALSE(img.enabled());
  // The label is switched off but its wording is still harvested, so the list is complete even in
  // this variant.
  EXPECT_FALSE(help.listText[0]->enabled());
  EXPECT_EQ(OtherTexts(), (std::vector<std::string>{"Drag the brush"}));
}

TEST_F(Presentation, WithoutSettingsNothingIsHarvestedOrDisabled) {
  auto& help = Make<kivo::TextAndIMageSettings>();
  // Undoes the assignment made by Make().
  help.gameSettings = nullptr;
  help.listText = {&Label("Drag", &help.gameObject())};
  auto& flyer = Make<kivo::TextFlyer>();
  flyer.gameSettings = nullptr;
  flyer.text = &Label("+10", &flyer.gameObject());
  // Both switches are on in settings that neither component holds; a component that reached them
  // by some other way would disable its label here.
  settings->disableOtherTextAndHelp = settings->disableUIButtonText = true;
  Wake(help);
  Wake(flyer);
  EXPECT_TRUE(help.listText[0]->enabled());
  EXPECT_TRUE(flyer.text->enabled());
  EXPECT_TRUE(OtherTexts().empty());
}

TEST_F(Presentation, AFlyerHidesItsTextAndItselfAtTheEndOfItsClip) {
  settings->disableUIButtonText = true;
  auto& flyer = Make<kivo::TextFlyer>();
  flyer.text = &Label("Great!", &flyer.gameObject());
  Wake(flyer);
  EXPECT_FALSE(flyer.text->enabled());
  // Sent by name, the way the end of the clip reaches the component. Waking hid only the text;
  // this hides the whole object.
  flyer.gameObject().SendMessage("DisableIt");
  EXPECT_FALSE(flyer.gameObject().activeSelf());
}

TEST_F(Presentation, OtherTextsAreHarvestedWhenTheirHolderStarts) {
  auto& holder = Make<kivo::OtherTextDataMan>();
  // The list may have gaps and repeats: the null entry is skipped and the second equal text is not
  // stored again.
  holder.listText = {&Label("Week", &holder.gameObject()), nullptr, &Label("Week", &holder.gameObject())};
  Wake(holder);
  EXPECT_EQ(OtherTexts(), (std::vector<std::string>{"Week"}));
  // With this off the second holder adds nothing, so the list stays at one entry.
  settings->pushDataToTalkingBubble = false;
  auto& later = Make<kivo::OtherTextDataMan>();
  later.listText = {&Label("Coins", &later.gameObject())};
  Wake(later);
  EXPECT_EQ(OtherTexts().size(), 1u);
}

TEST_F(Presentation, TheTapToPlayOverlayMovesTheHudAsideAndShowsTheCoins) {
  StaticData::SetCoins(640);
  auto& strip = Make<kivo::Levels>();
  auto& bars = Make<kivo::FillBarGrp>();
  auto& overlay = Make<kivo::TapToPlayButton>();
  overlay.text = &Label("Tap to play", &overlay.gameObject());
  overlay.textCurrency = &Label("", &overlay.gameObject());
  overlay.buttonShop = &engine.CreateObject("ShopButton", &overlay.gameObject());
  overlay.currencyBar = &engine.CreateObject("CurrencyBar", &overlay.gameObject());
  // Strip and bars are active before the overlay wakes, because the overlay moves them at that
  // moment.
  strip.gameObject().SetActive(true);
  bars.gameObject().SetActive(true);
  Wake(overlay);
  EXPECT_EQ(overlay.textCurrency->text(), "640");
  EXPECT_FALSE(overlay.buttonShop->activeSelf());  // the shop is not ready
  EXPECT_FALSE(overlay.currencyBar->activeSelf());
  EXPECT_EQ(OtherTexts(), (std::vector<std::string>{"Tap to play"}));
  // Both stay active and are only parked far outside the view; hiding the overlay brings them back
  // to the origin.
  EXPECT_EQ(strip.transform().localPosition(), engine::Vec3(10000, 1000, 0));
  EXPECT_EQ(bars.transform().localPosition(), engine::Vec3(10000, 1000, 0));
  overlay.gameObject().SetActive(false);  // tapped
  EXPECT_EQ(strip.transform().localPosition(), engine::Vec3(0.0f));
  EXPECT_EQ(bars.transform().localPosition(), engine::Vec3(0.0f));
}

TEST_F(Presentation, TheProgressBarSwitchHidesTheFillBars) {
  // The switch disables the images and labels listed on the bar group, one by one.
  settings->disableProgressBar = true;
  auto& bars = Make<kivo::FillBarGrp>();
  auto& img = engine.CreateObject("Fill", &bars.gameObject()).AddComponent<engine::Image>();
  bars.listImg = {&img};
  bars.listText = {&Label("50%", &bars.gameObject())};
  Wake(bars);
  EXPECT_FALSE(img.enabled());
  EXPECT_FALSE(bars.listText[0]->enabled());
}

}  // namespace
